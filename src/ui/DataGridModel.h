// The cells of the data grid, kept compactly: one text buffer per row that holds anything,
// nothing for an empty row, and appearance (colours, fonts, pictures, notes) only for the
// cells that have some.
//
// Addressing is the grid's: columns from 1, rows from 1, row 0 the heading row (its texts are
// the column headings). A column or row of -1 in a block means all of them.
//
// Rows can be read lazily from a source (SetRowSource, or SetSource for a ResultWindow's own
// columns): a row's block of rows is read into the store the first time one of them is wanted,
// so the store grows with the rows shown and nothing else. Rows deleted or inserted keep the
// others bound to their source rows, so nothing is read to remove a row. With a limit on the
// rows kept (SetLoadedRowLimit), the blocks read longest ago are dropped again and read anew
// when wanted; a row that anything was written into stays.
//
// The direction of each column's last sort (0 none, 1 ascending, 2 descending) stays when the
// rows are emptied; Reset() forgets it with everything else.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "ui/ItemTypes.h"

namespace qv::sql {
class ResultWindow;
struct ResultPage;
}  // namespace qv::sql

namespace qv::ui {

struct CellFont {
  QString name;     // empty: the grid's font
  double size = 0;  // 0: the grid's size
  bool bold = false;
  bool italic = false;
};

class DataGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int PictureRole = Qt::UserRole + 1;  // a cell's picture identity
  static constexpr int NoteRole = Qt::UserRole + 2;     // a cell's note

  explicit DataGridModel(QObject* parent = nullptr);
  ~DataGridModel() override;

  // Size.
  int MaxRows() const { return static_cast<int>(rows_.size()); }
  void SetMaxRows(int rows);  // more appends empty rows, fewer drops the last
  int MaxCols() const { return maxCols_; }
  void SetMaxCols(int cols);
  void InsertRows(int row, int count);  // before `row`; the rows there move down
  void DeleteRows(int row, int count);
  // Deletes the rows `rows` (ascending, each once) in one pass, however scattered; the rows
  // below each move up.
  void DeleteRowSet(const std::vector<int>& rows);
  // Everything back to an empty grid of the same size, sort directions included.
  void Reset();

  // Content.
  QString Text(int col, int row) const;
  void SetText(int col, int row, const QString& text);
  // The rows of `block` go into the grid from (col, row) on, one string per cell, whatever
  // characters the texts hold.
  void PasteBlock(int col, int row, const QVector<QStringList>& block);
  void PastePage(int col, int row, const qv::sql::ResultPage& page);
  void ClearRange(int col, int row, int col2, int row2);  // texts only

  // Where each cell's text ends in a row's text: held in the row itself for a row of up to
  // twelve cells, so a row read costs one allocation for its texts and none for this.
  static constexpr int kInlineEnds = 12;
  using CellEnds = QVarLengthArray<quint32, kInlineEnds>;

  // What a source gives for some of its rows: each row's cells from column 1, and the cells
  // of them drawn in a colour of their own or carrying a note.
  struct SourceRows {
    struct Look {
      int row = 0;  // index into the rows asked for
      int col = 0;
      qint32 fore = kDefaultColor;
      QString note;
    };
    QVector<QStringList> rows;
    // The rows given as the grid keeps them, taken over without a copy (read instead of `rows`
    // when there are any): a row's texts one after another, ends[i] where cell i + 1's ends,
    // no trailing empty cell.
    struct PackedRow {
      QString text;
      CellEnds ends;
    };
    std::vector<PackedRow> packed;
    std::vector<Look> looks;
  };
  // Reads the source rows `rows` (from 0, ascending); fewer rows back than asked leave the rest
  // empty.
  using RowReader = std::function<SourceRows(const std::vector<qint64>& rows)>;
  static constexpr int kBlockRows = 50;

  // Binds the grid to a source of `rows` rows: the grid holds that many rows, each read when it
  // is first wanted. An empty reader stops reading (the rows read so far stay).
  void SetRowSource(qint64 rows, RowReader reader, int blockRows = kBlockRows);
  // The same over a ResultWindow's own columns, placed from `firstCol` on; nullptr stops reading.
  // The window must outlive the binding.
  void SetSource(qv::sql::ResultWindow* window, int firstCol = 1);
  bool HasSource() const { return static_cast<bool>(reader_); }
  // The source row (from 0) grid row `row` shows; -1 for a row of no source.
  qint64 SourceRowOf(int row) const;
  bool IsLoaded(int row) const;
  int LoadedRows() const { return loadedRows_; }
  // Reads every row of the source not read yet (none is dropped while it runs).
  void LoadAll();
  // Most rows read from the source kept at once (never under four blocks); 0 keeps every row.
  void SetLoadedRowLimit(int rows);

