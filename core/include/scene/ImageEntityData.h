#pragma once
// Image-entity data: what a 2D sprite shows (its frames packed into atlas frames, its quad and
// collision meshes, properties and named frame animations), loaded from ".ked" files, and the
// manager that shares it by name.

#include <map>
#include <vector>

#include "graphics/Mesh2D.h"
#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "resources/ResourceBase.h"
#include "scene/ImageEntityFile.h"
#include "scene/ResourceManager2D.h"

namespace kes {

class cGraphics;
class cResources;
class iMaterial;

/// One picture of the data: its material (owned by the data) and the quad's vertices with
/// that material's texture coordinates.
class cImageFrame {
 public:
  iMaterial* mpMaterial = nullptr;
  tVertexVec mvVtx;
};

typedef std::map<tString, cImageAnimation> tImageAnimationMap;

class cImageEntityData : public iResourceBase {
 public:
  /// Neither module is owned.
  cImageEntityData(const tString& asName, cGraphics* apGraphics, cResources* apResources);
  /// Deletes every frame's material and both meshes.
  ~cImageEntityData() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Loads the file at asPath, packing its images into the atlas frames of avFrameHandles
  /// (7 entries, reset to -1 first). False, with the reader's lines or "Error creating mesh
  /// for '%s'!\n", "Error creating collide mesh '%s' for '%s'!\n" or the material's lines,
  /// when it is damaged or a picture or mesh can't be made.
  bool CreateFromFile(const tString& asPath, int* avFrameHandles);

  /// Null outside 0 to GetFrameNum() - 1.
  cImageFrame* GetImageFrame(int alFrame);
  int GetFrameNum() const { return mlFrameNum; }
  cImageAnimation* GetAnimationByName(const tString& asName);
  /// The first animation, in name order, with that handle; null when none has it.
  cImageAnimation* GetAnimationByHandle(int alHandle);

  /// The file's width and height, each plus 2.
  const cVector2f& GetImageSize() const { return mvImageSize; }
  tUIntVec* GetIndexVec() { return &mvIdxVec; }
  cMesh2D* GetCollideMesh() { return mpCollideMesh; }
  /// "MAIN" "Name", "Type" (selects the 2D entity loader) and "Subtype".
  const tString& GetDataName() const { return msName; }
  const tString& GetType() const { return msType; }
  const tString& GetSubType() const { return msSubType; }
  bool GetCastShadows() const { return mbCastShadows; }
  bool GetCollidable() const { return mbCollidable; }
  bool GetCollides() const { return mbCollides; }
  bool GetLit() const { return mbLit; }

 private:
  int mlFrameNum;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cVector2l mvFrameSize;
  cMesh2D* mpMesh;
  cMesh2D* mpCollideMesh;
  tUIntVec mvIdxVec;
  cVector2f mvImageSize;
  tString msName;
  tString msType;
  tString msSubType;
  bool mbCastShadows;
  bool mbCollidable;
  bool mbCollides;
  bool mbLit;
  std::vector<cImageFrame> mvFrames;
  tImageAnimationMap m_mapAnimations;
};

/// Made by the resources module at start-up. Main thread only.
class cImageEntityManager : public iResourceManager2D {
 public:
  /// Neither module is owned.
  cImageEntityManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every data.
  ~cImageEntityManager() override;

  /// CreateData(asName).
  iResourceBase* Create(const tString& asName) override;
  /// The data of the file asName with the extension "ked", with one more user; null with
  /// "Couldn't load image entity data '%s'\n" when no folder holds it, or the loader's lines.
  cImageEntityData* CreateData(const tString& asName);

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  int mvFrameHandles[7];
};

}  // namespace kes
