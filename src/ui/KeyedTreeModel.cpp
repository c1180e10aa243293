/*
 * Stores a tree of keyed nodes and serves it to Qt item views. nodes_ owns the nodes in the order
 * added, while roots_, the child lists and keys_ hold plain pointers to them, so these must change
 * together. Callers reach a node by key through Find; views reach it by a QModelIndex whose
 * internal pointer is the node itself. Nodes are only appended or cleared as a whole, which keeps
 * their stored rows and positions valid. A change to one node's text, colour or picture goes
 * through NodeChanged, so that views redraw it.
 */
#include "ui/KeyedTreeModel.h"

#include <QMimeData>

namespace qv::ui {

KeyedTreeModel::KeyedTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
KeyedTreeModel::~KeyedTreeModel() = default;

// Nodes hold picture numbers, not icons, so a new list can change the picture of nodes already
// added.
void KeyedTreeModel::SetImageList(const QList<QIcon>& images) {
  images_ = images;
  if (!roots_.empty()) emit layoutChanged();
}

Error KeyedTreeModel::AddNode(const QString& relativeKey, const QString& key, const QString& text, int image,
                              int selectedImage) {
  // Both refusals come before anything is created or announced, so a failed call leaves the model
  // and its views as they were.
  if (keys_.contains(key)) return KeyNotUniqueError();
  Node* parent = nullptr;
  if (!relativeKey.isEmpty()) {
    parent = Find(relativeKey);
    if (!parent) return NotFoundError(relativeKey);
  }
  auto node = std::make_unique<Node>();
  node->key = key;
  node->text = text;
  node->image = image;
  node->selectedImage = selectedImage;
  node->parent = parent;
  // Taken before the node joins nodes_: with 4 nodes held, the new one gets position 5 and lands
  // at nodes_[4], which is where KeyAt looks for it.
  node->position = Count() + 1;
  std::vector<Node*>& siblings = parent ? parent->children : roots_;
  node->row = static_cast<int>(siblings.size());
  // Qt requires the announcement before the lists change and endInsertRows after. The new row is
  // the current sibling count, so a third child goes in as row 2 and no existing row moves.
  beginInsertRows(parent ? createIndex(parent->row, 0, parent) : QModelIndex(), node->row, node->row);
  siblings.push_back(node.get());
  keys_.insert(key, node.get());
  nodes_.push_back(std::move(node));
  endInsertRows();
  return {};
}

void KeyedTreeModel::Clear() {
  // The reset tells views to drop their indexes, which carry pointers to nodes about to be
  // destroyed. An index kept across this call must not be used again.
  beginResetModel();
  roots_.clear();
  keys_.clear();
  nodes_.clear();
  current_.clear();
  endResetModel();
}

int KeyedTreeModel::Position(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->position : 0;
}

QString KeyedTreeModel::KeyAt(int position1) const {
  // Positions count from 1 and the vector from 0, so position 1 reads nodes_[0]. Anything outside
  // 1 to Count() gives an empty key.
  return position1 >= 1 && position1 <= Count() ? nodes_[position1 - 1]->key : QString();
}

void KeyedTreeModel::NodeChanged(Node* node) {
  const QModelIndex i = createIndex(node->row, 0, node);
  emit dataChanged(i, i);
}

QString KeyedTreeModel::Text(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->text : QString();
}
void KeyedTreeModel::SetText(const QString& key, const QString& text) {
  if (Node* n = Find(key)) {
    n->text = text;
    NodeChanged(n);
  }
}
QString KeyedTreeModel::Tag(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->tag : QString();
}
void KeyedTreeModel::SetTag(const QString& key, const QString& tag) {
  // No change signal here, unlike the other setters: data() never returns the tag, so there is
  // nothing to redraw.
  if (Node* n = Find(key)) n->tag = tag;
}
qint32 KeyedTreeModel::ForeColor(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->fore : kDefaultColor;
}
void KeyedTreeModel::SetForeColor(const QString& key, qint32 color) {
  if (Node* n = Find(key)) {
    n->fore = color;
    NodeChanged(n);
  }
}
int KeyedTreeModel::Image(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->image : 0;
}
void KeyedTreeModel::SetImage(const QString& key, int image) {
  if (Node* n = Find(key)) {
    n->image = image;
    NodeChanged(n);
  }
}
int KeyedTreeModel::SelectedImage(const QString& key) const {
  const Node* n = Find(key);
  return n ? n->selectedImage : 0;
}
void KeyedTreeModel::SetSelectedImage(const QString& key, int image) {
  if (Node* n = Find(key)) {
    n->selectedImage = image;
    NodeChanged(n);
  }
}

const std::vector<KeyedTreeModel::Node*>& KeyedTreeModel::Siblings(const Node* node) const {
  // The list returned always contains the node itself, so FirstSibling and LastSibling can take
  // front() and back() without checking for an empty list.
  return node->parent ? node->parent->children : roots_;
}

int KeyedTreeModel::ChildCount(const QString& key) const {
  const Node* n = Find(key);
  return n ? static_cast<int>(n->children.size()) : 0;
}
QString KeyedTreeModel::Child(const QString& key) const {
  const Node* n = Find(key);
  return n && !n->children.empty() ? n->children.front()->key : QString();
}
QString KeyedTreeModel::Parent(const QString& key) const {
  const Node* n = Find(key);
  return n && n->parent ? n->parent->key : QString();
}
QString KeyedTreeModel::FirstSibling(const QString& key) const {
  const Node* n = Find(key);
  return n ? Siblings(n).front()->key : QString();
}
QString KeyedTreeModel::LastSibling(const QString& key) const {
  const Node* n = Find(key);
  return n ? Siblings(n).back()->key : QString();
}
QStringList KeyedTreeModel::Children(const QString& key) const {
  QStringList out;
  if (const Node* n = Find(key))
    for (const Node* c : n->children) out << c->key;
  return out;
}

void KeyedTreeModel::SetChildrenPending(const QString& key, bool pending) {
  Node* n = Find(key);
  if (!n || n->pending == pending) return;
  n->pending = pending;
  // The expander appears or goes.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

bool KeyedTreeModel::ChildrenPending(const QString& key) const {
  const Node* n = Find(key);
  return n && n->pending;
}

void KeyedTreeModel::SetCurrentKey(const QString& key) {
  if (key == current_) return;
  // The old node is looked up before current_ is overwritten. Both nodes need a redraw, since
  // data() picks the picture by comparing keys with current_. A key that is not in the tree is
  // still stored; then no node shows its selected picture.
  Node* old = Find(current_);
  current_ = key;
  if (old) NodeChanged(old);
  if (Node* n = Find(key)) NodeChanged(n);
}

QModelIndex KeyedTreeModel::IndexOf(const QString& key) const {
  Node* n = Find(key);
  return n ? createIndex(n->row, 0, n) : QModelIndex();
}

QString KeyedTreeModel::KeyOf(const QModelIndex& index) const {
  // The cast relies on the index having been made by this model; an index from a proxy or another
  // model must be mapped first.
  return index.isValid() ? static_cast<Node*>(index.internalPointer())->key : QString();
}

QModelIndex KeyedTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const std::vector<Node*>& list = parent.isValid() ? static_cast<Node*>(parent.internalPointer())->children : roots_;
  if (row >= static_cast<int>(list.size())) return {};
  return createIndex(row, 0, list[row]);
}

QModelIndex KeyedTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  Node* p = static_cast<Node*>(child.internalPointer())->parent;
  return p ? createIndex(p->row, 0, p) : QModelIndex();
}

int KeyedTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(parent.isValid() ? static_cast<Node*>(parent.internalPointer())->children.size()
                                           : roots_.size());
}

int KeyedTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool KeyedTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !roots_.empty();
  const Node* n = static_cast<Node*>(parent.internalPointer());
  // A pending node has an expander while rowCount still gives 0 for it; the difference is what
  // lets a view ask for its children.
  return n->pending || !n->children.empty();
}

bool KeyedTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && static_cast<Node*>(parent.internalPointer())->pending;
}

void KeyedTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  Node* n = static_cast<Node*>(parent.internalPointer());
  // Cleared first: the children are asked for once, even if the handler adds none.
  n->pending = false;
  emit childrenNeeded(n->key);
}

QVariant KeyedTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* n = static_cast<Node*>(index.internalPointer());
  switch (role) {
    case Qt::DisplayRole: return n->text;
    case Qt::DecorationRole: {
      // The selected picture needs both the current node and a number above 0; otherwise the plain
      // one is used. With two images, number 2 reads images_[1], while 0 or 3 gives no icon. A
      // selected number beyond the list also gives none and does not fall back to the plain
      // picture.
      const int number = n->key == current_ && n->selectedImage > 0 ? n->selectedImage : n->image;
      return number >= 1 && number <= images_.size() ? QVariant(images_[number - 1]) : QVariant();
    }
    // A negative colour gives no value, which leaves the text in the view's own colour.
    case Qt::ForegroundRole: return n->fore >= 0 ? QVariant(ColorFromOle(n->fore)) : QVariant();
    case KeyRole: return n->key;
    default: return {};
  }
}

Qt::ItemFlags KeyedTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (dragEnabled_) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList KeyedTreeModel::mimeTypes() const { return {QString::fromLatin1(kItemDragMime)}; }

QMimeData* KeyedTreeModel::mimeData(const QModelIndexList& indexes) const {
  QStringList keys;
  for (const QModelIndex& i : indexes) keys << KeyOf(i);
  // The caller takes ownership, as Qt expects of mimeData. The data carries the keys and the owner
  // set by SetDragEnabled, not the node texts.
  return new ItemMimeData(dragOwner_, keys);
}

}  // namespace qv::ui
