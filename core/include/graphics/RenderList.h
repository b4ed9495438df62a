#pragma once
// The frame's collection of what the 3D renderer draws: the visible lights and objects, the
// occlusion queries, the solid objects the fog and post passes draw again, the transparent
// objects sorted by depth, and the render-state trees (one for the Z pass, one per light for
// at most 30 lights, one for the diffuse pass) into which Compile sorts every pass of every
// solid object. Tree nodes and states come from pools that are reused frame after frame.

#include <map>
#include <set>
#include <vector>

#include "graphics/Material.h"
#include "graphics/RenderState.h"
#include "system/Container.h"

namespace kes {

class iRenderable;
class iLight3D;
class iOcclusionQuery;
class iVertexBuffer;
class cCamera3D;
class cSector;
class cSectorVisibilityContainer;
class cGraphics;
class cRenderSettings;

/// The number of lights that light anything in a frame: the first ones of the light set.
constexpr int kMaxRenderListLights = 30;

/// What AddToTree files under: 0 the solid trees; anything else the transparent root.
enum eRenderListDrawType : int { eRenderListDrawType_Normal = 0, eRenderListDrawType_Trans = 1 };

//---------------------------------------------------------------------------------------
/// A stack of reusable objects: Create hands out the next one (doubling the pool when the
/// last slot is reached), Release takes one back. A pool never shrinks and owns every object
/// it made. A slot's object is made when the slot is first handed out, so that a large pool
/// costs nothing at start-up that no frame asks for.
template <class T>
class cMemoryPool {
 public:
  typedef T* (*tCreateFunc)();

  cMemoryPool(size_t alSize, tCreateFunc apCreateFunc) : mlCurrentIndex(0), mpCreateFunc(apCreateFunc) {
    mvData.resize(alSize, nullptr);
  }
  ~cMemoryPool() {
    for (T* pObject : mvData) delete pObject;
  }
  cMemoryPool(const cMemoryPool&) = delete;
  cMemoryPool& operator=(const cMemoryPool&) = delete;

  T* Create() {
    if (mlCurrentIndex + 1 >= static_cast<int>(mvData.size())) {
      const size_t lOld = mvData.size();
      mvData.resize(lOld == 0 ? 2 : lOld * 2, nullptr);
    }
    T*& pObject = mvData[mlCurrentIndex++];
    if (pObject == nullptr) pObject = NewObject();
    return pObject;
  }
  /// With nothing handed out the object is not taken back (balanced use never does this;
  /// an object of this pool is still in its slots then).
  void Release(T* apObject) {
    if (mlCurrentIndex > 0) mvData[--mlCurrentIndex] = apObject;
  }

  int GetCurrentIndex() const { return mlCurrentIndex; }
  size_t GetSize() const { return mvData.size(); }
  /// Every slot of the pool, handed out or not; a slot never handed out is null.
  std::vector<T*>& GetData() { return mvData; }

 private:
  T* NewObject() { return mpCreateFunc ? mpCreateFunc() : new T(); }

  std::vector<T*> mvData;
  int mlCurrentIndex;
  tCreateFunc mpCreateFunc;
};

//---------------------------------------------------------------------------------------
class cRenderNode;

/// Orders the children of a node: a before b when a's state compares above 0 with b's.
class cRenderNodeCompare {
 public:
  bool operator()(cRenderNode* apNodeA, cRenderNode* apNodeB) const;
};
/// Gives the render-state trees' sets their elements from a list of freed ones that is kept for
/// reuse, so that building and emptying the frame's trees does not go to the heap for every
/// child. Each thread keeps one list for all its sets (the trees are built on the main thread);
/// it never shrinks, and holds at most the elements of the largest frame's trees.
template <class T>
class cRenderNodeSetAllocator {
 public:
  typedef T value_type;
  cRenderNodeSetAllocator() noexcept = default;
  template <class U>
  cRenderNodeSetAllocator(const cRenderNodeSetAllocator<U>&) noexcept {}

  T* allocate(size_t alCount) {
    cFree*& pFree = FreeList();
    if (alCount == 1 && pFree) {
      cFree* pElement = pFree;
      pFree = pElement->mpNext;
      return reinterpret_cast<T*>(pElement);
    }
    return static_cast<T*>(::operator new(alCount * sizeof(T)));
  }
  void deallocate(T* apElements, size_t alCount) noexcept {
    if (alCount != 1) {
      ::operator delete(apElements);
      return;
    }
    cFree* pElement = reinterpret_cast<cFree*>(apElements);
    pElement->mpNext = FreeList();
    FreeList() = pElement;
  }

  template <class U>
  bool operator==(const cRenderNodeSetAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const cRenderNodeSetAllocator<U>&) const noexcept {
    return false;
  }

