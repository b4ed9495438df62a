#pragma once
// The 2D renderer: draws a frame of a 2D world. The tile map and the image entities hand it
// their visible pieces as render objects, which go into a sorted set of solid objects and one of
// transparent objects; RenderObjects then draws a depth pass, one pass per visible light with
// stencil shadows cast by the shadow layer's tiles, a diffuse pass, the drawer's backgrounds and
// the transparent objects, and forgets every object for the next frame.

#include <list>
#include <set>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/Material.h"
#include "graphics/Mesh2D.h"
#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;
class iLowLevelResources;
class iTexture;
class cResources;
class cGraphicsDrawer;
class cCamera2D;
class cGridMap2D;
class cWorld2D;
class iLight2D;

/// The kind of primitive a render object holds; stored, not read by the renderer.
enum ePrimitiveType : int { ePrimitiveType_Tri = 0, ePrimitiveType_Quad = 1, ePrimitiveType_LastEnum };

/// A piece that draws itself into the back end's batch.
class iRenderObject2DRenderer {
 public:
  virtual ~iRenderObject2DRenderer() = default;
  /// Adds the piece to the batch with vertex indices from alFirstIndex on and advances it.
  virtual void Render(eMaterialRenderType aRenderType, int& alFirstIndex) = 0;
};

/// One drawable piece; the renderer copies it. The vertex and index lists are not owned and
/// must outlive the frame.
class cRenderObject2D {
 public:
  cRenderObject2D(iMaterial* apMaterial, tVertexVec* apVtxVec, tUIntVec* apIdxVec, ePrimitiveType aType, float afZ,
                  const cRect2f& aRect, cMatrixf* apMtx = nullptr, cVector3f* apTransform = nullptr)
      : mpMaterial(apMaterial),
        mpVtxVec(apVtxVec),
        mpIdxVec(apIdxVec),
        mType(aType),
        mpMtx(apMtx),
        mpTransform(apTransform),
        mfZ(afZ),
        mRect(aRect),
        mpCustomRenderer(nullptr) {}
  cRenderObject2D(iMaterial* apMaterial, iRenderObject2DRenderer* apRenderer, ePrimitiveType aType, float afZ)
      : mpMaterial(apMaterial),
        mpVtxVec(nullptr),
        mpIdxVec(nullptr),
        mType(aType),
        mpMtx(nullptr),
        mpTransform(nullptr),
        mfZ(afZ),
        mpCustomRenderer(apRenderer) {}

  iMaterial* GetMaterial() const { return mpMaterial; }
  tVertexVec* GetVertexVec() const { return mpVtxVec; }
  tUIntVec* GetIndexVec() const { return mpIdxVec; }
  ePrimitiveType GetType() const { return mType; }
  cMatrixf* GetMatrix() const { return mpMtx; }
  /// When set, added to every vertex by the back end.
  cVector3f* GetTransform() const { return mpTransform; }
  float GetZ() const { return mfZ; }
  const cRect2f& GetRect() const { return mRect; }
  iRenderObject2DRenderer* GetCustomRenderer() const { return mpCustomRenderer; }

 private:
  iMaterial* mpMaterial;
  tVertexVec* mpVtxVec;
  tUIntVec* mpIdxVec;
  ePrimitiveType mType;
  cMatrixf* mpMtx;
  cVector3f* mpTransform;
  float mfZ;
  cRect2f mRect;
  iRenderObject2DRenderer* mpCustomRenderer;
};

/// Solid order: by diffuse texture (objects of one texture together), then by the material's
/// diffuse batch kind, larger first.
class cRenderObject2DCompare {
 public:
  bool operator()(const cRenderObject2D& aObjectA, const cRenderObject2D& aObjectB) const;
};

/// Transparent order: lower z first, then by diffuse texture, then by material.
class cRenderTransObjectCompare {
 public:
  bool operator()(const cRenderObject2D& aObjectA, const cRenderObject2D& aObjectB) const;
};

typedef std::multiset<cRenderObject2D, cRenderObject2DCompare> tRenderObject2DSet;
typedef tRenderObject2DSet::iterator tRenderObject2DSetIt;
typedef std::multiset<cRenderObject2D, cRenderTransObjectCompare> tRenderTransObjectSet;
typedef tRenderTransObjectSet::iterator tRenderTransObjectSetIt;
typedef std::list<iLight2D*> tLight2DList;

/// The graphics module's one 2D renderer. Main thread only.
class cRenderer2D {
 public:
  /// The most shadow edges one tile may cast; a collide mesh with more is refused.
  static constexpr int kMaxShadowEdges = 100;

