// The .xlsx writer over libxlsxwriter.
#include "platform/sheet/Formula.h"
#include "platform/sheet/Xlsx.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/LxwStyle.h"

namespace qv::sheet {

namespace {

// Width and height in pixels of a PNG as the library sizes it (pixels scaled by 96 / dpi).
bool PngNaturalSize(const QByteArray& png, double* w, double* h) {
  if (png.size() < 24 || !png.startsWith("\x89PNG")) return false;
  auto be32 = [&](int at) {
    return (quint32(uchar(png[at])) << 24) | (quint32(uchar(png[at + 1])) << 16) | (quint32(uchar(png[at + 2])) << 8) |
           quint32(uchar(png[at + 3]));
  };
  double px = be32(16), py = be32(20);
  double dx = 96, dy = 96;
  const int phys = int(png.indexOf("pHYs"));
  if (phys > 0 && phys + 13 <= png.size() && uchar(png[phys + 12]) == 1) {
    const double xd = be32(phys + 4) * 0.0254, yd = be32(phys + 8) * 0.0254;
    if (xd > 0) dx = xd;
    if (yd > 0) dy = yd;
  }
  *w = px * 96.0 / dx;
  *h = py * 96.0 / dy;
  return true;
}

uint8_t LxwChartType(const Chart& c) {
  const int g = int(c.grouping);
  switch (c.type) {
    case ChartType::Column: return uint8_t(LXW_CHART_COLUMN + g);
    case ChartType::Bar: return uint8_t(LXW_CHART_BAR + g);
    case ChartType::Line: return uint8_t(LXW_CHART_LINE + g);
    case ChartType::Area: return uint8_t(LXW_CHART_AREA + g);
    case ChartType::Pie: return LXW_CHART_PIE;
    case ChartType::Doughnut: return LXW_CHART_DOUGHNUT;
    case ChartType::Scatter:
      if (!c.lines) return LXW_CHART_SCATTER;
      return c.markers ? LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS : LXW_CHART_SCATTER_STRAIGHT;
    case ChartType::Radar: return c.markers ? LXW_CHART_RADAR_WITH_MARKERS : LXW_CHART_RADAR;
  }
  return LXW_CHART_COLUMN;
}

QString XmlText(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&apos;")); }

QString PlainXmlText(QString text) {
  text.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&apos;"), QLatin1String("'"));
  return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Categories of several levels as the spreadsheet writes them: the reference with a cache of
// every level, innermost first.
QString MultiLevelCategories(const QString& ref, const QList<QStringList>& levels) {
  const qsizetype points = levels.isEmpty() ? 0 : levels.last().size();
  QString xml = QStringLiteral("<c:cat><c:multiLvlStrRef><c:f>") + XmlText(ref) +
                QStringLiteral("</c:f><c:multiLvlStrCache><c:ptCount val=\"%1\"/>").arg(points);
  for (qsizetype level = levels.size() - 1; level >= 0; --level) {
    xml += QStringLiteral("<c:lvl>");
    const QStringList& labels = levels[level];
    for (qsizetype i = 0; i < labels.size(); ++i)
      if (!labels[i].isEmpty())
        xml += QStringLiteral("<c:pt idx=\"%1\"><c:v>").arg(i) + XmlText(labels[i]) + QStringLiteral("</c:v></c:pt>");
    xml += QStringLiteral("</c:lvl>");
  }
  return xml + QStringLiteral("</c:multiLvlStrCache></c:multiLvlStrRef></c:cat>");
}

// A series' values as the spreadsheet caches them: a point for every value, none for a gap.
// (The library caches a blank cell that has a format as 0, which a reader drawing from the cache
// would show as a false zero.)
QString ValueCache(const QString& tag, const QString& ref, const QVector<double>& values) {
  QString xml = QStringLiteral("<c:%1><c:numRef><c:f>").arg(tag) + XmlText(ref) +
                QStringLiteral("</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"%1\"/>")
                    .arg(values.size());
  for (qsizetype i = 0; i < values.size(); ++i)
    if (std::isfinite(values[i]))
      xml += QStringLiteral("<c:pt idx=\"%1\"><c:v>").arg(i) +
             QString::number(values[i], 'g', QLocale::FloatingPointShortest) + QStringLiteral("</c:v></c:pt>");
  return xml + QStringLiteral("</c:numCache></c:numRef></c:%1>").arg(tag);
}

// What the chart parts must hold beyond what the library writes, by reference.
struct ChartCaches {
  QHash<QString, QList<QStringList>> categoryLevels;  // categories of several levels
  QHash<QString, QVector<double>> values;             // values with their gaps
  bool isEmpty() const { return categoryLevels.isEmpty() && values.isEmpty(); }
};

// Rewrites the parts of the written file that `wants` names: `rewrite` is given each one's name
// and bytes, and returns the new bytes, or a null array for a part it leaves as it is. `what`
// names the rewritten content in an error.
//
// The file is written anew beside itself and renamed over it: the parts left as they are copied
// still compressed, the rewritten ones compressed at zlib's default level, as the library
// compresses. Replacing parts in place would have libzip compress them at its best level, which
// took about three times as long as the library's whole write for a calculation log.
//
// `stopped` (when given) is asked before each part and while the new file is zipped; once it
// answers true the rewrite is given up with nothing left beside the file.
qv::Error RewriteParts(const QString& file, const QString& what, const std::function<bool(const QString& name)>& wants,
                       const std::function<QByteArray(const QString& name, const QByteArray& data)>& rewrite,
                       const std::function<bool()>& stopped) {
  int code = 0;
  zip_t* in = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
  if (!in) return qv::Error(qv::kErrPathFileAccess, QStringLiteral("cannot reopen %1 to write its %2").arg(file, what));
  const QString rewritten = file + QStringLiteral(".parts");
  zip_t* out = nullptr;
  std::list<QByteArray> parts;  // the library reads them when the new archive is closed
  const auto fail = [&](const QString& why) {
    if (out) zip_discard(out);
    zip_discard(in);
    QFile::remove(rewritten);
    return qv::Error(qv::kErrPathFileAccess, why);
  };
  const zip_int64_t entries = zip_get_num_entries(in, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    if (stopped && stopped()) return fail(QStringLiteral("rewriting the %1 of %2 was stopped").arg(what, file));
    const char* rawName = zip_get_name(in, zip_uint64_t(i), 0);
    if (!rawName) return fail(QStringLiteral("cannot read back the parts of %1").arg(file));
    const QString name = QString::fromUtf8(rawName);
    QByteArray changed;
    if (wants(name)) {
      zip_stat_t st;
      zip_stat_init(&st);
      zip_file_t* f = zip_stat_index(in, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(in, zip_uint64_t(i), 0) : nullptr;
      QByteArray data(qsizetype(f ? st.size : 0), Qt::Uninitialized);
      const bool read = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
      if (f) zip_fclose(f);
      if (!read) return fail(QStringLiteral("cannot read back %1 of %2").arg(name, file));
      changed = rewrite(name, data);
    }
    if (changed.isNull() && !out) continue;  // nothing rewritten yet: the parts so far are copied when something is
    if (!out) {
      out = zip_open(QFile::encodeName(rewritten).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
      if (!out) return fail(QStringLiteral("cannot write the %1 of %2").arg(what, file));
      if (stopped) {
        // Asked as the parts are deflated, where a large sheet's time goes.
        const auto asked = [](zip_t*, void* ask) { return (*static_cast<const std::function<bool()>*>(ask))() ? 1 : 0; };
        zip_register_cancel_callback_with_state(out, asked, nullptr, const_cast<std::function<bool()>*>(&stopped));
      }
      for (zip_int64_t k = 0; k < i; ++k) {
        zip_source_t* copy = zip_source_zip(out, in, zip_uint64_t(k), 0, 0, -1);
        if (!copy || zip_file_add(out, zip_get_name(in, zip_uint64_t(k), 0), copy, ZIP_FL_ENC_UTF_8) < 0) {
          if (copy) zip_source_free(copy);
          return fail(QStringLiteral("cannot write the %1 of %2").arg(what, file));
        }
      }
    }
    zip_source_t* src = nullptr;
    const bool rewrote = !changed.isNull();
    if (!rewrote) {
      src = zip_source_zip(out, in, zip_uint64_t(i), 0, 0, -1);  // the whole part, copied compressed
    } else {
      parts.push_back(std::move(changed));
      src = zip_source_buffer(out, parts.back().constData(), zip_uint64_t(parts.back().size()), 0);
    }
    const zip_int64_t added = src ? zip_file_add(out, rawName, src, ZIP_FL_ENC_UTF_8) : -1;
    if (added < 0) {
      if (src) zip_source_free(src);
      return fail(QStringLiteral("cannot write the %1 of %2").arg(what, name));
    }
    if (rewrote && zip_set_file_compression(out, zip_uint64_t(added), ZIP_CM_DEFLATE, 6) < 0)
      return fail(QStringLiteral("cannot write the %1 of %2").arg(what, name));
  }
  if (!out) {
    zip_discard(in);
    return {};
  }
  if (zip_close(out) != 0) {
    const QString why = QString::fromUtf8(zip_strerror(out));
    return fail(QStringLiteral("writing the %1 of %2 failed: %3").arg(what, file, why));
  }
  out = nullptr;
  zip_discard(in);
  // The pending file was made with the permissions the target is to keep.
  if (!QFile::setPermissions(rewritten, QFile::permissions(file)) ||
      std::rename(QFile::encodeName(rewritten).constData(), QFile::encodeName(file).constData()) != 0) {
    QFile::remove(rewritten);
    return qv::Error(qv::kErrPathFileAccess, QStringLiteral("writing the %1 of %2 failed").arg(what, file));
  }
  return {};
}

// The library writes a categories range of several columns as a plain reference without a
// cache, which a reader takes for one level at best, and caches blank values as 0. Each such
// reference is rewritten in the chart parts of the written file: categories of several levels,
// and values with gaps where the cells are empty.
qv::Error RewriteChartCaches(const QString& file, const ChartCaches& caches, const std::function<bool()>& stopped) {
  static const QRegularExpression ref(
      QStringLiteral("<c:(cat|val|yVal)><c:(numRef|strRef)><c:f>([^<]*)</c:f>.*?</c:\\2></c:\\1>"),
      QRegularExpression::DotMatchesEverythingOption);
  const auto charts = [](const QString& name) {
    return name.startsWith(QLatin1String("xl/charts/chart")) && name.endsWith(QLatin1String(".xml"));
  };
  return RewriteParts(file, QStringLiteral("charts"), charts, [&](const QString&, const QByteArray& data) {
    const QString xml = QString::fromUtf8(data);
    bool changed = false;
    QString out;
    qsizetype from = 0;
    for (auto it = ref.globalMatch(xml); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString f = PlainXmlText(m.captured(3));
      QString replacement;
      if (m.captured(1) == QLatin1String("cat")) {
        const auto found = caches.categoryLevels.constFind(f);
        if (found == caches.categoryLevels.constEnd()) continue;
        replacement = MultiLevelCategories(found.key(), found.value());
      } else {
        const auto found = caches.values.constFind(f);
        if (found == caches.values.constEnd() || m.captured(2) != QLatin1String("numRef")) continue;
        replacement = ValueCache(m.captured(1), found.key(), found.value());
      }
      out += xml.mid(from, m.capturedStart() - from) + replacement;
      from = m.capturedEnd();
      changed = true;
    }
    return changed ? (out + xml.mid(from)).toUtf8() : QByteArray();
  }, stopped);
}

// Puts the texts of `numbers` (worksheet number, from 1, to cell reference to text) in place of
// the library's in the worksheet parts of the written file.
qv::Error RewriteNumberTexts(const QString& file, const QHash<int, QHash<QByteArray, QByteArray>>& numbers,
                             const std::function<bool()>& stopped) {
  static const QRegularExpression part(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
  const auto sheetNumber = [](const QString& name) {
    const QRegularExpressionMatch m = part.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  };
  const auto wants = [&](const QString& name) { return numbers.contains(sheetNumber(name)); };
  return RewriteParts(file, QStringLiteral("numbers"), wants, [&](const QString& name, const QByteArray& data) {
    return ReplaceNumberTexts(data, *numbers.constFind(sheetNumber(name)));
  }, stopped);
}

// The library's workbook with what it points at until it is closed: held by the writer, and by
// an assembly left to end on its own thread after a stop, whichever ends last.
struct LxwHeld {
  lxw_workbook* book = nullptr;
  std::list<QByteArray> strings;
  std::list<QByteArray> images;
  std::list<lxw_chart_font> fonts;
  int fd = -1;  // the pending file, opened for the library to reach it by its descriptor
  LxwHeld() = default;
  LxwHeld(const LxwHeld&) = delete;
  LxwHeld& operator=(const LxwHeld&) = delete;
  ~LxwHeld() {
    if (book) lxw_workbook_free(book);  // a write that failed before its file was made
    if (fd >= 0) ::close(fd);
  }
};

class Writer {
 public:
  // What a view of the workbook may change while the file is written elsewhere is taken here.
  Writer(const Workbook& wb, std::function<bool()> stopped)
      : wb_(wb), activeSheet_(wb.ActiveSheetIndex()), stopped_(std::move(stopped)) {
    for (int i = 0; i < wb.SheetCount(); ++i) activeCells_.push_back(wb.SheetAt(i)->ActiveCell());
  }

  qv::Error Write(const QString& target) {
    target_ = target;
    const QFileInfo info(target);
    QDir dir = info.absoluteDir();
    if (!dir.exists())
      return qv::Error(qv::kErrPathNotFound, QStringLiteral("folder does not exist: %1").arg(dir.path()));
    // The library writes the pending file by name; the target is replaced only when it is whole.
    fs::PendingFile pending(target);
    if (qv::Error e = pending.Create(); !e.ok()) return e;
    if (Stopped()) return StopError();
    QByteArray tmpName = QFile::encodeName(pending.Path());
    if (stopped_) {
      // An assembly given up after a stop runs on into the file it opened; reached through our
      // descriptor, that file is the pending one even once its name is gone, and the library
      // never makes a new file of that name.
      held_->fd = ::open(tmpName.constData(), O_WRONLY | O_CLOEXEC);
      if (held_->fd >= 0) tmpName = "/proc/self/fd/" + QByteArray::number(held_->fd);
    }
    lxw_workbook_options opt{};
    opt.constant_memory = 0;
    held_->book = workbook_new_opt(tmpName.constData(), &opt);
    book_ = held_->book;
    if (!book_) return qv::Error(qv::kErrPathFileAccess, QStringLiteral("cannot create %1").arg(pending.Path()));
    if (qv::Error e = WriteSheets(); !e.ok()) return e;
    const std::optional<lxw_error> rc = Close();
    if (!rc) return StopError();
    if (*rc != LXW_NO_ERROR)
      return qv::Error(qv::kErrPathFileAccess,
                       QStringLiteral("writing %1 failed: %2").arg(target, QString::fromUtf8(lxw_strerror(*rc))));
    const std::function<bool()> stopped = stopped_ ? std::function<bool()>([this] { return Stopped(); }) : nullptr;
    if (!caches_.isEmpty())
      if (qv::Error c = RewriteChartCaches(pending.Path(), caches_, stopped); !c.ok())
        return stopAnswered_ ? StopError() : c;
    if (!numbers_.isEmpty())
      if (qv::Error c = RewriteNumberTexts(pending.Path(), numbers_, stopped); !c.ok())
        return stopAnswered_ ? StopError() : c;
    // A stop asked while the file was finished wins over the file.
    if (Stopped()) return StopError();
    return pending.Commit();
  }

 private:
  // Asks the caller whether to stop, until it has answered true once.
  bool Stopped() {
    if (!stopAnswered_ && stopped_ && stopped_()) stopAnswered_ = true;
    return stopAnswered_;
  }
  qv::Error StopError() const {
    return qv::Error(qv::kErrCancelled, QStringLiteral("writing %1 was stopped").arg(target_));
  }

  // The library assembles and zips the file: without a stop to ask, here; with one, on a thread
  // of its own while this one asks. Empty once stopped: the assembly is left to end by itself,
  // holding what it needs.
  std::optional<lxw_error> Close() {
    lxw_workbook* book = std::exchange(held_->book, nullptr);
    book_ = nullptr;
    if (!stopped_) return workbook_close(book);
    if (Stopped()) {
      lxw_workbook_free(book);
      return std::nullopt;
    }
    std::promise<lxw_error> promise;
    std::future<lxw_error> closed = promise.get_future();
    std::thread([book, held = held_, promise = std::move(promise)]() mutable {
      promise.set_value(workbook_close(book));
      held.reset();  // its memory let go here, by the thread that used it last
    }).detach();
    while (closed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      if (Stopped()) return std::nullopt;
    return closed.get();
  }

  // A workbook, sheet or cell the library refuses to write.
  static qv::Error Fail(const QString& why) { return qv::Error(qv::kErrApplication, why); }

  const char* Keep(const QString& s) {
    held_->strings.push_back(s.toUtf8());
    return held_->strings.back().constData();
  }
  // For calls that copy the text at once (cell strings and formulas): no allocation kept.
  const char* Scratch(const QString& s) {
    scratch_ = s.toUtf8();
    return scratch_.constData();
  }

  lxw_format* FontFormat(const Font& f, lxw_format* fmt) {
    SetLxwFont(fmt, f, wb_.Colors(), [this](const QString& s) { return Keep(s); });
    return fmt;
  }

  lxw_format* StyleFormat(int id) {
    auto it = formats_.find(id);
    if (it != formats_.end()) return it.value();
    const Style& s = wb_.StyleById(id);
    lxw_format* fmt = workbook_add_format(book_);
    SetLxwStyle(fmt, s, wb_.Colors(), [this](const QString& text) { return Keep(text); });
    formats_.insert(id, fmt);
    return fmt;
  }

  lxw_format* RunFormat(const Font& f) {
    auto it = runFormats_.find(f);
    if (it != runFormats_.end()) return it.value();
    lxw_format* fmt = FontFormat(f, workbook_add_format(book_));
    runFormats_.insert(f, fmt);
    return fmt;
  }

  qv::Error WriteSheets() {
    // Palette overrides travel in a document property; the cells carry resolved RGB.
    QStringList overrides;
    for (int i = 1; i <= 56; ++i)
      if (wb_.Colors().IsOverridden(i))
        overrides << QStringLiteral("%1=%2").arg(i).arg(wb_.Colors().Get(i) & 0xffffff, 6, 16, QChar('0'));
    if (!overrides.isEmpty()) workbook_set_custom_property_string(book_, "QuorvelPalette", Keep(overrides.join(';')));
    if (wb_.SheetCount() == 0) return Fail(QStringLiteral("a workbook needs at least one sheet"));

    // Sheets first (chart series refer to sheets by name), then cells and objects.
    std::vector<lxw_worksheet*> ws(size_t(wb_.SheetCount()), nullptr);
    std::vector<lxw_chartsheet*> cs(size_t(wb_.SheetCount()), nullptr);
    for (int i = 0; i < wb_.SheetCount(); ++i) {
      const Sheet* s = wb_.SheetAt(i);
      if (s->IsChartSheet())
        cs[size_t(i)] = workbook_add_chartsheet(book_, Keep(s->Name()));
      else
        ws[size_t(i)] = workbook_add_worksheet(book_, Keep(s->Name()));
      if (!ws[size_t(i)] && !cs[size_t(i)]) return Fail(QStringLiteral("cannot add sheet \"%1\"").arg(s->Name()));
    }
    int worksheet = 0;  // the library numbers worksheet parts from 1, chart sheets apart
    for (int i = 0; i < wb_.SheetCount(); ++i) {
      if (Stopped()) return StopError();
      const Sheet* s = wb_.SheetAt(i);
      if (cs[size_t(i)]) {
        if (s->Charts().isEmpty()) return Fail(QStringLiteral("chart sheet \"%1\" has no chart").arg(s->Name()));
        lxw_chart* chart = MakeChart(s->Charts().front());
        if (!chart || chart_sheet_set(cs[size_t(i)], chart) != LXW_NO_ERROR)
          return Fail(QStringLiteral("cannot write the chart of \"%1\"").arg(s->Name()));
        if (i == activeSheet_) chartsheet_activate(cs[size_t(i)]);
        PageSetupChart(cs[size_t(i)], s->Page());
        continue;
      }
      if (qv::Error e = WriteWorksheet(*s, ws[size_t(i)], activeCells_[size_t(i)], ++worksheet); !e.ok()) return e;
      if (i == activeSheet_) worksheet_activate(ws[size_t(i)]);
    }
    return {};
  }

  static lxw_error chart_sheet_set(lxw_chartsheet* cs, lxw_chart* chart) { return chartsheet_set_chart(cs, chart); }

  void PageSetupChart(lxw_chartsheet* cs, const PageSetup& p) {
    if (p.landscape) chartsheet_set_landscape(cs);
    if (!p.header.isEmpty()) chartsheet_set_header(cs, Keep(p.header.left(255)));
    if (!p.footer.isEmpty()) chartsheet_set_footer(cs, Keep(p.footer.left(255)));
  }

  qv::Error WriteWorksheet(const Sheet& s, lxw_worksheet* w, const CellRef& a, int number) {
    worksheet_set_default_row(w, Sheet::kDefaultRowHeight, LXW_FALSE);
    for (auto it = s.ColumnWidths().begin(); it != s.ColumnWidths().end(); ++it)
      worksheet_set_column(w, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
    // Custom heights, and automatic ones that differ from the default, so that every program
    // shows the rows as we computed them.
    QMap<int, double> rows = s.TallRows();
    for (auto it = s.RowHeights().begin(); it != s.RowHeights().end(); ++it) rows.insert(it.key(), it.value());
    for (auto it = rows.begin(); it != rows.end(); ++it)
      worksheet_set_row(w, lxw_row_t(it.key() - 1), it.value(), nullptr);

    for (const Range& m : s.Merges()) {
      const Cell* first = s.Find(m.row1, m.col1);
      worksheet_merge_range(w, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                            lxw_col_t(m.col2 - 1), "", StyleFormat(first ? first->style : 0));
    }

    int row = 0;
    for (const auto& [key, cell] : s.Cells()) {
      // A stop is asked before each row: a large sheet's cells are a good part of its write.
      if (Sheet::KeyRow(key) != row) {
        row = Sheet::KeyRow(key);
        if (Stopped()) return StopError();
      }
      const lxw_row_t r = lxw_row_t(Sheet::KeyRow(key) - 1);
      const lxw_col_t c = lxw_col_t(Sheet::KeyCol(key) - 1);
      lxw_format* fmt = StyleFormat(cell.style);
      lxw_error rc = LXW_NO_ERROR;
      const Value& v = cell.value;
      if (cell.HasFormula()) {
        const QByteArray f = FileFormula(cell.formula).toUtf8();
        switch (v.kind) {
          case Value::Kind::Number: rc = worksheet_write_formula_num(w, r, c, f.constData(), fmt, v.number); break;
          case Value::Kind::Boolean:
            rc = worksheet_write_formula_str(w, r, c, f.constData(), fmt, v.number != 0 ? "TRUE" : "FALSE");
            break;
          case Value::Kind::Text:
          case Value::Kind::Error:
            rc = worksheet_write_formula_str(w, r, c, f.constData(), fmt, Scratch(v.text));
            break;
          case Value::Kind::Empty: rc = worksheet_write_formula_num(w, r, c, f.constData(), fmt, 0); break;
        }
      } else {
        switch (v.kind) {
          case Value::Kind::Number: rc = worksheet_write_number(w, r, c, v.number, fmt); break;
          case Value::Kind::Boolean: rc = worksheet_write_boolean(w, r, c, v.number != 0, fmt); break;
          case Value::Kind::Text:
          case Value::Kind::Error: rc = WriteText(w, r, c, cell, fmt); break;
          case Value::Kind::Empty:
            if (cell.style != 0) rc = worksheet_write_blank(w, r, c, fmt);
            break;
        }
      }
      if (v.kind == Value::Kind::Number)
        if (QByteArray text = ShortNumberText(v.number); !text.isEmpty())
          numbers_[number].insert(Address(int(r) + 1, int(c) + 1, false).toLatin1(), text);
      if (rc != LXW_NO_ERROR)
        return Fail(QStringLiteral("cannot write %1!%2: %3")
                        .arg(s.Name(), Address(int(r) + 1, int(c) + 1, false), QString::fromUtf8(lxw_strerror(rc))));
      if (!cell.comment.isEmpty()) {
        lxw_comment_options co{};
        co.author = const_cast<char*>("");
        worksheet_write_comment_opt(w, r, c, Keep(cell.comment), &co);
      }
    }

    for (const Picture& p : s.Pictures()) {
      double nw = 0, nh = 0;
      if (!PngNaturalSize(p.png, &nw, &nh) || nw <= 0 || nh <= 0) continue;
      lxw_image_options io{};
      io.x_offset = int32_t(std::lround(p.xOffset * 4.0 / 3.0));
      io.y_offset = int32_t(std::lround(p.yOffset * 4.0 / 3.0));
      io.x_scale = p.width * 4.0 / 3.0 / nw;
      io.y_scale = p.height * 4.0 / 3.0 / nh;
      held_->images.push_back(p.png);
      const QByteArray& bytes = held_->images.back();
      const lxw_error rc = worksheet_insert_image_buffer_opt(w, lxw_row_t(p.row - 1), lxw_col_t(p.col - 1),
                                                             reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                             size_t(bytes.size()), &io);
      if (rc != LXW_NO_ERROR) return Fail(QStringLiteral("cannot insert %1").arg(p.name));
    }
    for (const Chart& c : s.Charts()) {
      lxw_chart* chart = MakeChart(c);
      if (!chart) return Fail(QStringLiteral("cannot write a chart of \"%1\"").arg(s.Name()));
      lxw_chart_options co{};
      co.x_offset = int32_t(std::lround(c.xOffset * 4.0 / 3.0));
      co.y_offset = int32_t(std::lround(c.yOffset * 4.0 / 3.0));
      co.x_scale = c.width * 4.0 / 3.0 / 480.0;
      co.y_scale = c.height * 4.0 / 3.0 / 288.0;
      if (worksheet_insert_chart_opt(w, lxw_row_t(c.row - 1), lxw_col_t(c.col - 1), chart, &co) != LXW_NO_ERROR)
        return Fail(QStringLiteral("cannot insert a chart into \"%1\"").arg(s.Name()));
    }

    const PageSetup& p = s.Page();
    if (p.landscape) worksheet_set_landscape(w);
    if (p.fitWidth > 0 || p.fitHeight > 0) worksheet_fit_to_pages(w, uint16_t(p.fitWidth), uint16_t(p.fitHeight));
    worksheet_set_margins(w, p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
    if (!p.header.isEmpty()) worksheet_set_header(w, Keep(p.header.left(255)));
    if (!p.footer.isEmpty()) worksheet_set_footer(w, Keep(p.footer.left(255)));
    if (a.IsValid())
      worksheet_set_selection(w, lxw_row_t(a.row - 1), lxw_col_t(a.col - 1), lxw_row_t(a.row - 1),
                              lxw_col_t(a.col - 1));
    return {};
  }

  lxw_error WriteText(lxw_worksheet* w, lxw_row_t r, lxw_col_t c, const Cell& cell, lxw_format* fmt) {
    const QString& text = cell.value.text;
    // The library refuses a rich string of one fragment: such a cell is plain text.
    if (cell.runs.size() < 2) return worksheet_write_string(w, r, c, Scratch(text), fmt);
    std::vector<lxw_rich_string_tuple> tuples(size_t(cell.runs.size()));
    std::vector<lxw_rich_string_tuple*> ptrs;
    for (qsizetype i = 0; i < cell.runs.size(); ++i) {
      const TextRun& run = cell.runs[i];
      tuples[size_t(i)].format = RunFormat(run.font);
      tuples[size_t(i)].string = const_cast<char*>(Keep(text.mid(run.start, run.length)));
      ptrs.push_back(&tuples[size_t(i)]);
    }
    ptrs.push_back(nullptr);
    return worksheet_write_rich_string(w, r, c, ptrs.data(), fmt);
  }

  lxw_chart_font* ChartFont(const Font& f) {
    held_->fonts.push_back(lxw_chart_font{});
    lxw_chart_font& cf = held_->fonts.back();
    cf.name = const_cast<char*>(Keep(f.name));
    cf.size = f.size;
    cf.bold = f.bold;
    cf.italic = f.italic;
    if (!f.color.IsAuto()) cf.color = LxwColor(wb_.ResolveColor(f.color, 0));
    return &cf;
  }

  lxw_chart* MakeChart(const Chart& c) {
    lxw_chart* chart = workbook_add_chart(book_, LxwChartType(c));
    if (!chart) return nullptr;
    for (const ChartSeries& s : c.series) {
      lxw_chart_series* ser = chart_add_series(chart, s.categoriesRef.isEmpty() ? nullptr : Keep("=" + s.categoriesRef),
                                               Keep("=" + s.valuesRef));
      if (!ser) return nullptr;
      if (s.categoryLevels.size() > 1) caches_.categoryLevels.insert(s.categoriesRef, s.categoryLevels);
      if (!s.values.isEmpty()) caches_.values.insert(s.valuesRef, s.values);
      if (!s.nameRef.isEmpty())
        chart_series_set_name(ser, Keep("=" + s.nameRef));
      else if (!s.name.isEmpty())
        chart_series_set_name(ser, Keep(s.name));
      // The library's line series have no markers unless asked for "automatic" ones.
      if (c.type == ChartType::Line || c.type == ChartType::Radar)
        chart_series_set_marker_type(ser, c.markers ? LXW_CHART_MARKER_AUTOMATIC : LXW_CHART_MARKER_NONE);
    }
    // The library has no chart-wide font: every text element gets the chart's font.
    if (!c.title.isEmpty()) {
      chart_title_set_name(chart, Keep(c.title));
      Font title = c.font;
      if (c.titleSize > 0) title.size = c.titleSize;
      chart_title_set_name_font(chart, ChartFont(title));
    } else if (c.series.size() > 1 || (c.type != ChartType::Pie && c.type != ChartType::Doughnut)) {
      chart_title_off(chart);
    }
    if (c.type != ChartType::Pie && c.type != ChartType::Doughnut) {
      if (!c.categoryTitle.isEmpty()) chart_axis_set_name(chart->x_axis, Keep(c.categoryTitle));
      if (!c.valueTitle.isEmpty()) chart_axis_set_name(chart->y_axis, Keep(c.valueTitle));
      chart_axis_set_name_font(chart->x_axis, ChartFont(c.font));
      chart_axis_set_name_font(chart->y_axis, ChartFont(c.font));
      chart_axis_set_num_font(chart->x_axis, ChartFont(c.font));
      chart_axis_set_num_font(chart->y_axis, ChartFont(c.font));
      // The value axis shows the values' own format (digit grouping) in every program, with the
      // decimals its ticks need: spreadsheets that do not follow a linked format are given it
      // outright. The ticks may come as close as a tenth of the values' span. A bar chart's value
      // axis is its horizontal one, which the library calls x; a percent chart keeps per cent.
      const QString format = ChartValuesFormat(wb_, c);
      const double step = ChartTickStep(wb_, c, 10);
      lxw_chart_axis* values = c.type == ChartType::Bar ? chart->x_axis : chart->y_axis;
      if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0 && step > 0 &&
          c.grouping != ChartGrouping::PercentStacked)
        chart_axis_set_num_format(values, Keep(AxisTickFormat(format, step)));
    }
    static const uint8_t legend[] = {LXW_CHART_LEGEND_NONE, LXW_CHART_LEGEND_RIGHT, LXW_CHART_LEGEND_LEFT,
                                     LXW_CHART_LEGEND_TOP, LXW_CHART_LEGEND_BOTTOM};
    chart_legend_set_position(chart, legend[int(c.legend)]);
    if (c.legend != LegendPosition::None) chart_legend_set_font(chart, ChartFont(c.font));
    return chart;
  }

  const Workbook& wb_;
  int activeSheet_;
  std::vector<CellRef> activeCells_;
  std::function<bool()> stopped_;
  bool stopAnswered_ = false;
  QString target_;
  std::shared_ptr<LxwHeld> held_ = std::make_shared<LxwHeld>();
  lxw_workbook* book_ = nullptr;  // held_'s, while this writer fills it
  QHash<int, lxw_format*> formats_;
  QHash<Font, lxw_format*> runFormats_;
  QByteArray scratch_;
  ChartCaches caches_;
  QHash<int, QHash<QByteArray, QByteArray>> numbers_;  // see RewriteNumberTexts
};

}  // namespace

qv::Error WriteXlsx(const Workbook& wb, const QString& path, const std::function<bool()>& stopped) {
  wb.EnsureCalculated();
  Writer w(wb, stopped);
  return w.Write(path);
}

std::function<qv::Error()> PrepareXlsxWrite(const Workbook& wb, const QString& path, std::function<bool()> stopped) {
  auto w = std::make_shared<Writer>(wb, std::move(stopped));
  return [w, path] { return w->Write(path); };
}

}  // namespace qv::sheet
