// The nodes of a keyed tree: keys, texts, tags, pictures and colours, in parent-child order,
// with a position per node in the order the nodes were added (from 1).
//
// Children added together hold consecutive positions, so a walk from a first sibling's
// position to the last sibling's meets every child. A key is held once: adding a node whose key
// is there already, or under a parent that is not there, is refused and changes nothing.
// Nodes whose children are read only when wanted are marked with SetChildrenPending: they show
// an expander, and the first expansion asks for the children once (childrenNeeded).
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include <memory>
#include <vector>

#include "ui/ItemTypes.h"

namespace qv::ui {

class KeyedTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  static constexpr int KeyRole = Qt::UserRole + 1;

  explicit KeyedTreeModel(QObject* parent = nullptr);
  ~KeyedTreeModel() override;

  void SetImageList(const QList<QIcon>& images);

  // relativeKey empty: a top-level node; otherwise the new node is the last child of that node.
  Error AddNode(const QString& relativeKey, const QString& key, const QString& text, int image = 0,
                int selectedImage = 0);
  void Clear();
  int Count() const { return static_cast<int>(nodes_.size()); }
  bool Contains(const QString& key) const { return keys_.contains(key); }
  int Position(const QString& key) const;  // 0 when absent
  QString KeyAt(int position1) const;

  QString Text(const QString& key) const;
  void SetText(const QString& key, const QString& text);
  QString Tag(const QString& key) const;
  void SetTag(const QString& key, const QString& tag);
  qint32 ForeColor(const QString& key) const;
  void SetForeColor(const QString& key, qint32 color);
  int Image(const QString& key) const;
  void SetImage(const QString& key, int image);  // 0 removes it
  int SelectedImage(const QString& key) const;
  void SetSelectedImage(const QString& key, int image);

  int ChildCount(const QString& key) const;
  QString Child(const QString& key) const;  // the first child; empty when none
  QString Parent(const QString& key) const;
  QString FirstSibling(const QString& key) const;
  QString LastSibling(const QString& key) const;
  QStringList Children(const QString& key) const;

  void SetChildrenPending(const QString& key, bool pending);
  bool ChildrenPending(const QString& key) const;

  // The node drawn with its selected picture (the view's current node).
  void SetCurrentKey(const QString& key);
  QString CurrentKey() const { return current_; }

  QModelIndex IndexOf(const QString& key) const;
  QString KeyOf(const QModelIndex& index) const;

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  // Drags carry `owner` as their source.
  void SetDragEnabled(bool on, QObject* owner) {
    dragEnabled_ = on;
    dragOwner_ = owner;
  }

 signals:
  // The node's children are wanted for the first time; add them with AddNode.
  void childrenNeeded(const QString& key);

 private:
  struct Node {
    QString key, text, tag;
    int image = 0, selectedImage = 0;
    qint32 fore = kDefaultColor;
    int position = 0;  // from 1
    int row = 0;       // among its siblings
    bool pending = false;
    Node* parent = nullptr;
    std::vector<Node*> children;
  };
  Node* Find(const QString& key) const { return keys_.value(key); }
  const std::vector<Node*>& Siblings(const Node* node) const;
  void NodeChanged(Node* node);

  std::vector<std::unique_ptr<Node>> nodes_;  // in the order added
  std::vector<Node*> roots_;
  QHash<QString, Node*> keys_;
  QList<QIcon> images_;
  QString current_;
  bool dragEnabled_ = false;
  QObject* dragOwner_ = nullptr;
};

}  // namespace qv::ui
