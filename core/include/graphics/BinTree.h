#pragma once
// A binary tree whose nodes each carry a value; the image atlas divides the space of a frame
// with one, a free or taken rectangle per node.

namespace kes {

/// One node: owned by its tree, which deletes it together with everything below it.
template <class T>
class BinTreeNode {
 public:
  BinTreeNode(const T& aData, BinTreeNode<T>* apParent, int alParentDir)
      : mpChildNodes{nullptr, nullptr}, mpParentNode(apParent), mData(aData), mlParentDir(alParentDir) {}

  BinTreeNode(const BinTreeNode&) = delete;
  BinTreeNode& operator=(const BinTreeNode&) = delete;

  /// Index 0 is the first child, 1 the second; null where there is none.
  BinTreeNode<T>* GetChild(int alIdx) { return mpChildNodes[alIdx]; }
  BinTreeNode<T>* GetParent() { return mpParentNode; }
  /// 0 when the node is its parent's first child, 1 when the second (0 for the root).
  int GetParentDir() const { return mlParentDir; }
  bool IsLeaf() const { return mpChildNodes[0] == nullptr && mpChildNodes[1] == nullptr; }

  T* GetData() { return &mData; }

 private:
  template <class U>
  friend class BinTree;

  BinTreeNode<T>* mpChildNodes[2];
  BinTreeNode<T>* mpParentNode;
  T mData;
  int mlParentDir;
};

/// The tree owns its nodes.
template <class T>
class BinTree {
 public:
  BinTree() : mlNumOfNodes(0), mpRootNode(nullptr), mlNumDeletedNodes(0) {}
  ~BinTree() { Clear(); }

  BinTree(const BinTree&) = delete;
  BinTree& operator=(const BinTree&) = delete;

  /// Replaces the whole tree by one root node holding aData.
  BinTreeNode<T>* Insert(const T& aData) {
    Clear();
    mpRootNode = new BinTreeNode<T>(aData, nullptr, 0);
    ++mlNumOfNodes;
    return mpRootNode;
  }

  /// Gives apParent a new child in slot alIdx (0 or 1), replacing any child it held there.
  BinTreeNode<T>* InsertAt(const T& aData, BinTreeNode<T>* apParent, int alIdx) {
    if (apParent->mpChildNodes[alIdx] != nullptr) DeleteNode(apParent->mpChildNodes[alIdx]);
    BinTreeNode<T>* pNode = new BinTreeNode<T>(aData, apParent, alIdx);
    apParent->mpChildNodes[alIdx] = pNode;
    ++mlNumOfNodes;
    return pNode;
  }

  /// Deletes the node and every node below it, unlinking it from its parent; returns how many
  /// nodes went and adds that to the deleted-node count.
  int DeleteNode(BinTreeNode<T>* apNode) {
    if (apNode == nullptr) return 0;
    BinTreeNode<T>* pParent = apNode->mpParentNode;
    if (pParent != nullptr) {
      pParent->mpChildNodes[apNode->mlParentDir] = nullptr;
    } else if (apNode == mpRootNode) {
      mpRootNode = nullptr;
    }
    int lCount = DeleteBelow(apNode);
    mlNumOfNodes -= lCount;
    mlNumDeletedNodes += lCount;
    return lCount;
  }

  /// Deletes every node.
  void Clear() {
    if (mpRootNode != nullptr) DeleteNode(mpRootNode);
  }

  BinTreeNode<T>* GetRoot() { return mpRootNode; }
  int GetNodeCount() const { return mlNumOfNodes; }
  int GetDeletedNodeCount() const { return mlNumDeletedNodes; }

 private:
  static int DeleteBelow(BinTreeNode<T>* apNode) {
    int lCount = 1;
    for (BinTreeNode<T>* pChild : apNode->mpChildNodes) {
      if (pChild != nullptr) lCount += DeleteBelow(pChild);
    }
    delete apNode;
    return lCount;
  }

  int mlNumOfNodes;
  BinTreeNode<T>* mpRootNode;
  int mlNumDeletedNodes;
};

}  // namespace kes
