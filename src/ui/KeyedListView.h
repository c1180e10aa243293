// A report-view list: a tree view without branches over a KeyedListModel.
//
// "Highlighted" items are the selected set; the "current" item (SelectedItem) is the focused
// one, whether or not it is highlighted. Positions count from 1, 0 is none. Key and mouse
// events come out with the numbers the windows test (InputCodes.h); a handler that sets the key
// code to 0 stops the list from acting on the key. Ctrl+A highlights every item in a list that
// allows several. Drops are taken only from the views named in SetDropSources; the drop
// carries the source, never the data.
// While the list does not have the keyboard (hidden, on a page not shown, or another control has
// it) its current item is kept aside and the view holds no current cell: a screen reader takes the
// current cell of a list for the focused one, and would announce a list the user is not in. The
// item comes back as the list, shown, takes the keyboard; SelectedItem reads it either way.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTreeView>

#include "ui/HeldCurrent.h"
#include "ui/KeyedListModel.h"

namespace qv::ui {

class KeyedListView : public QTreeView {
  Q_OBJECT

 public:
  explicit KeyedListView(QWidget* parent = nullptr);
  ~KeyedListView() override;

  KeyedListModel& Items() { return *model_; }
  const KeyedListModel& Items() const { return *model_; }

  void SetMultiSelect(bool on);
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetHideColumnHeaders(bool hide);
  // Without the focus, highlighted items are drawn as plain items.
  void SetHideSelection(bool hide);
  // A header click sorts by the shared ASC/DES rule (KeyedListModel::SortByHeaderClick).
  void SetHeaderSort(bool on, const QString& descendingTag = QStringLiteral("DES"));

  int SelectedItem() const;  // the current item's position; 0 when none
  QString SelectedKey() const;
  void SetSelectedItem(int index1);
  bool IsHighlighted(int index1) const;
  void SetHighlighted(int index1, bool on);
  QList<int> Highlighted() const;  // positions, ascending
  QStringList HighlightedKeys() const;
  void HighlightAll();
  void ClearHighlight();
  // A list reached by Tab shows its current item marked though none is highlighted: a key that
  // acts on the highlighted items then acts on that one, as a double click on it does.
  void HighlightCurrentIfNone();
  void EnsureVisible(int index1);
  bool HasScrollBar() const;

  // Drags from this list (one internal format); drops on it from these views only.
  void SetDragSource(bool on);
  void SetDropSources(const QList<QObject*>& sources);
  bool AcceptsDropFrom(const QObject* source) const;

  // Column widths follow the headers' twips.
  void ApplyColumnWidths();

  // A highlighted item of a list that hides its highlight while unfocused is drawn by its
  // delegate as a plain item: in its own colours (a global element's among them).
  QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;

 signals:
  void listItemClicked(int index1);
  void listClicked();
  void listDoubleClicked();
  void columnClicked(int index1);
  void keyDown(int& keyCode, int shift);
  void mouseDown(int button, int shift, double xTwips, double yTwips);
  void mouseUp(int button, int shift, double xTwips, double yTwips);
  void mouseMoved(int button, int shift, double xTwips, double yTwips);
  void gotFocus();
  void dropped(QObject* source);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateHideSelection();
  bool AcceptsDrop(const QMimeData* data) const;

  class PlainItems;

  KeyedListModel* model_;
  PlainItems* plainItems_;
  QList<QPointer<QObject>> dropSources_;
  bool hideSelection_ = false;
  bool headerSort_ = false;
  QString descendingTag_ = QStringLiteral("DES");
  // The current item while the user is not in the list (ui/HeldCurrent.h).
  HeldCurrent held_{this};
};

}  // namespace qv::ui
