#pragma once
// The resource manager of material files: small XML files (extension "mat") that name a
// material type, a few flags, a physics surface and the texture of each slot. Loaded materials
// are shared by name, and the texture filter and anisotropy settings reach all of them.

#include "graphics/GraphicsTypes.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "resources/ResourceManager.h"

namespace kes {

class cGraphics;
struct cMaterialFile;
class cResources;

/// A material file:
///   <AnyRoot>
///     <Main Type="bump" UseAlpha="false" DepthTest="true" Value="1" PhysicsMaterial="Wood" />
///     <TextureUnits>
///       <Diffuse File="wall.jpg" Type="2D" Mipmaps="true" Compress="false" Wrap="Repeat"
///                AnimMode="None" AnimFrameTime="1" />
///       <NMap File="wall_bump.jpg" />
///     </TextureUnits>
///   </AnyRoot>
/// "Type" of Main is required; every other attribute has the default shown. Only the units of
/// the slots the material type lists are read. Keywords are matched in any case.
/// Failures are logged with the reason and give null; no partly built material stays.
/// Main thread, with the OpenGL context.
class cMaterialManager : public iResourceManager {
 public:
  /// Neither module is owned: the graphics module gives the material handler and the back
  /// end, the resources module the file searcher and the texture manager.
  cMaterialManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every loaded material, whatever its users; logs " Done with materials\n".
  ~cMaterialManager() override;

  /// CreateMaterial.
  iResourceBase* Create(const tString& asName) override;
  /// The material of the file asName with its extension replaced by "mat" (found through the
  /// resource folders), with one more user; loaded on first use. Null, logged, when no folder
  /// holds the file or it doesn't make a material.
  iMaterial* CreateMaterial(const tString& asName);
  /// A new material from the file at asPath, named asName, not registered. Null on failure.
  iMaterial* LoadFromFile(const tString& asName, const tString& asPath);
  /// Has the texture manager get the plain textures of the material file asName (as
  /// CreateMaterial names it) on worker threads ahead of its creation (cTextureManager::
  /// Prepare): every unit the file lists. Quiet, and nothing, for a material loaded already
  /// or a file that is missing or doesn't parse: its creation reports that.
  void PrepareTextures(const tString& asName);
  /// Drops what PrepareTextures started and no material has asked for.
  void DropPreparedTextures();

  /// Takes one user; the last user's destroy (or one on a material without users) removes and
  /// deletes the material. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override;
  /// Runs every loaded material's Update; afTimeStep in seconds.
  void Update(float afTimeStep) override;

  /// Passed with every later texture load: each level halves the texture's size. Set it before
  /// materials are loaded.
  void SetTextureSizeLevel(unsigned int alLevel) { mlTextureSizeLevel = alLevel; }
  unsigned int GetTextureSizeLevel() const { return mlTextureSizeLevel; }
  /// Applied to every texture loaded later and, when it changes, to every loaded material's
  /// textures.
  void SetTextureFilter(eTextureFilter aFilter);
  eTextureFilter GetTextureFilter() const { return mTextureFilter; }
  /// The same for the anisotropy degree, which is ignored when it is below 1, when the card
  /// doesn't filter anisotropically or when it exceeds the card's maximum degree.
  void SetTextureAnisotropy(float afX);
  float GetTextureAnisotropy() const { return mfTextureAnisotropy; }

  /// The physics surface name of the material asName (extension replaced by "mat"), read from
  /// the loaded material or else from its file, without loading it: the file's attribute, or
  /// "Default" without one. Empty when no folder holds the file, it can't be parsed, or it has
  /// no "Main" (logged).
  tString GetPhysicsMaterialName(const tString& asName);

 private:
  /// Calls aFunc for every texture in a slot of a loaded material.
  template <class tFunc>
  void ForEachLoadedTexture(tFunc aFunc);
  /// Prepares the plain textures of the file's units: those of the listed slots, or of every
  /// slot when apSlots is null.
  void PrepareUnitTextures(const cMaterialFile& aFile, const tTextureTypeList* apSlots);

  unsigned int mlTextureSizeLevel;
  eTextureFilter mTextureFilter;
  float mfTextureAnisotropy;
  cGraphics* mpGraphics;
  cResources* mpResources;
};

}  // namespace kes