  // A view keeps an entry for every row it is shown, whose fresh memory is most of what a
  // million-row result's first screen costs. So a source of more rows than are shown at once
  // (SetRowsShownAtOnce, at least kRowsShownAtOnce) is shown to views as its first
  // kRowsShownFirst rows until a view has drawn them; the view then shows the rest
  // kRowsShownPerTurn at a time (ShowMoreRows), a turn each, so no turn takes all that memory
  // at once. The part is kept small: in each such turn the header also walks every row it holds
  // to place them. The grid's own calls (Text, MaxRows, ...) always see every row, and whatever
  // moves, hides or addresses rows shows them all first (ShowAllRows).
  static constexpr int kRowsShownAtOnce = 65536;
  static constexpr int kRowsShownFirst = 256;
  static constexpr int kRowsShownPerTurn = 65536;
  bool RowsWaiting() const { return shownRows_ >= 0; }
  void ShowMoreRows(int count);
  void ShowAllRows() { ShowMoreRows(std::numeric_limits<int>::max()); }
  // A view that has held `rows` rows keeps room for them: a source of up to that many is shown
  // to it whole at once.
  void SetRowsShownAtOnce(int rows) { rowsShownAtOnce_ = qMax(kRowsShownAtOnce, rows); }

  // Appearance, per cell; the block forms take -1 for whole rows or columns.
  qint32 ForeColor(int col, int row) const;
  qint32 BackColor(int col, int row) const;
  void SetForeColor(int col, int row, int col2, int row2, qint32 color);
  void SetBackColor(int col, int row, int col2, int row2, qint32 color);
  CellFont Font(int col, int row) const;
  void SetFont(int col, int row, int col2, int row2, const CellFont& font);
  // The picture shown for a picture identity (sort arrows, outline signs).
  void RegisterPicture(const QString& pictureId, const QIcon& icon) { pictures_.insert(pictureId, icon); }
  QString Picture(int col, int row) const;
  void SetPicture(int col, int row, const QString& pictureId);  // empty: none
  QString Note(int col, int row) const;
  void SetNote(int col, int row, const QString& note);  // " " marks a footnote
  void SetColAlignment(int col, Qt::Alignment alignment);
  Qt::Alignment ColAlignment(int col) const;
  // The font of a column's data cells that have none of their own (the heading keeps the
  // grid's); a default CellFont removes it.
  void SetColFont(int col, const CellFont& font);
  CellFont ColFont(int col) const;

  bool RowHidden(int row) const;
  void SetRowHidden(int row, bool hidden);
  int HiddenRowCount() const { return hiddenRows_; }
  bool ColHidden(int col) const;
  void SetColHidden(int col, bool hidden);

  int RowItemData(int row) const;
  void SetRowItemData(int row, int value);
  // A row switched off is shown but never current: the arrows pass over it and a click on it
  // changes nothing (a blank row that only separates groups).
  bool RowEnabled(int row) const;
  void SetRowEnabled(int row, bool enabled);

  // Sorts rows row..row2 (-1: to the last) by the text of column `col`, stable; every row
  // takes its cells, appearance and item data along. Unread source rows are read first.
  void SortRows(int col, bool ascending, int row = 1, int row2 = -1);
  int SortIndicator(int col) const;
  void SetSortIndicator(int col, int direction);

  // Bytes held by the store (texts, offsets, rows, appearance), for measuring.
  qint64 StoreBytes() const;

  // QAbstractItemModel: model row r is grid row r + 1, model column c is grid column c + 1.
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void rowHiddenChanged(int row, bool hidden);
  void colHiddenChanged(int col, bool hidden);