 private:
  struct cFree {
    cFree* mpNext;
  };
  static_assert(sizeof(T) >= sizeof(cFree) && alignof(T) >= alignof(cFree), "an element must hold a link");
  static cFree*& FreeList() {
    static thread_local cFree* pHead = nullptr;
    return pHead;
  }
};

typedef std::set<cRenderNode*, cRenderNodeCompare, cRenderNodeSetAllocator<cRenderNode*>> tRenderNodeSet;

/// A node of a render-state tree; the roots' states stay null.
class cRenderNode {
 public:
  /// Applies each child's state in order and renders below it.
  void Render(cRenderSettings* apSettings);
  /// Gives every node below and their states back to the pools.
  void DeleteChildren();

  iRenderState* mpState = nullptr;
  tRenderNodeSet m_setNodes;
};

extern cMemoryPool<iRenderState>* g_poolRenderState;
extern cMemoryPool<cRenderNode>* g_poolRenderNode;

//---------------------------------------------------------------------------------------
/// A query its owner (a halo billboard) adds every frame; drawn with colour and depth
/// writes off after the Z pass.
class cOcclusionQueryObject {
 public:
  iOcclusionQuery* mpQuery = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  /// The model matrix; null for identity.
  cMatrixf* mpMatrix = nullptr;
  /// True counts only the samples that pass the depth test against the frame's Z buffer.
  bool mbDepthTest = false;
  /// Written after the frame's swap: false when the query gave no answer within the
  /// renderer's wait; the owner then counts the query as visible.
  bool mbAnswered = true;
};

class cOcclusionQueryObject_Compare {
 public:
  bool operator()(const cOcclusionQueryObject* apA, const cOcclusionQueryObject* apB) const;
};
class cMotionBlurObject_Compare {
 public:
  bool operator()(iRenderable* apA, iRenderable* apB) const;
};
/// By view Z ascending: with the camera looking down negative z the farthest comes first. Equal
/// depths in the order the objects were made.
class cTransperantObject_Compare {
 public:
  bool operator()(iRenderable* apA, iRenderable* apB) const;
};

typedef std::set<iLight3D*> tLight3DSet;
typedef std::set<iRenderable*> tRenderableSet;
typedef std::set<cOcclusionQueryObject*, cOcclusionQueryObject_Compare> tOcclusionQueryObjectSet;
typedef std::multiset<iRenderable*, cMotionBlurObject_Compare> tMotionBlurObjectSet;
typedef std::multiset<iRenderable*, cTransperantObject_Compare> tTransperantObjectSet;

typedef cSTLIterator<iLight3D*, tLight3DSet, tLight3DSet::iterator> cLight3DIterator;
typedef cSTLIterator<iRenderable*, tRenderableSet, tRenderableSet::iterator> cRenderableIterator;
typedef cSTLIterator<cOcclusionQueryObject*, tOcclusionQueryObjectSet, tOcclusionQueryObjectSet::iterator>
    cOcclusionQueryObjectIterator;
typedef cSTLIterator<iRenderable*, tMotionBlurObjectSet, tMotionBlurObjectSet::iterator> cMotionBlurObjectIterator;
typedef cSTLIterator<iRenderable*, tTransperantObjectSet, tTransperantObjectSet::iterator> cTransperantObjectIterator;

//---------------------------------------------------------------------------------------
/// One instance, owned by the graphics module. The pool globals point at its pools, so there
/// is one list at a time. Main thread only.
class cRenderList {
 public:
  /// apGraphics (may be null) gives the renderer's fog settings and the post effects'
  /// switches that decide the motion-blur set.
  explicit cRenderList(cGraphics* apGraphics = nullptr);
  ~cRenderList();
  cRenderList(const cRenderList&) = delete;
  cRenderList& operator=(const cRenderList&) = delete;

  /// Starts a new frame: raises the counts, empties the sets and the trees.
  void Clear();
  /// True when the renderable (for a mesh entity: the call) was taken this frame; false when
  /// it is invisible, culled by fog, or already added this frame. The camera must be set.
  bool Add(iRenderable* apObject);
  /// An entry equal under the comparator is not inserted twice.
  void AddOcclusionQuery(cOcclusionQueryObject* apObject);
  /// Sorts every pass of every solid object into the trees; the transparent ones into the
  /// transparent set. The camera must be set.
  void Compile();

  /// The root of a tree: draw type other than 0 the transparent root, else Z, Light (of
  /// alLightNum) or Diffuse; null for another render type or a light index out of range.
  cRenderNode* GetRootNode(eRenderListDrawType aObjectType, eMaterialRenderType aPassType, int alLightNum);

