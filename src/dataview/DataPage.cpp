#include "dataview/DataPage.h"

#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <utility>

#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Quote.h"
#include "platform/sql/ResultWindow.h"
#include "platform/sql/RowView.h"
#include "ui/Captions.h"

namespace qv::dataview {

namespace {

using Type = sql::RowView::Type;

// The columns of the block statement: the result row's own.
enum BlockColumn {
  bRowid,
  bTimePeriodNId,
  bAreaNId,
  bIUSNId,
  bValue,
  bSourceNId,
  bFootnoteNId,
  bRowNId,
};

// A block of the result: its identifiers and values only. The texts they show are looked up
// once per period, area, series and source (GridTexts keeps them), so a block takes no lock
// of the attached databases unless it meets an element not seen before.
const QString kBlockSql = QStringLiteral(
    "SELECT W.rowid, W.{0}, W.{1}, W.{2}, W.{3}, W.{4}, W.{5}, W.{6} FROM {W} AS W"
    " WHERE W.rowid BETWEEN ?1 AND ?2 ORDER BY W.rowid");

// The texts of one element by its NId. A series has a row per source in the selection; the one
// of the first source gives its texts. A table that repeats a NId gives its first row.
const QString kPeriodTextsSql =
    QStringLiteral("SELECT TimePeriod FROM _SelTimePeriod WHERE TimePeriodNId = ?1 LIMIT 1");
const QString kAreaTextsSql =
    QStringLiteral("SELECT AreaID, AreaName, AreaGID FROM _SelArea WHERE AreaNId = ?1 LIMIT 1");
const QString kSeriesTextsSql = QStringLiteral(
    "SELECT [Indicator], [Unit], [Subpop], IndicatorGId, UnitGID, SubpopGId FROM _SelIUSNId WHERE IUSNId = ?1"
    " ORDER BY SourceNId, RowNId LIMIT 1");
const QString kSourceTextsSql = QStringLiteral("SELECT [Source] FROM Source WHERE SourceNId = ?1 LIMIT 1");

bool IsGlobal(QStringView gid) { return gid.startsWith(QLatin1Char('-')); }

// Texts written one after another into a buffer that keeps its room from use to use.
class TextBuffer {
 public:
  void Clear() { used_ = 0; }
  qsizetype Size() const { return used_; }
  QStringView View(qsizetype from, qsizetype to) const { return QStringView(buffer_.constData() + from, to - from); }

  void Append(QStringView text) {
    std::copy(text.begin(), text.end(), Room(text.size()));
    used_ += text.size();
  }
  void AppendLatin1(const char* text, qsizetype size) {
    QChar* out = Room(size);
    for (qsizetype i = 0; i < size; ++i) out[i] = QLatin1Char(text[i]);
    used_ += size;
  }
  void AppendNumber(qint64 n) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    AppendLatin1(digits, r.ptr - digits);
  }
  // A column's value as its text, as a QVariant of it would give it; a caption that needs
  // converting (NUL characters, blanks at either end) goes through SetCaption.
  void AppendColumn(const sql::RowView& row, int column, bool caption) {
    const qsizetype start = used_;
    switch (row.TypeOf(column)) {
      case Type::Null: break;
      case Type::Integer: AppendNumber(row.Int64(column)); break;
      case Type::Float: Append(row.Value(column).toString()); break;
      case Type::Text:
      case Type::Blob: AppendUtf8(row.Utf8(column)); break;
    }
    if (caption && used_ > start) {
      const QStringView text = View(start, used_);
      if (text.contains(QChar(0)) || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')) {
        const QString converted = SetCaption(text.toString(), nullptr, true);
        used_ = start;
        Append(converted);
      }
    }
  }

