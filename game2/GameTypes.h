#pragma once
// Small types shared by several game modules.

enum eGameDifficulty { eGameDifficulty_Easy = 0, eGameDifficulty_Normal = 1, eGameDifficulty_Hard = 2 };