  int GetLightNum() const { return static_cast<int>(m_setLights.size()); }
  int GetObjectNum() const { return static_cast<int>(m_setObjects.size()); }
  /// Objects that entered the tree of the light at position alIdx this frame.
  int GetLightObjects(int alIdx) const { return mvObjectsPerLight[alIdx]; }
  /// The screen rectangle outside which none of the objects light alIdx lights can be seen: the
  /// union over them of the rectangles of their sectors' doorways (the whole screen for a
  /// sector the camera stands in, one the frame's portal search did not reach, or an object
  /// outside the sectors). False when the frame has no portal search or no screen to know it.
  bool GetLightSeenRect(int alIdx, cRect2l& aRect) const;
  /// The frame's portal search, which Compile reads for the rectangles above; not owned, and
  /// only read by the next Compile.
  void SetSectorVisibility(cSectorVisibilityContainer* apVisibility) { mpSectorVisibility = apVisibility; }

  cLight3DIterator GetLightIt() { return cLight3DIterator(&m_setLights); }
  cRenderableIterator GetObjectIt() { return cRenderableIterator(&m_setObjects); }
  cOcclusionQueryObjectIterator GetQueryIterator() { return cOcclusionQueryObjectIterator(&m_setQueries); }
  cMotionBlurObjectIterator GetMotionBlurIterator() { return cMotionBlurObjectIterator(&m_setMotionBlurObjects); }
  cTransperantObjectIterator GetTransperantIterator() { return cTransperantObjectIterator(&m_setTransperantObjects); }

  const tRenderableSet& GetObjects() const { return m_setObjects; }
  const tLight3DSet& GetLights() const { return m_setLights; }
  const tMotionBlurObjectSet& GetMotionBlurObjects() const { return m_setMotionBlurObjects; }
  const tTransperantObjectSet& GetTransperantObjects() const { return m_setTransperantObjects; }
  const tOcclusionQueryObjectSet& GetQueries() const { return m_setQueries; }

  void SetFrameTime(float afTime) { mfFrameTime = afTime; }
  float GetFrameTime() const { return mfFrameTime; }
  void SetCamera(cCamera3D* apCamera) { mpCamera = apCamera; }
  cCamera3D* GetCamera() const { return mpCamera; }
  int GetRenderCount() const { return mlRenderCount; }
  int GetLastRenderCount() const { return mlLastRenderCount; }
  cGraphics* GetGraphics() const { return mpGraphics; }

  /// Files one pass of a renderable into a tree, level by level (see RenderState.h).
  void AddToTree(iRenderable* apObject, eRenderListDrawType aObjectType, eMaterialRenderType aPassType, int alLightNum,
                 iLight3D* apLight, bool abDepthSort, int alPass);
  /// Files one light pass of apLight on apObject into a tree apart from the frame's, whose
  /// root is returned: for drawing outside the list's objects. The caller draws and empties it
  /// (DeleteChildren) within the frame; Clear empties it as well.
  cRenderNode* AddToSpareTree(iRenderable* apObject, iLight3D* apLight, int alPass);

  /// The frame counter: raised by every Clear. An object whose global render stamp equals it
  /// was drawn in the frame being built.
  static int mlGlobalRenderCount;

 private:
  /// AddToTree below a given root.
  void AddToNode(cRenderNode* apRoot, iRenderable* apObject, eMaterialRenderType aPassType, iLight3D* apLight,
                 bool abDepthSort, int alPass);
  /// The child of apListNode equal to apTempNode's state, made from the pools when missing.
  cRenderNode* InsertNode(cRenderNode* apListNode, cRenderNode* apTempNode);
  /// The depth pass's sector order key (see iRenderState::mfSectorDistance).
  float SectorDistance(cSector* apSector) const;
  /// The screen rectangle in which the objects of apSector can be seen in this frame (see
  /// GetLightSeenRect); computed once per sector and frame.
  const cRect2l& SectorSeenRect(cSector* apSector);
  /// The same for an object, over all the sectors it is in.
  cRect2l ObjectSeenRect(iRenderable* apObject);
  bool FogActive();
  bool MotionBlurSetNeeded();

  tLight3DSet m_setLights;
  int mvObjectsPerLight[kMaxRenderListLights];
  cRect2l mvLightSeenRects[kMaxRenderListLights];
  bool mbSeenRects = false;
  cRect2l mScreenRect;
  cSectorVisibilityContainer* mpSectorVisibility = nullptr;
  std::map<cSector*, cRect2l> m_mapSectorSeenRects;
  tRenderableSet m_setObjects;
  tOcclusionQueryObjectSet m_setQueries;
  tMotionBlurObjectSet m_setMotionBlurObjects;
  tTransperantObjectSet m_setTransperantObjects;

  cRenderNode mRootNodeZ;
  cRenderNode mRootNodeDiffuse;
  cRenderNode mRootNodeLight[kMaxRenderListLights];
  cRenderNode mRootNodeTrans;
  cRenderNode mRootNodeSpare;

  cRenderNode mTempNode;

  int mlRenderCount;
  int mlLastRenderCount;
  float mfFrameTime;

  cMemoryPool<iRenderState>* mpStatePool;
  cMemoryPool<cRenderNode>* mpNodePool;

  cCamera3D* mpCamera;
  cGraphics* mpGraphics;
};

}  // namespace kes