 private:
  QChar* Room(qsizetype chars) {
    if (buffer_.size() < used_ + chars) buffer_.resize(qMax<qsizetype>(2 * buffer_.size(), used_ + chars + 256));
    return buffer_.data() + used_;
  }
  // UTF-8 as QString::fromUtf8 reads it (a leading byte order mark dropped, bad bytes replaced).
  void AppendUtf8(QByteArrayView bytes) {
    // UTF-8 never takes fewer bytes than UTF-16 takes characters.
    QChar* out = Room(bytes.size());
    qsizetype i = 0;
    for (; i < bytes.size() && static_cast<uchar>(bytes[i]) < 0x80; ++i) out[i] = QLatin1Char(bytes[i]);
    if (i == bytes.size()) {
      used_ += i;
      return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    used_ = utf8.appendToBuffer(out, bytes) - buffer_.constData();
  }

  QString buffer_;
  qsizetype used_ = 0;
};

// What a row shows of one of its elements (period, area, series, source): its texts and the
// kinds of it that are global (bit 0 area, 1 indicator, 2 unit, 3 subgroup).
struct Element {
  qint64 nid = 0;
  QString text;
  std::array<quint32, 4> ends{};
  int global = 0;
  QStringView Cell(int i) const {
    const quint32 start = i == 0 ? 0 : ends[static_cast<size_t>(i - 1)];
    return QStringView(text.constData() + start, ends[static_cast<size_t>(i)] - start);
  }
};

struct ElementKind {
  int key;                     // the NId column of the block
  const QString* sql;          // the lookup of its texts
  int cells;                   // texts shown
  std::array<int, 4> columns;  // ... from these columns of the lookup
  std::array<bool, 4> captions;
  std::array<std::pair<int, int>, 3> globals;  // (lookup column, bit) of the GIds that mark it global
};

const ElementKind kTimePeriod{bTimePeriodNId, &kPeriodTextsSql, 1, {0}, {}, {}};
const ElementKind kArea{bAreaNId, &kAreaTextsSql, 2, {0, 1}, {false, true}, {{{2, 1}}}};
const ElementKind kSeries{bIUSNId,      &kSeriesTextsSql,          4,
                          {0, 1, 2, 3}, {true, true, true, false}, {{{3, 2}, {4, 4}, {5, 8}}}};
const ElementKind kSourceKind{bSourceNId, &kSourceTextsSql, 1, {0}, {}, {}};

// The elements the rows show, each looked up and built the first time a row shows it: the rows
// of a result repeat their periods, areas, series and sources a great deal.
class Elements {
 public:
  explicit Elements(const ElementKind& kind) : kind_(kind) {}

  // The element of the row whose NId column (read once) is `key`.
  const Element& Of(const sql::RowView& row, const sql::RowView::Number& key, sql::ResultWindow& window,
                    TextBuffer& scratch) {
    if (key.type != Type::Integer) {
      // A NId that is no whole number is looked up as it stands; it is not kept.
      if (!LookUp(row.Value(kind_.key), window, scratch, odd_)) failed_ = true;
      return odd_;
    }
    const qint64 nid = key.whole;
    if (last_ && last_->nid == nid) return *last_;
    auto it = seen_.find(nid);
    if (it == seen_.end()) {
      Element made;
      if (!LookUp(nid, window, scratch, made)) {
        // A lookup that failed is tried again by the next read.
        failed_ = true;
        odd_ = std::move(made);
        return odd_;
      }
      made.nid = nid;
      it = seen_.emplace(nid, std::move(made));
    }
    last_ = &*it;
    return *last_;
  }
  int KeyColumn() const { return kind_.key; }
  qsizetype Size() const { return seen_.size(); }
  // True once a lookup failed since the last call (the window's LastError says why).
  bool TakeFailed() { return std::exchange(failed_, false); }
  void Clear() {
    seen_.clear();
    last_ = nullptr;
  }

 private:
  // The element's texts, empty when no row has its NId; false when the lookup failed.
  bool LookUp(const QVariant& nid, sql::ResultWindow& window, TextBuffer& scratch, Element& e) const {
    e = Element();
    return window.ReadThrough(*kind_.sql, nid,
                              [&](const sql::Statement& st) { Build(sql::RowView(st), scratch, e); }) >= 0;
  }
  void Build(const sql::RowView& row, TextBuffer& scratch, Element& e) const {
    scratch.Clear();
    for (int i = 0; i < kind_.cells; ++i) {
      scratch.AppendColumn(row, kind_.columns[static_cast<size_t>(i)], kind_.captions[static_cast<size_t>(i)]);
      e.ends[static_cast<size_t>(i)] = static_cast<quint32>(scratch.Size());
    }
    e.text = scratch.View(0, scratch.Size()).toString();
    e.global = 0;
    for (const auto& [column, bit] : kind_.globals)
      if (bit && IsGlobalAt(row, column)) e.global |= bit;
  }
  static bool IsGlobalAt(const sql::RowView& row, int column) {
    switch (row.TypeOf(column)) {
      case Type::Null: return false;
      case Type::Text:
      case Type::Blob: return row.Utf8(column).startsWith('-');
      default: return IsGlobal(row.Value(column).toString());
    }
  }

  const ElementKind& kind_;
  QHash<qint64, Element> seen_;
  const Element* last_ = nullptr;
  Element odd_;
  bool failed_ = false;
};

}  // namespace

struct GridTexts::Kept {
  Elements periods{kTimePeriod}, areas{kArea}, series{kSeries}, sources{kSourceKind};
  // The language the captions were converted for.
  int localeId = 0;
  bool unicode = false;

