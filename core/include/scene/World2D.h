#pragma once
// A 2D level: a tile map with its layers, image entities, 2D point lights, bodies, areas and
// sound sources, each kind placed in its own grid map, and the level's script; loaded from a
// 2D map file (".kes") and its script (".ksc"), updated and drawn by the scene.

#include <list>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cGraphics;
class cResources;
class cSound;
class cCollider2D;
class cCamera2D;
class cGridMap2D;
class cTileMap;
class cNode2D;
class cMesh2D;
class iScript;
class iLight2D;
class cLight2DPoint;
class cImageEntity;
class cBody2D;
class cArea2D;
class cSoundSource;
class cMap2DFile;
class cMap2DTileMap;

typedef std::list<cSoundSource*> tSoundSourceList;

class cWorld2D {
 public:
  /// The modules and the collider are not owned; any may be null where unused.
  cWorld2D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
           cCollider2D* apCollider);
  /// Deletes the tile map, every entity the world holds (lights, image entities, bodies,
  /// areas, sound sources), the grid maps and the root node, and gives the script back.
  ~cWorld2D();

  cWorld2D(const cWorld2D&) = delete;
  cWorld2D& operator=(const cWorld2D&) = delete;

  /// Loads the map asFile (its extension made "kes") and its script (extension "ksc") found
  /// in the resource folders. False, with "Couldn't find map '%s'!\n", "Couldn't load map
  /// '%s'!\n" and the reason, or the line of the tile set, data or entity that failed, when
  /// the map can't be used; what was built so far stays until the world is deleted. A script
  /// that can't be loaded is logged ("Couldn't load script '%s'\n") and the world goes on.
  bool CreateFromFile(const tString& asFile);

  /// Updates the active image entities, the active bodies, every sound source (deleting the
  /// dead ones) and the active lights, in that order; each is given 0, since every 2D rate
  /// counts per update. Areas are not updated.
  void Update(float afTimeStep);
  /// Queues the tile map's and the active image entities' pieces in the camera's view with
  /// the 2D renderer.
  void Render(cCamera2D* apCamera);
  /// Queues the active image entities in view alone.
  void RenderImagesEntities(cCamera2D* apCamera);
  /// There are no 2D particle systems: these do nothing.
  void RenderParticles(cCamera2D* apCamera) { (void)apCamera; }
  void UpdateParticles() {}

  /// A new light of that name in the light grid map; null before the world is loaded.
  cLight2DPoint* CreateLightPoint(const tString& asName);
  void DestroyLight(iLight2D* apLight);
  /// The first light or image entity, in the order they were added, of exactly that name.
  iLight2D* GetLight(const tString& asName);
  cImageEntity* GetImageEntity(const tString& asName);

  /// A new sound source of the world's sound module, appended to the list.
  cSoundSource* CreateSoundSource(const tString& asName, const tString& asSoundName, bool abAutoRemove);
  void DestroySoundSource(cSoundSource* apSource);
  const tSoundSourceList& GetSoundSources() const { return mlstSoundSources; }

  /// A new image entity showing the data asDataName from its first animation; null, with
  /// "Couldn't load Data '%s' for entity '%s'!\n", when the data can't be loaded or before
  /// the world is loaded.
  cImageEntity* CreateImageEntity(const tString& asName, const tString& asDataName);
  void DestroyImageEntity(cImageEntity* apEntity);

  /// A new body of the shape apMesh (not owned) with a box of avSize world units, numbered
  /// from 0 in creation order; null before the world is loaded.
  cBody2D* CreateBody2D(const tString& asName, cMesh2D* apMesh, cVector2f avSize);

  /// The first area, in the order they were added, whose name is asName and type asType; an
  /// empty name or type matches any.
  cArea2D* GetArea(const tString& asName, const tString& asType);

  /// Null before the world is loaded.
  cGridMap2D* GetGridMapLights() { return mpMapLights; }
  cGridMap2D* GetGridMapImageEntities() { return mpMapImageEntities; }
  cGridMap2D* GetGridMapBodies() { return mpMapBodies; }
  cGridMap2D* GetGridMapAreas() { return mpMapAreas; }
  cTileMap* GetTileMap() { return mpTileMap; }
  /// The map's script, or null.
  iScript* GetScript() const { return mpScript; }
  cNode2D* GetRootNode() { return mpRootNode; }

  const tString& GetName() const { return msName; }
  /// The map file's "Name".
  const tString& GetMapName() const { return msMapName; }
  /// The map's size in world units: cells × tile size.
  const cVector2f& GetWorldSize() const { return mvWorldSize; }
  float GetLightZ() const { return mfLightZ; }
  const cColor& GetAmbientColor() const { return mAmbientColor; }

 private:
  bool LoadTileMap(const cMap2DFile& aFile, const cMap2DTileMap& aMap, const tString& asFile);
  bool LoadSections(const cMap2DFile& aFile, const tString& asFile);

  tString msName;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cResources* mpResources;
  cCollider2D* mpCollider;
  cVector2f mvWorldSize;
  iScript* mpScript;
  cGridMap2D* mpMapLights;
  cGridMap2D* mpMapImageEntities;
  cGridMap2D* mpMapBodies;
  // Made with the others; nothing is put into it.
  cGridMap2D* mpMapSpare;
  cGridMap2D* mpMapAreas;
  tSoundSourceList mlstSoundSources;
  int mlBodyIdCount;
  cTileMap* mpTileMap;
  cNode2D* mpRootNode;
  tString msMapName;
  float mfLightZ;
  cColor mAmbientColor;
};

}  // namespace kes
