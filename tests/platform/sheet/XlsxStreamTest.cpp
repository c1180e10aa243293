// The row-by-row workbook writer: a sheet streamed equals the same sheet built as a model and
// written by WriteXlsx (values, styles, widths, heights, page), read back by our reader; numbers
// are written in their fewest digits; cells out of order are refused; a stream not finished, or a commit that fails, leaves the target as
// it was and nothing beside it.
#include "SheetGuiEnvironment.h"
#include "SheetTestSupport.h"

#include "platform/fs/PendingFile.h"
#include "platform/sheet/Xlsx.h"
#include "platform/sheet/XlsxStream.h"
#include "platform/sql/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::sheet {
namespace {

QStringList FolderEntries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void WriteOld(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// One cell of the sheet both writers make.
struct SampleCell {
  int row, col;
  Value value;
  Style style;
};

// Every kind of value and every part of a style, rows with custom heights, widths, page.
QList<SampleCell> SampleCells() {
  Style head;
  head.font.name = QStringLiteral("Times New Roman");
  head.font.size = 12;
  head.font.bold = true;
  head.borders[size_t(Edge::Bottom)] = {LineStyle::Thin, Color::Auto()};
  Style code;
  code.numberFormat = QStringLiteral("@");
  Style global;
  global.font.color = Color::FromRgb(200, 30, 40);
  Style wrapped;
  wrapped.wrap = true;
  Style dressed;
  dressed.font.italic = true;
  dressed.font.underline = true;
  dressed.font.script = Script::Superscript;
  dressed.fill = Color::Index(6);
  dressed.halign = HAlign::Center;
  dressed.borders[size_t(Edge::Left)] = {LineStyle::Double, Color::Index(3)};
  dressed.borders[size_t(Edge::Top)] = {LineStyle::Dashed, Color::Auto()};
  dressed.borders[size_t(Edge::Right)] = {LineStyle::Medium, Color::FromRgb(0, 0, 255)};
  dressed.numberFormat = QStringLiteral("0.00");
  return {
      {1, 1, Value::Str("Time"), head},
      {1, 2, Value::Str("Area & <Id>"), head},
      {1, 3, Value(), head},  // a formatted blank
      {2, 1, Value::Str("2005"), code},
      {2, 2, Value::Str("002001"), code},
      {2, 3, Value::Str("Marenka\nNorth Coast, a long name that wraps"), wrapped},
      {2, 5, Value::Num(35467.25), Style()},
      {3, 1, Value::Str("2006"), code},
      {3, 3, Value(), global},
      {3, 4, Value::Str("Über café ✓"), global},
      {3, 5, Value::Num(-2.11), dressed},
      {3, 6, Value::Bool(true), Style()},
      {3, 7, Value::Err(QStringLiteral("#N/A")), Style()},
      {5, 9, Value::Str(""), dressed},  // an empty text keeps its format, as a blank
  };
}

TEST(XlsxStream, EqualsTheModelWrittenWhole) {
  QTemporaryDir dir;
  const QString modelPath = dir.filePath("model.xlsx"), streamPath = dir.filePath("stream.xlsx");
  Workbook wb;
  Sheet* ws = wb.AddSheet(QStringLiteral("Data View")).value();
  for (const SampleCell& c : SampleCells()) {
    ws->SetRawValue(c.row, c.col, c.value);
    ws->SetStyle(c.row, c.col, c.style);
  }
  ws->SetRowHeight(2, 38.25);
  ws->SetColumnWidth(1, 6.29);
  ws->SetColumnWidth(3, 40);
  ws->Page().landscape = true;
  ws->Page().fitWidth = 1;
  ws->Page().fitHeight = 0;
  ASSERT_TRUE(WriteXlsx(wb, modelPath).ok());

  XlsxStream stream;
  ASSERT_TRUE(stream.Open(streamPath, QStringLiteral("Data View")).ok());
  // The heading's larger font makes its row taller in the model: the stream is told so.
  ASSERT_TRUE(stream.SetRowHeight(1, ws->RowHeight(1)).ok());
  for (const SampleCell& c : SampleCells()) {
    if (c.row == 2 && c.col == 1) { ASSERT_TRUE(stream.SetRowHeight(2, 38.25).ok()); }
    const Error e = stream.Write(c.row, c.col, c.value, stream.Format(c.style));
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
  }
  EXPECT_EQ(stream.LastRow(), 5);
  stream.SetColumnWidth(1, 6.29);  // widths come after the rows
  stream.SetColumnWidth(3, 40);
  stream.Page() = ws->Page();
  int waited = 0;
  ASSERT_TRUE(stream.Finish([&waited](double) { ++waited; }).ok());
  EXPECT_EQ(FolderEntries(dir), (QStringList{"model.xlsx", "stream.xlsx"}));

  auto model = ReadXlsx(modelPath);
  auto streamed = ReadXlsx(streamPath);
  ASSERT_TRUE(model.ok() && streamed.ok());
  EXPECT_EQ(test::CompareWorkbooks(*model.value(), *streamed.value()), QString());
  const Sheet& s = *streamed.value()->SheetAt(0);
  const Sheet& m = *model.value()->SheetAt(0);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(s.ColumnWidth(c), m.ColumnWidth(c)) << c;
  EXPECT_EQ(s.GetValue(3, 4).text, QString("Über café ✓"));
  EXPECT_EQ(s.StyleAt(2, 1).numberFormat, QString("@"));
  EXPECT_TRUE(s.StyleAt(2, 3).wrap);
  EXPECT_EQ(s.RowHeight(2), 38.25);
  EXPECT_TRUE(s.Page().landscape);
}

// While the file is finished the caller hears how far it has come: nothing before the file is
// assembled, all of it after, never going back. The finishing thread is held at each end until
// the caller has been told.
TEST(XlsxStream, FinishingTellsHowFarTheFileHasCome) {
  QTemporaryDir dir;
  XlsxStream stream;
  ASSERT_TRUE(stream.Open(dir.filePath("far.xlsx"), QStringLiteral("Sheet1")).ok());
  for (int r = 1; r <= 2000; ++r)
    for (int c = 1; c <= 4; ++c)
      ASSERT_TRUE(stream.Write(r, c, c == 2 ? Value::Num(r) : Value::Str(QStringLiteral("row %1").arg(r)), 0).ok());
  std::atomic<int> held{0};
  std::atomic<bool> released{false};
  XlsxStream::SetFinishingHold([&](bool assembled) {
    held.store(assembled ? 2 : 1);
    QElapsedTimer waited;
    waited.start();
    while (!released.load() && waited.elapsed() < 20000) QThread::msleep(2);
    released.store(false);
    held.store(0);
  });
  QList<double> parts;
  QList<double> atHolds;
  const Error e = stream.Finish([&](double part) {
    parts << part;
    const int at = held.load();
    if (at == 0 || (at == 2 && part < 1)) return;
    atHolds << part;
    released.store(true);
  });
  XlsxStream::SetFinishingHold({});
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  ASSERT_FALSE(parts.isEmpty());
  if (parts.first() < 0) GTEST_SKIP() << "the system does not tell what a thread has read";
  EXPECT_EQ(atHolds, (QList<double>{0, 1}));
  EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
  auto read = ReadXlsx(dir.filePath("far.xlsx"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value()->SheetAt(0)->LastUsedRow(), 2000);
}

// The library takes a row only before the next: a cell that goes back, a cell written twice
// and a height after its row's cells are refused, and the stream goes on after.
TEST(XlsxStream, CellsGoForwardOnly) {
  QTemporaryDir dir;
  XlsxStream stream;
  ASSERT_TRUE(stream.Open(dir.filePath("order.xlsx"), QStringLiteral("Sheet1")).ok());
  ASSERT_TRUE(stream.Write(2, 2, Value::Num(1), 0).ok());
  EXPECT_FALSE(stream.Write(2, 2, Value::Num(2), 0).ok());
  EXPECT_FALSE(stream.Write(2, 1, Value::Num(2), 0).ok());
  EXPECT_FALSE(stream.Write(1, 5, Value::Num(2), 0).ok());
  EXPECT_FALSE(stream.SetRowHeight(2, 30).ok());
  EXPECT_FALSE(stream.Write(kMaxRows + 1, 1, Value::Num(2), 0).ok());
  EXPECT_FALSE(stream.Write(3, kMaxCols + 1, Value::Num(2), 0).ok());
  ASSERT_TRUE(stream.SetRowHeight(3, 30).ok());
  ASSERT_TRUE(stream.Write(3, 1, Value::Str("next"), 0).ok());
  ASSERT_TRUE(stream.Finish().ok());
  auto read = ReadXlsx(dir.filePath("order.xlsx"));
  ASSERT_TRUE(read.ok());
  const Sheet& s = *read.value()->SheetAt(0);
  EXPECT_EQ(s.GetValue(2, 2), Value::Num(1));
  EXPECT_EQ(s.GetValue(3, 1), Value::Str("next"));
  EXPECT_EQ(s.RowHeight(3), 30);
  EXPECT_EQ(s.LastUsedRow(), 3);
}

// Each number is written in the fewest digits that read back as it (65.71, not the library's
// 65.70999999999999; 0.30000000000000004, not 0.3, which is another number), never -0, whether
// the row ends at the next row's first cell, at the next row's height or at Finish; the row's
// other cells stay as they were written.
TEST(XlsxStream, WritesEachNumberInItsFewestDigits) {
  const struct {
    int row, col;
    double value;
    const char* text;  // the value's text in the sheet; empty: only its fewest digits checked
  } cases[] = {
      {2, 1, 65.71, "65.71"},
      {2, 2, 0.1 + 0.2, "0.30000000000000004"},
      {2, 4, 99.99, "99.99"},
      {3, 2, -0.0, "0"},
      {3, 3, 13403, "13403"},
      {4, 1, 1.0 / 3, ""},
      {4, 2, 1e-7, ""},
      {4, 3, 2.5e20, ""},
      {4, 4, -1234.567, "-1234.567"},
      {5, 1, 0.07, "0.07"},
      {5, 3, 34.29, "34.29"},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("numbers.xlsx");
  XlsxStream stream;
  ASSERT_TRUE(stream.Open(path, QStringLiteral("Data View")).ok());
  Style fixed;
  fixed.numberFormat = QStringLiteral("0.00");
  ASSERT_TRUE(stream.Write(1, 1, Value::Str("Data Value"), 0).ok());
  for (const auto& c : cases) {
    if (c.row == 4 && c.col == 1) { ASSERT_TRUE(stream.SetRowHeight(4, 20).ok()); }
    ASSERT_TRUE(stream.Write(c.row, c.col, Value::Num(c.value), c.col == 4 ? stream.Format(fixed) : 0).ok());
    if (c.row == 2 && c.col == 2) { ASSERT_TRUE(stream.Write(2, 3, Value::Str("Tesselia <2005>"), 0).ok()); }
  }
  ASSERT_TRUE(stream.Finish().ok());

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml;
  for (const auto& [name, bytes] : test::ZipParts(f.readAll()))
    if (name == "xl/worksheets/sheet1.xml") xml = bytes;
  ASSERT_FALSE(xml.isEmpty());
  for (const auto& c : cases) {
    const QString ref = Address(c.row, c.col, false);
    const QRegularExpression cell(QStringLiteral(R"re(<c r="%1"[^>]*><v>([^<]*)</v></c>)re").arg(ref));
    const QRegularExpressionMatch m = cell.match(QString::fromUtf8(xml));
    ASSERT_TRUE(m.hasMatch()) << ref.toStdString();
    const QString text = m.captured(1);
    if (*c.text) { EXPECT_EQ(text, QString::fromLatin1(c.text)) << ref.toStdString(); }
    EXPECT_NE(text, "-0") << ref.toStdString();
    bool ok = false;
    EXPECT_EQ(text.toDouble(&ok), c.value) << ref.toStdString() << " " << text.toStdString();
    EXPECT_TRUE(ok) << ref.toStdString();
    // No fewer significant digits read back as the same number.
    const QString digits = QString(text).remove(QRegularExpression("[eE].*$")).remove(QRegularExpression("[^0-9]"))
                               .remove(QRegularExpression("^0+"))
                               .remove(QRegularExpression("0+$"));
    for (int n = 1; n < digits.size(); ++n)
      EXPECT_NE(QString::number(c.value, 'g', n).toDouble(), c.value)
          << ref.toStdString() << " " << text.toStdString() << " reads back in " << n << " digits";
  }
  auto read = ReadXlsx(path);
  ASSERT_TRUE(read.ok());
  const Sheet& s = *read.value()->SheetAt(0);
  EXPECT_EQ(s.GetValue(1, 1), Value::Str("Data Value"));
  EXPECT_EQ(s.GetValue(2, 3), Value::Str("Tesselia <2005>"));
  EXPECT_EQ(s.StyleAt(4, 4).numberFormat, QString("0.00"));
  EXPECT_EQ(s.RowHeight(4), 20);
  EXPECT_EQ(s.LastUsedRow(), 5);
}

// A stream given up before Finish (an export stopped part-way), a folder that is not there and
// a commit that fails all leave the target as it stood and nothing beside it.
TEST(XlsxStream, AnUnfinishedStreamLeavesTheTargetAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("view.xlsx");
  WriteOld(path);
  {
    XlsxStream stream;
    ASSERT_TRUE(stream.Open(path, QStringLiteral("Data View")).ok());
    for (int r = 1; r <= 5000; ++r) ASSERT_TRUE(stream.Write(r, 1, Value::Str("row"), 0).ok());
  }
  EXPECT_EQ(Contents(path), QByteArray("old"));
  EXPECT_EQ(FolderEntries(dir), QStringList{"view.xlsx"});
  {
    fs::testing::ScopedCommitFailure refused;
    XlsxStream stream;
    ASSERT_TRUE(stream.Open(path, QStringLiteral("Data View")).ok());
    ASSERT_TRUE(stream.Write(1, 1, Value::Str("row"), 0).ok());
    EXPECT_FALSE(stream.Finish().ok());
    EXPECT_FALSE(stream.Write(2, 1, Value::Str("after"), 0).ok());
  }
  EXPECT_EQ(Contents(path), QByteArray("old"));
  EXPECT_EQ(FolderEntries(dir), QStringList{"view.xlsx"});
  XlsxStream nowhere;
  EXPECT_EQ(nowhere.Open(dir.filePath("missing/view.xlsx"), QStringLiteral("Data View")).code, kErrPathNotFound);
  EXPECT_FALSE(nowhere.Finish().ok());
}

// A stop asked while the file is finished gives the file up, whenever it comes: before the
// assembly begins, while the library assembles it (once the caller has heard part of it done),
// or after it is assembled but before it takes the target's place. The target stays as it was,
// nothing is left beside it, and the caller hears that it was stopped.
TEST(XlsxStream, AStopWhileFinishingLeavesTheTargetAsItWas) {
  enum class StopAt { BeforeAssembly, WhileAssembling, AfterAssembly };
  const struct {
    const char* name;
    StopAt at;
    int rows;
  } cases[] = {
      {"before the assembly", StopAt::BeforeAssembly, 50},
      {"while assembling", StopAt::WhileAssembling, 60000},
      {"after the assembly", StopAt::AfterAssembly, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("view.xlsx");
    WriteOld(path);
    XlsxStream stream;
    ASSERT_TRUE(stream.Open(path, QStringLiteral("Data View")).ok());
    for (int r = 1; r <= c.rows; ++r)
      for (int col = 1; col <= 4; ++col)
        ASSERT_TRUE(stream.Write(r, col, Value::Str(QStringLiteral("row %1 column %2").arg(r).arg(col)), 0).ok());
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    XlsxStream::SetFinishingHold([&](bool assembled) {
      // The one case the assembly may end in before the caller has heard of it: stopped here.
      if (assembled && c.at != StopAt::BeforeAssembly) stop.store(true);
      if (assembled || c.at != StopAt::BeforeAssembly) return;
      // Held until the caller has asked whether to stop, and heard yes.
      stop.store(true);
      QElapsedTimer waited;
      waited.start();
      while (!released.load() && waited.elapsed() < 20000) QThread::msleep(2);
    });
    std::atomic<bool> heard{false};
    const Error e = stream.Finish(
        [&](double part) {
          if (c.at == StopAt::WhileAssembling && part > 0) stop.store(true);
          if (heard.load()) released.store(true);
        },
        [&] {
          heard.store(stop.load());
          return heard.load();
        });
    XlsxStream::SetFinishingHold({});
    EXPECT_EQ(e.code, sql::ErrorCode::Cancelled) << e.description.toStdString();
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(FolderEntries(dir), QStringList{"view.xlsx"});
  }
}

// A stop cuts off the writer's own file alone: another thread that holds a file of the same
// name open (a reader of the pending file, as the start-up's check whether a writer still holds
// it) keeps reaching its file through its descriptor after the stop.
TEST(XlsxStream, AStopLeavesAnotherThreadsFileOfTheSameNameAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("view.xlsx");
  WriteOld(path);
  XlsxStream stream;
  ASSERT_TRUE(stream.Open(path, QStringLiteral("Data View")).ok());
  for (int r = 1; r <= 50; ++r) ASSERT_TRUE(stream.Write(r, 1, Value::Str(QStringLiteral("row %1").arg(r)), 0).ok());
  const QStringList pending = QDir(dir.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(pending.size(), 1);
  const QByteArray pendingPath = QFile::encodeName(dir.filePath(pending.first()));
  int theirs = -1;
  std::thread([&] { theirs = ::open(pendingPath.constData(), O_RDONLY | O_CLOEXEC); }).join();
  ASSERT_GE(theirs, 0);
  struct stat opened {};
  ASSERT_EQ(::fstat(theirs, &opened), 0);

  // Stopped before the assembly, held there until the caller has heard the stop.
  std::atomic<bool> stop{false};
  std::atomic<bool> released{false};
  XlsxStream::SetFinishingHold([&](bool assembled) {
    if (assembled) return;
    stop.store(true);
    QElapsedTimer waited;
    waited.start();
    while (!released.load() && waited.elapsed() < 20000) QThread::msleep(2);
  });
  std::atomic<bool> heard{false};
  const Error e = stream.Finish([&](double) { released.store(heard.load()); },
                               [&] {
                                 heard.store(stop.load());
                                 return heard.load();
                               });
  XlsxStream::SetFinishingHold({});
  EXPECT_EQ(e.code, sql::ErrorCode::Cancelled) << e.description.toStdString();
  EXPECT_EQ(Contents(path), QByteArray("old"));
  EXPECT_EQ(FolderEntries(dir), QStringList{"view.xlsx"});

  struct stat now {};
  ASSERT_EQ(::fstat(theirs, &now), 0);
  EXPECT_TRUE(S_ISREG(now.st_mode));
  EXPECT_EQ(now.st_dev, opened.st_dev);
  EXPECT_EQ(now.st_ino, opened.st_ino);
  char byte = 0;
  EXPECT_EQ(::pread(theirs, &byte, 1, 0), 0) << std::strerror(errno);
  ::close(theirs);
}

}  // namespace
}  // namespace qv::sheet