  // Ready for a read: what was built for another language goes, and so does everything once
  // far more elements are kept than a screen's rows could need.
  void Prepare() {
    constexpr qsizetype kMostKept = 100000;
    const AppState& a = App();
    if (a.lLocaleID != localeId || a.bIsWindowsNT != unicode ||
        periods.Size() + areas.Size() + series.Size() + sources.Size() > kMostKept) {
      periods.Clear();
      areas.Clear();
      series.Clear();
      sources.Clear();
      localeId = a.lLocaleID;
      unicode = a.bIsWindowsNT;
    }
  }
  // True once a lookup failed since the last call.
  bool TakeFailed() {
    bool any = false;
    for (Elements* kind : {&periods, &areas, &series, &sources}) any = kind->TakeFailed() || any;
    return any;
  }
};

GridTexts::GridTexts() : kept_(std::make_unique<Kept>()) {}
GridTexts::~GridTexts() = default;

namespace {

// Builds one row's twelve texts after another in a buffer kept from row to row, then hands
// the row over as the grid keeps it: one text and where each cell ends.
class RowBuilder {
 public:
  RowBuilder(sql::ResultWindow& window, GridTexts::Kept& elements)
      : window_(window), elements_(elements), locale_(), sysNumFormat_(PrefsRef().iSysNumFormat) {
    elements_.Prepare();
  }

  // The row from the block statement's current row; nullptr builds the row of a result row
  // that was not there (every column Null).
  ui::DataGridModel::SourceRows::PackedRow Build(const sql::RowView* row) {
    static const Element none;
    row_ = row;
    buffer_.Clear();
    cell_ = 0;
    // Each column of the row read once.
    for (int c = bTimePeriodNId; c <= bRowNId; ++c)
      columns_[static_cast<size_t>(c)] = row ? row->NumberOf(c) : sql::RowView::Number();
    auto element = [&](Elements& kind) -> const Element& {
      return row ? kind.Of(*row, columns_[static_cast<size_t>(kind.KeyColumn())], window_, scratch_) : none;
    };
    const Element& period = element(elements_.periods);
    const Element& area = element(elements_.areas);
    const Element& series = element(elements_.series);
    const Element& source = element(elements_.sources);
    Cell(period.Cell(0));
    Cell(area.Cell(0));
    Cell(area.Cell(1));
    Cell(series.Cell(0));
    Value();
    Cell(series.Cell(1));
    Cell(series.Cell(2));
    Cell(source.Cell(0));
    Cell(series.Cell(3));
    Id(bSourceNId, "0");
    Id(bRowNId, "0");
    Id(bFootnoteNId, "-1");
    global_ = area.global | series.global;
    ui::DataGridModel::SourceRows::PackedRow out;
    int cells = kDataGridColumns;
    // Trailing empty cells take no room.
    while (cells > 0 &&
           ends_[static_cast<size_t>(cells - 1)] == (cells == 1 ? 0 : ends_[static_cast<size_t>(cells - 2)]))
      --cells;
    if (cells > 0) {
      out.text = buffer_.View(0, ends_[static_cast<size_t>(cells - 1)]).toString();
      out.ends.append(ends_.data(), cells);
    }
    return out;
  }

  // True once a lookup of a text failed since the last call; its texts were left empty.
  bool TakeLookupFailed() { return elements_.TakeFailed(); }

  // After Build: the kinds of element of the row that are global (bit 0 area, 1 indicator,
  // 2 unit, 3 subgroup) and whether it carries a footnote.
  int GlobalKinds() const { return global_; }
  bool HasFootnote() const {
    const QStringView f = buffer_.View(ends_[colFootNID - 2], ends_[colFootNID - 1]).trimmed();
    return !f.isEmpty() && f != QLatin1String("-1") && f != QLatin1String("0");
  }

 private:
  const sql::RowView::Number& Column(int column) const { return columns_[static_cast<size_t>(column)]; }
  void EndCell() { ends_[static_cast<size_t>(cell_++)] = static_cast<quint32>(buffer_.Size()); }
  void Cell(QStringView text) {
    buffer_.Append(text);
    EndCell();
  }

  void Value() {
    const sql::RowView::Number& v = Column(bValue);
    switch (v.type) {
      case Type::Null: break;
      case Type::Float:
        if (!sysNumFormat_) {
          if (v.real != 0 && std::isfinite(v.real)) {
            char text[32];
            buffer_.AppendLatin1(text, sql::vb::CStrBytes(v.real, text));
          } else {
            buffer_.Append(sql::vb::CStr(v.real));
          }
          break;
        }
        [[fallthrough]];
      default: buffer_.Append(GetNumberFormat(row_->Value(bValue), sysNumFormat_, locale_));
    }
    EndCell();
  }