  /// Loads the point-light texture "PointLight2D.bmp" through the resources' texture manager;
  /// a texture that can't be loaded is logged and the renderer goes on without it. Without
  /// resources (materials tested alone) nothing is loaded.
  cRenderer2D(iLowLevelGraphics* apLowLevelGraphics = nullptr, cResources* apResources = nullptr,
              cGraphicsDrawer* apGraphicsDrawer = nullptr);
  /// Gives the loaded light texture back to the texture manager.
  ~cRenderer2D();

  cRenderer2D(const cRenderer2D&) = delete;
  cRenderer2D& operator=(const cRenderer2D&) = delete;

  /// The radial intensity texture of a 2D point light that the lit 2D material reads; null
  /// when it couldn't be loaded.
  iTexture* GetLightTexture() { return mvLightTextures[0]; }
  /// Replaces the light texture; one set this way is not given back by the renderer.
  void SetLightTexture(iTexture* apTexture) { mvLightTextures[0] = apTexture; }

  void SetAmbientLight(const cColor& aColor) { mAmbientLight = aColor; }
  const cColor& GetAmbientLight() const { return mAmbientLight; }
  /// The z of every shadow vertex.
  void SetShadowZ(float afZ) { mfShadowZ = afZ; }
  float GetShadowZ() const { return mfShadowZ; }

  /// Queues a piece for this frame: solid materials into the solid set, transparent glowing
  /// ones into the transparent set; transparent materials that don't glow are dropped.
  void AddObject(const cRenderObject2D& aObject);

  /// Draws the frame through the camera with the lights the light grid finds in view, then
  /// forgets every object and light.
  void RenderObjects(cCamera2D* apCamera, cGridMap2D* apMapLights, cWorld2D* apWorld);

  /// Draws the light's shadow volumes into the stencil; false (nothing drawn, stencil untouched)
  /// when the light's centre lies inside the collide mesh of a shadow-layer tile.
  bool RenderShadows(cCamera2D* apCamera, iLight2D* pLight, cWorld2D* apWorld);
  /// Resets the stencil over the last shadowed light's box.
  void ClearShadows();

  /// Feeds one object into the back end's batch, advancing the running vertex count.
  void RenderObject(const cRenderObject2D& aObject, unsigned int& alIndexAdd, iMaterial* pMat, iLight2D* pLight,
                    eMaterialRenderType aRenderType, cCamera2D* apCam);

  /// The shadow quads of the current shadow edges, with vertex indices from alFirstIndex on;
  /// the next free index. afUnused is not read.
  int CreateVertexes(const cVector2f& vLightPos, const cRect2f& LightRect, float fRadius, bool bNonFit,
                     const cVector2f& vTilePos, tVertexVec* pVtxVec, const cColor& ShadowColor, int lFirstIndex,
                     float afUnused);

  /// The current shadow edges: point-index pairs of the edges facing away from the light.
  void ClearShadowEdges() { mlShadowPointSize = 0; }
  /// False (nothing stored) when the list is full.
  bool AddShadowEdge(unsigned int alStart, unsigned int alEnd);
  int GetShadowEdgeNum() const { return mlShadowPointSize; }

  /// The queued objects of this frame.
  const tRenderObject2DSet& GetObjectSet() const { return m_mapObject; }
  const tRenderTransObjectSet& GetTransObjectSet() const { return m_mapTransObject; }
  const cRect2f& GetShadowRect() const { return mClipRect; }

 private:
  /// Draws a set by batches of equal material kind and texture (transparent: equal material);
  /// in the light pass objects that miss the light's box are passed over.
  template <class tSet>
  void RenderSet(tSet& aSet, eMaterialRenderType aType, iLight2D* apLight, cCamera2D* apCamera, bool abSameMaterial);

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cResources* mpResources;
  cGraphicsDrawer* mpGraphicsDrawer;

  tRenderObject2DSet m_mapObject;
  tRenderTransObjectSet m_mapTransObject;

  iTexture* mvLightTextures[2];
  iTexture* mpLoadedLightTexture;
  cColor mAmbientLight;
  cRect2f mClipRect;

  struct cShadowEdge {
    unsigned int mlStart;
    unsigned int mlEnd;
  };
  cShadowEdge mvShadowPoints[kMaxShadowEdges];
  int mlShadowPointSize;
  float mfShadowZ;
  bool mbShadowEdgesWarned;
  tLight2DList mlstLights;
};

}  // namespace kes
