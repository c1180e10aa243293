// The items of a report-view list: keys, texts, sub-items, tags, pictures, colours and fonts,
// in an order kept by the list (sorted by a column's text) or as added.
//
// Positions (`index1`) count from 1, as the windows count list items and column headers;
// `column` counts from 0 (0 = the item text, k = sub-item k). A key is held once: adding a key
// that is there already is refused with error 35602 and changes nothing. Keys compare exactly.
//
// Filling many items: between BeginFill() and EndFill() adds go in without a signal each; the
// list is sorted once and the views see one model reset.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

#include "ui/ItemTypes.h"

namespace qv::ui {

class KeyedListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int KeyRole = Qt::UserRole + 1;
  static constexpr int TagRole = Qt::UserRole + 2;

  explicit KeyedListModel(QObject* parent = nullptr);
  ~KeyedListModel() override;

  // Picture lists; picture numbers count from 1, 0 is none. Items show their small picture.
  void SetImageLists(const QList<QIcon>& icons, const QList<QIcon>& smallIcons, const QList<QIcon>& headerIcons);

  // Column headers.
  int AddColumn(const QString& text, int widthTwips = 1440, int icon = 0);  // its position
  void ClearColumns();
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  QString ColumnText(int index1) const;
  void SetColumnText(int index1, const QString& text);
  QString ColumnTag(int index1) const;
  void SetColumnTag(int index1, const QString& tag);
  int ColumnIcon(int index1) const;
  void SetColumnIcon(int index1, int icon);
  int ColumnWidth(int index1) const;  // twips
  void SetColumnWidth(int index1, int widthTwips);
  // A font for every cell of one column (the cells' own fonts still win); an invalid font
  // (QFont() with no family) removes it.
  void SetColumnFont(int column, const QFont& font);
  void ClearColumnFont(int column);

  // Items.
  Error Add(const QString& key, const QString& text, int icon = 0, int smallIcon = 0, int position1 = 0);
  int Count() const { return static_cast<int>(items_.size()); }
  int IndexOf(const QString& key) const;  // 0 when absent
  bool Contains(const QString& key) const { return keys_.contains(key); }
  QString Key(int index1) const;
  QStringList Keys() const;
  bool Remove(const QString& key);
  bool Remove(int index1);
  void Clear();

  QString Text(int index1, int column = 0) const;
  void SetText(int index1, int column, const QString& text);  // column > 0: a sub-item
  QString Tag(int index1) const;
  void SetTag(int index1, const QString& tag);
  int Icon(int index1) const;
  void SetIcon(int index1, int icon);
  int SmallIcon(int index1) const;
  void SetSmallIcon(int index1, int icon);
  int CellIcon(int index1, int column) const;  // a sub-item's report picture
  void SetCellIcon(int index1, int column, int icon);
  qint32 ForeColor(int index1, int column = 0) const;
  void SetForeColor(int index1, int column, qint32 color);
  qint32 BackColor(int index1) const;
  void SetBackColor(int index1, qint32 color);
  void SetCellFont(int index1, int column, const QFont& font);

  void BeginFill();
  void EndFill();
  bool Filling() const { return fillDepth_ > 0; }

  // Sorting: with Sorted on, the list keeps itself in the text order of column SortKey.
  void SetSorted(bool on);
  bool Sorted() const { return sorted_; }
  void SetSortKey(int column);
  int SortKey() const { return sortKey_; }
  void SetSortOrder(int order);  // 0 ascending, 1 descending
  int SortOrder() const { return sortOrder_; }
  // The header click most lists share: the header's tag "ASC" turns its sort descending (tag
  // `descendingTag`, picture 2), any other tag ascending (tag "ASC", picture 1); the other
  // headers lose their picture and keep their tag. Sorting is switched on.
  void SortByHeaderClick(int index1, const QString& descendingTag = QStringLiteral("DES"));

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  // Drags carry `owner` as their source.
  void SetDragEnabled(bool on, QObject* owner) {
    dragEnabled_ = on;
    dragOwner_ = owner;
  }

 private:
  struct Cell {
    QString text;
    int icon = 0;
    qint32 fore = kDefaultColor;
  };
  struct Item {
    QString key, tag;
    int icon = 0, smallIcon = 0;
    qint32 back = kDefaultColor;
    int row = 0;
    QVector<Cell> cells;  // [0] the item text; at least one
    QHash<int, QFont> fonts;
  };
  struct Column {
    QString text, tag;
    int widthTwips = 1440;
    int icon = 0;
  };

  Item* At(int index1) const;
  Cell* CellAt(int index1, int column, bool create);
  void CellChanged(int index1, int column);
  void Renumber(int from);
  bool Less(const Item& a, const Item& b) const;
  int SortedPosition(const Item& item) const;
  void SortItems();  // no signals
  void Resort();     // with a layout change

  std::vector<std::unique_ptr<Item>> items_;
  QHash<QString, Item*> keys_;
  std::vector<Column> columns_;
  QHash<int, QFont> columnFonts_;
  QList<QIcon> icons_, smallIcons_, headerIcons_;
  bool sorted_ = false;
  int sortKey_ = 0;
  int sortOrder_ = 0;
  int fillDepth_ = 0;
  int lastFill_ = 0;
  bool dragEnabled_ = false;
  QObject* dragOwner_ = nullptr;
  TextOrder order_;
};

}  // namespace qv::ui