  void Id(int column, const char* nullText) {
    const sql::RowView::Number& v = Column(column);
    switch (v.type) {
      case Type::Null: buffer_.AppendLatin1(nullText, static_cast<qsizetype>(qstrlen(nullText))); break;
      case Type::Integer: buffer_.AppendNumber(v.whole); break;
      default: buffer_.AppendNumber(row_->Value(column).toLongLong());
    }
    EndCell();
  }

  const sql::RowView* row_ = nullptr;
  std::array<sql::RowView::Number, bRowNId + 1> columns_{};
  sql::ResultWindow& window_;
  GridTexts::Kept& elements_;
  TextBuffer buffer_, scratch_;
  int cell_ = 0;
  int global_ = 0;
  std::array<quint32, kDataGridColumns> ends_{};
  const QLocale locale_;
  const bool sysNumFormat_;
};

// Rows `first` to `first + count - 1` of the result, each handed to `take` with its position
// in the run (from 0); rows the result did not give (or a read that failed) are built empty.
// False after an error.
template <typename Take>
bool ReadRun(sql::ResultWindow& window, const QString& sql, RowBuilder& builder, qint64 first, int count, Take take) {
  int next = 0;
  const int got = window.ReadRowsThrough(sql, first, count, [&](const sql::Statement& st) {
    const sql::RowView row(st);
    const qint64 at = row.Int64(bRowid) - 1 - first;
    if (at < next || at >= count) return;
    for (; next < at; ++next) take(next, builder.Build(nullptr));
    take(next++, builder.Build(&row));
  });
  for (; next < count; ++next) take(next, builder.Build(nullptr));
  const bool lookupsDone = !builder.TakeLookupFailed();
  return lookupsDone && got >= 0;
}

}  // namespace

DataPageResult ReadDataPage(sql::ResultWindow& window, qint64 first, int count) {
  DataPageResult page;
  if (!window.IsOpen() || first < 0 || count <= 0 || first >= window.RowCount()) return page;
  count = static_cast<int>(qMin<qint64>(count, window.RowCount() - first));
  page.rows.reserve(count);
  GridTexts texts;
  RowBuilder builder(window, texts.kept());
  const bool ok =
      ReadRun(window, kBlockSql, builder, first, count, [&](int at, ui::DataGridModel::SourceRows::PackedRow&& packed) {
        QStringList cells(kDataGridColumns);
        for (qsizetype c = 0; c < packed.ends.size(); ++c) {
          const quint32 start = c == 0 ? 0 : packed.ends[c - 1];
          cells[c] = packed.text.mid(start, packed.ends[c] - start);
        }
        page.rows.append(std::move(cells));
        for (int kind = 0; kind < 4; ++kind)
          if (builder.GlobalKinds() & (1 << kind)) page.globalRows[static_cast<size_t>(kind)].append(at);
      });
  if (!ok) return {};
  return page;
}

ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, const std::vector<qint64>& rows,
                                           const GridLooks& looks) {
  GridTexts texts;
  return ReadGridRows(window, texts, rows, looks);
}

ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, GridTexts& texts, const std::vector<qint64>& rows,
                                           const GridLooks& looks) {
  ui::DataGridModel::SourceRows out;
  if (rows.empty() || !window.IsOpen()) return out;
  static const int kGlobalColumns[4] = {colAreaName, colIndicator, colUnit, colSubpop};
  RowBuilder builder(window, texts.kept());
  out.packed.reserve(rows.size());
  for (size_t i = 0; i < rows.size();) {
    size_t n = 1;
    while (i + n < rows.size() && rows[i + n] == rows[i] + static_cast<qint64>(n)) ++n;
    const int base = static_cast<int>(out.packed.size());
    ReadRun(window, kBlockSql, builder, rows[i], static_cast<int>(n),
            [&](int at, ui::DataGridModel::SourceRows::PackedRow&& packed) {
              const int r = base + at;
              out.packed.push_back(std::move(packed));
              if (looks.globalColor)
                for (int kind = 0; kind < 4; ++kind)
                  if (builder.GlobalKinds() & (1 << kind))
                    out.looks.push_back({r, kGlobalColumns[kind], looks.color, {}});
              if (looks.footnotes && builder.HasFootnote())
                out.looks.push_back({r, colDatavalue, ui::kDefaultColor, QStringLiteral(" ")});
            });
    i += n;
  }
  return out;
}

}  // namespace qv::dataview
