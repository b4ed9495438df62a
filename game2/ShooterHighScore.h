#pragma once
// The shooter's high-score file ("schmup.123"): one signed 32-bit integer, little-endian,
// and nothing else.

#include <string>

/// Reads the score from the file's bytes into alScore; false, leaving alScore as it was, when
/// the bytes are not exactly four or hold a negative score (a damaged or foreign file).
bool ParseShooterHighScore(const std::string& asBytes, int& alScore);
/// The file's four bytes for a score.
std::string ShooterHighScoreBytes(int alScore);