 private:
  struct CellStyle {
    qint32 fore = kDefaultColor, back = kDefaultColor;
    CellFont font;
    bool hasFont = false;
    QString picture, note;
    bool Empty() const { return fore < 0 && back < 0 && !hasFont && picture.isEmpty() && note.isEmpty(); }
  };
  // One row: all its texts one after another; ends[i] is where cell i + 1's text ends.
  struct Row {
    QString text;
    CellEnds ends;
    int itemData = 0;
    bool hidden = false;
    bool disabled = false;
    bool loaded = false;  // read from the source
    bool pinned = false;  // written into: kept when blocks read are dropped
    // The cells with an appearance of their own, by column; a few at most, so a plain list.
    std::vector<std::pair<int, CellStyle>> styles;
    QString Cell(int col) const;
    void SetCell(int col, const QString& value);
    CellStyle& StyleOf(int col);  // made when the cell has none yet
    bool Empty() const { return text.isEmpty() && itemData == 0 && !hidden && !disabled && styles.empty() && ends.empty(); }
  };
  // The rows' slots: slot i is grid row i + 1, empty for a row that holds nothing. They are
  // kept in chunks made when a row in them first holds something, so a grid bound to a
  // million source rows takes no memory for the rows not read: the view opening over them is
  // not kept waiting while fresh memory is filled.
  class RowSlots {
   public:
    size_t size() const { return size_; }
    void resize(size_t n);
    void clear() { resize(0); }
    Row* get(size_t i) const {
      const std::unique_ptr<Chunk>& c = chunks_[i >> kChunkShift];
      return c ? (*c)[i & kChunkMask].get() : nullptr;
    }
    // The slot itself, its chunk made when missing.
    std::unique_ptr<Row>& slot(size_t i) {
      std::unique_ptr<Chunk>& c = chunks_[i >> kChunkShift];
      if (!c) c = std::make_unique<Chunk>();
      return (*c)[i & kChunkMask];
    }
    std::unique_ptr<Row> take(size_t i) {
      std::unique_ptr<Chunk>& c = chunks_[i >> kChunkShift];
      return c ? std::move((*c)[i & kChunkMask]) : nullptr;
    }
    void put(size_t i, std::unique_ptr<Row> row) {
      if (row || chunks_[i >> kChunkShift]) slot(i) = std::move(row);
    }
    void insert(size_t at, size_t count);  // empty slots before `at`
    void erase(size_t first, size_t last);
    // `f` on each row that holds something from slot `from` on, in order; the chunks never
    // made are passed over whole.
    template <typename F>
    void forEach(F f, size_t from = 0) const;
    qint64 Bytes() const;

   private:
    static constexpr size_t kChunkShift = 10;
    static constexpr size_t kChunkMask = (size_t{1} << kChunkShift) - 1;
    using Chunk = std::array<std::unique_ptr<Row>, size_t{1} << kChunkShift>;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    size_t size_ = 0;
  };
  struct Heading {
    QString text, picture;
    int sortIndicator = 0;
    bool hidden = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    CellFont font;
    bool hasFont = false;
    QFont qfont;  // `font` as drawn, made once
  };

  static QFont QtFont(const CellFont& font);
  // What a view asks of cell `col` of a row found already (nullptr: an empty row).
  QVariant CellData(const Row* r, int col, int role) const;
  const Row* RowAt(int row) const;
  Row* MutableRow(int row);
  const CellStyle* StyleAt(int col, int row) const;
  CellStyle* MutableStyle(int col, int row);
  void TidyStyle(int col, int row);
  Heading& HeadingAt(int col);
  void EnsureLoaded(int row) const;
  void LoadPage(int row) const;
  void ReadSourceRows(const std::vector<int>& gridRows) const;
  void DropOldBlocks() const;
  // Makes the map of grid rows to source rows explicit before rows move.
  void MapSourceRows();
  void Unbind();
  void CellsChanged(int col, int row, int col2, int row2);
  template <typename F>
  void ForBlock(int col, int row, int col2, int row2, F f);

  // rows_ slot r - 1 is grid row r.
  mutable RowSlots rows_;
  QHash<QString, QIcon> pictures_;
  std::vector<Heading> headings_;  // [c - 1] is column c
  int maxCols_ = 0;
  int hiddenRows_ = 0;
  mutable int loadedRows_ = 0;
  RowReader reader_;
  qint64 sourceCount_ = 0;
  int blockRows_ = kBlockRows;
  // srcOf_[r - 1] is the source row of grid row r, -1 for none; empty while grid row r shows
  // source row r - 1.
  std::vector<qint32> srcOf_;
  // While srcOf_ is empty, the source rows taken out, ascending: grid row r shows the r-th
  // source row not among them. Many scattered rows go without mapping every row.
  std::vector<qint32> gone_;
  int rowLimit_ = 0;
  // First grid rows of the blocks read, oldest first; rebuilt after rows move.
  mutable std::deque<int> readBlocks_;
  mutable bool readBlocksStale_ = false;
  mutable bool loading_ = false;
  bool keepAll_ = false;
  quint64 generation_ = 0;  // moves on whenever rows move or the source changes
  int shownRows_ = -1;      // rows views are shown while the rest wait; -1: every row
  int rowsShownAtOnce_ = kRowsShownAtOnce;
};

}  // namespace qv::ui
