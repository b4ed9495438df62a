#pragma once
// The base of every material: how a surface is drawn, which textures fill its seven slots,
// which programs and modes each render pass of the 3D renderer uses, and the start / pass /
// end protocol with which the 2D drawers draw it.

#include <list>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "resources/ResourceBase.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

class iLowLevelGraphics;
class iTexture;
class iGpuProgram;
class iCamera;
class iLight;
class iLight3D;
class cImageManager;
class cTextureManager;
class cGpuProgramManager;
class cRenderer2D;
class cRenderer3D;
class cRenderSettings;
class cResourceImage;

//---------------------------------------------------------------------------------------
// Enumerations. Values are stored and compared as 32-bit integers.

/// The texture slots; every material has exactly seven.
enum eMaterialTexture : int {
  eMaterialTexture_Diffuse = 0,
  eMaterialTexture_NMap = 1,
  eMaterialTexture_Specular = 2,
  eMaterialTexture_Alpha = 3,
  eMaterialTexture_Illumination = 4,
  eMaterialTexture_CubeMap = 5,
  eMaterialTexture_Refraction = 6,
  eMaterialTexture_LastEnum
};

/// The render pass a material is asked about. Any other value gets the null, false or zero
/// answer of each query.
enum eMaterialRenderType : int {
  eMaterialRenderType_Z = 0,        // depth pass
  eMaterialRenderType_Light = 1,    // the pass of one light
  eMaterialRenderType_Diffuse = 2,  // the unlit colour pass; the 2D drawer always uses it
  eMaterialRenderType_LastEnum
};

/// What the slots hold: atlas images (2D drawing) or textures (every material file).
enum eMaterialPicture : int { eMaterialPicture_Image = 0, eMaterialPicture_Texture = 1, eMaterialPicture_LastEnum };

/// Trans is applied as an alpha test that passes at alpha >= 0.6.
enum eMaterialAlphaMode : int { eMaterialAlphaMode_Solid = 0, eMaterialAlphaMode_Trans = 1, eMaterialAlphaMode_LastEnum };

/// Blending of a pass, with its (source, destination) factors.
enum eMaterialBlendMode : int {
  eMaterialBlendMode_None = 0,          // blending off
  eMaterialBlendMode_Add = 1,           // (One, One)
  eMaterialBlendMode_Mul = 2,           // (Zero, SrcColor)
  eMaterialBlendMode_MulX2 = 3,         // (DestColor, SrcColor)
  eMaterialBlendMode_Replace = 4,       // (One, Zero)
  eMaterialBlendMode_Alpha = 5,         // (SrcAlpha, OneMinusSrcAlpha)
  eMaterialBlendMode_DestAlphaAdd = 6,  // (DestAlpha, One)
  eMaterialBlendMode_LastEnum
};

/// The colour-write mask of a pass.
enum eMaterialChannelMode : int {
  eMaterialChannelMode_RGBA = 0,
  eMaterialChannelMode_RGB = 1,  // alpha not written
  eMaterialChannelMode_A = 2,    // only alpha written
  eMaterialChannelMode_Z = 3,    // no colour channel written
  eMaterialChannelMode_LastEnum
};

//---------------------------------------------------------------------------------------

/// One slot a material reads: the file-name suffix that finds the slot's picture from a base
/// name (such as "_bump"; the 2D world's tile sets use it, the material file loader does not)
/// and the slot.
class cTextureType {
 public:
  cTextureType(const tString& asSuffix, eMaterialTexture aType) : msSuffix(asSuffix), mType(aType) {}

  tString msSuffix;
  eMaterialTexture mType;
};

typedef std::list<cTextureType> tTextureTypeList;

//---------------------------------------------------------------------------------------

/// Sets the parameters of a program that the render state cannot know, right after it binds
/// the program. The setups are global objects that live for the whole run.
class iMaterialProgramSetup {
 public:
  virtual ~iMaterialProgramSetup() = default;

