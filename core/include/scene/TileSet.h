#pragma once
// Tile sets: the kinds of square tiles a 2D map can place, loaded from ".tsd" files with their
// images packed into shared atlas frames, and the manager that shares them by name.

#include <vector>

#include "math/MathTypes.h"
#include "resources/ResourceBase.h"
#include "scene/ResourceManager2D.h"

namespace kes {

class cGraphics;
class cResources;
class iTileData;
class cTileKindRecord;

/// A tile number is the kind's position in the file.
class cTileSet : public iResourceBase {
 public:
  /// Neither module is owned.
  cTileSet(const tString& asName, cGraphics* apGraphics, cResources* apResources);
  /// Logs " Deleting tileset.\n", then destroys and deletes every kind.
  ~cTileSet() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Loads the file at asPath: adds its folder to the resource folders, then makes every
  /// kind. False, with the reader's lines, for a file that can't be read or is damaged. A
  /// kind whose material, images or meshes can't be made is logged and keeps its number
  /// with no kind (Get gives null), so that later numbers stay right.
  bool CreateFromFile(const tString& asPath);

  /// Appends a kind; the set owns it.
  void Add(iTileData* apData) { mvData.push_back(apData); }
  /// The kind numbered alNum; null outside the list or for a kind that failed to load.
  iTileData* Get(int alNum);
  int GetNum() const { return static_cast<int>(mvData.size()); }
  float GetTileSize() const { return mfTileSize; }
  const cVector2l& GetFrameSize() const { return mvFrameSize; }
  /// The atlas frame of a texture slot; -1 until an image of that slot was loaded.
  int GetFrameHandle(int alSlot) const { return mvFrameHandles[alSlot]; }

 private:
  iTileData* LoadData(const cTileKindRecord& aKind);

  float mfTileSize;
  std::vector<iTileData*> mvData;
  cResources* mpResources;
  cGraphics* mpGraphics;
  int mlNum;
  int mvFrameHandles[7];
  cVector2l mvFrameSize;
};

/// Made by the resources module at start-up. Main thread only.
class cTileSetManager : public iResourceManager2D {
 public:
  /// Neither module is owned.
  cTileSetManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every set and logs " Done with tilesets\n".
  ~cTileSetManager() override;

  /// CreateTileSet(asName).
  iResourceBase* Create(const tString& asName) override;
  /// The set of the file asName with the extension "tsd", with one more user; null with
  /// "Couldn't load tileset '%s'\n" when no folder holds it, or the reader's lines when it
  /// is damaged.
  cTileSet* CreateTileSet(const tString& asName);

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace kes
