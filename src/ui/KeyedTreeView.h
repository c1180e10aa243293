// A keyed tree: a tree view over a KeyedTreeModel, addressed by node keys.
//
// The selected node is the view's current node; it is drawn with its selected picture. Moving
// the selection raises selectionLeaving (old node) then selectionEntered (new node). A drag
// from the tree raises dragStarted before and dragCompleted after, so a window can take the
// node's pictures away for the time of the drag.
//
// While the tree does not have the keyboard (hidden, on a page not shown, or another control has
// it) its selected node is kept aside and the view holds no current cell: a screen reader takes
// the current cell of a tree for the focused one, and would announce a tree the user is not in.
// The node comes back as the tree, shown, takes the keyboard; SelectedNode reads it either way.
// A tree keeps the window's keyboard while its page is hidden under it (the window is not the
// active one, or nothing else takes it), or is given it while not shown: it counts as left.
#pragma once

#include <QTreeView>

#include "ui/HeldCurrent.h"
#include "ui/KeyedTreeModel.h"

namespace qv::ui {

class KeyedTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit KeyedTreeView(QWidget* parent = nullptr);
  ~KeyedTreeView() override;

  KeyedTreeModel& Nodes() { return *model_; }
  const KeyedTreeModel& Nodes() const { return *model_; }

  QString SelectedNode() const;
  void SetSelectedNode(const QString& key);
  bool IsExpanded(const QString& key) const;
  void SetExpanded(const QString& key, bool expanded);
  void EnsureVisible(const QString& key);
  void SetHideSelection(bool hide);
  void SetDragSource(bool on);

 signals:
  void gotFocus();
  void keyDown(int& keyCode, int shift);
  void keyUp(int& keyCode, int shift);
  void mouseDown(int button, int shift, double xTwips, double yTwips);
  void mouseMoved(int button, int shift, double xTwips, double yTwips);
  void nodeClicked(const QString& key);
  void selectionLeaving(const QString& key);
  void selectionEntered(const QString& key);
  void dragStarted();
  void dragCompleted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void startDrag(Qt::DropActions actions) override;

 private:
  void UpdateHideSelection();
  KeyedTreeModel* model_;
  bool hideSelection_ = false;
  // The current item while the user is not in the tree (ui/HeldCurrent.h).
  HeldCurrent held_{this};
};

}  // namespace qv::ui