  /// Called right after apProgram was bound.
  virtual void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) = 0;
  /// Called when the model matrix changes, with the object's matrix (null: identity). Does
  /// nothing here.
  virtual void SetupMatrix(cMatrixf* apModelMatrix, cRenderSettings* apRenderSettings) {
    (void)apModelMatrix;
    (void)apRenderSettings;
  }
};

//---------------------------------------------------------------------------------------

/// A material owns the textures, images and programs in its slots and program table and
/// gives each back to its manager when deleted. It is owned by whoever created it: the
/// material manager for file materials, else the creating object, which deletes it.
/// Materials are made by cMaterialHandler::Create. Main thread only.
class iMaterial : public iResourceBase {
 public:
  /// Slots: seven null textures in texture mode, seven null images in image mode. None of
  /// the pointers is owned; the render settings are taken from the 3D renderer (null
  /// without one).
  iMaterial(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
            cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
            eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
  /// Gives every image, texture and program it holds back to its manager.
  ~iMaterial() override;

  //-------------------------------------------------------------------------------------
  // Resource

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Called once after a material file has been loaded.
  virtual void Compile() = 0;
  /// Every logic step, afTimeStep in seconds. Does nothing here.
  virtual void Update(float afTimeStep) { (void)afTimeStep; }

  //-------------------------------------------------------------------------------------
  // 3D protocol: asked by the 3D renderer per render type, pass index (from 0) and light
  // (given in the light pass, else may be null). The defaults describe a material that
  // takes part in nothing.

  /// The vertex program to bind; null means fixed function.
  virtual iGpuProgram* GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// Whether the renderer must hand the vertex program the light's parameters.
  virtual bool VertexProgramUsesLight(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// Whether the renderer must hand the vertex program the eye position.
  virtual bool VertexProgramUsesEye(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// Sets the vertex program's further parameters; null for none.
  virtual iMaterialProgramSetup* GetVertexProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// The fragment program (or fixed-function state) to bind; null means fixed function.
  virtual iGpuProgram* GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  virtual iMaterialProgramSetup* GetFragmentProgramSetup(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// Solid here.
  virtual eMaterialAlphaMode GetAlphaMode(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// Replace here.
  virtual eMaterialBlendMode GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// RGBA here.
  virtual eMaterialChannelMode GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// The texture for texture unit alUnit (0 to 7), or null.
  virtual iTexture* GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// None here.
  virtual eMaterialBlendMode GetTextureBlend(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight);
  /// 0 here.
  virtual int GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight);
  /// Whether the material takes part in that render type; false here.
  virtual bool UsesType(eMaterialRenderType aType);

  /// Reads extra data from the material file's root element; true here.
  virtual bool LoadData(TiXmlElement* apRootElem);

  //-------------------------------------------------------------------------------------
  // 2D protocol. StartRendering (camera and light are null for the 2D drawer); when it
  // answers true the caller fills a batch with objects of the same GetType and slot-0
  // texture, flushes it with GetBatchFlags while NextPass answers true, clears the batch
  // and calls EndRendering.

  /// Sets the graphics state for drawing; false when the material can't be drawn this way.
  virtual bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) = 0;
  virtual void EndRendering(eMaterialRenderType aType) = 0;
  /// The vertex-array bits of the back end's batch (eVtxBatchFlag_*) for the current pass.
  virtual tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) = 0;
  /// Advances to the next pass; false when there is none.
  virtual bool NextPass(eMaterialRenderType aType) = 0;
  virtual bool HasMultiplePasses(eMaterialRenderType aType) = 0;
  /// The batch kind: 2D drawing batches only objects of equal kind and slot-0 texture.
  virtual int GetType(eMaterialRenderType aType) = 0;
  /// Lets a material change the alCount vertices of a batch before drawing; apTransform is
  /// their transformed positions.
  virtual void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                            cVector3f* apTransform, unsigned int alCount) = 0;

  //-------------------------------------------------------------------------------------

  /// Drawn in the transparent part of the frame.
  virtual bool IsTransperant() { return mbIsTransperant; }
  virtual bool IsGlowing() { return mbIsGlowing; }
  /// Lit by the scene's lights.
  virtual bool UsesLights() { return mbUsesLights; }

  /// The slots a material file (or a tile set) fills: here the diffuse slot, empty suffix.
  virtual tTextureTypeList GetTextureTypes();

  //-------------------------------------------------------------------------------------
  // Refraction pass of the 3D renderer; nothing but the water material answers.

  virtual iGpuProgram* GetRefractionVertexProgam() { return nullptr; }
  virtual iGpuProgram* GetRefractionFragmentProgam() { return nullptr; }
  virtual bool GetRefractionUsesDiffuse() { return false; }
  virtual eMaterialTexture GetRefractionDiffuseTexture() { return eMaterialTexture_Diffuse; }
  virtual bool GetRefractionUsesEye() { return false; }
  virtual bool GetRefractionUsesTime() { return false; }
  virtual bool GetRefractionSkipsStandardTrans() { return false; }

  //-------------------------------------------------------------------------------------
  // Slots

  /// In texture mode the slot's texture; in image mode the texture of the slot's atlas
  /// image, or null (logged "2: %d\n") when the slot has no image. Null for a slot outside
  /// 0 to 6.
  iTexture* GetTexture(eMaterialTexture aType);
  /// The texture-coordinate rectangle (x, y, w, h) of the slot's picture: (0, 0, 1, 1) in
  /// texture mode, the image's place in its atlas frame in image mode, (0, 0, 0, 0) for an
  /// empty image slot.
  cRect2f GetTextureOffset(eMaterialTexture aType);

  /// The material takes over the texture (or image) and gives it back to its manager when it
  /// is deleted; whatever the slot held before is not released. A slot outside 0 to 6, or
  /// one of the other mode, is refused with a warning and nothing is taken over.
  void SetTexture(iTexture* apTex, eMaterialTexture aType);
  void SetImage(cResourceImage* apImg, eMaterialTexture aType);
  /// Null in texture mode.
  cResourceImage* GetImage(eMaterialTexture aType);

  eMaterialPicture GetPicture() const { return mPicture; }

  /// Alpha-tested in the Z pass (material file attribute "UseAlpha").
  void SetHasAlpha(bool abX) { mbHasAlpha = abX; }
  bool GetHasAlpha() const { return mbHasAlpha; }
  /// Depth-tested when drawn (attribute "DepthTest").
  void SetDepthTest(bool abX) { mbDepthTest = abX; }
  bool GetDepthTest() const { return mbDepthTest; }
  /// A free parameter (attribute "Value").
  void SetValue(float afX) { mfValue = afX; }
  float GetValue() const { return mfValue; }
  /// The physics surface material's name (attribute "PhysicsMaterial").
  void SetPhysicsMaterial(const tString& asName) { msPhysicsMaterial = asName; }
  const tString& GetPhysicsMaterial() const { return msPhysicsMaterial; }
  /// The 1-based position of the material's type in the handler's registry; -1 for a
  /// material not made by the handler.
  void SetId(int alId) { mlId = alId; }
  int GetId() const { return mlId; }

  /// The shared shader quality, 0 to 3, with which the lit types choose their class. The
  /// game sets it from its settings before any material is made.
  static int mQuality;

 protected:
  iLowLevelGraphics* mpLowLevelGraphics;
  cImageManager* mpImageManager;
  cTextureManager* mpTextureManager;
  cRenderer2D* mpRenderer;
  cRenderer3D* mpRenderer3D;
  cRenderSettings* mpRenderSettings;
  cGpuProgramManager* mpProgramManager;

  bool mbIsTransperant;
  bool mbIsGlowing;
  bool mbUsesLights;
  bool mbHasAlpha;
  bool mbDepthTest;
  float mfValue;
  int mlId;
  tString msPhysicsMaterial;

  std::vector<iTexture*> mvTexture;
  std::vector<cResourceImage*> mvImage;

  int mType;
  eMaterialPicture mPicture;

  /// Programs owned by the material: row 0 vertex programs, row 1 fragment programs.
  iGpuProgram* mpProgram[2][5];
};

}  // namespace kes
