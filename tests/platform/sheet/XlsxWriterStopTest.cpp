// A workbook save that is stopped: the writer asks before each row of cells and while the file
// is assembled, ends at the first yes without asking again, and leaves the target and its folder
// as they were; a save not stopped asks before every row and writes the whole sheet.
#include "SheetGuiEnvironment.h"
#include "SheetTestSupport.h"

#include "platform/sheet/Workbook.h"
#include "platform/sheet/Xlsx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::sheet {
namespace {

constexpr int kRows = 8000;

QStringList Entries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A large sheet of codes, names and values with decimals (whose texts the writer puts in after
// the library's assembly), a heading in bold.
std::unique_ptr<Workbook> LargeBook() {
  auto wb = std::make_unique<Workbook>();
  Sheet* s = wb->AddSheet(QStringLiteral("Data")).value();
  Style head;
  head.font.bold = true;
  for (int c = 1; c <= 4; ++c) s->SetStyle(1, c, head);
  s->SetValue(1, 1, QStringLiteral("Code"));
  s->SetValue(1, 2, QStringLiteral("Area"));
  s->SetValue(1, 3, QStringLiteral("Value"));
  s->SetValue(1, 4, QStringLiteral("Share"));
  for (int r = 2; r <= kRows; ++r) {
    s->SetValue(r, 1, QStringLiteral("A%1").arg(r, 6, 10, QLatin1Char('0')));
    s->SetValue(r, 2, QStringLiteral("Area number %1").arg(r));
    s->SetValue(r, 3, r * 0.1);
    s->SetValue(r, 4, 1.0 / r);
  }
  return wb;
}

TEST(XlsxWriterStop, AStoppedSaveEndsWhereItWasStopped) {
  const std::unique_ptr<Workbook> wb = LargeBook();
  // Which ask answers yes. The save asks once before it writes anything, once before the sheet,
  // then before each of the sheet's rows, once before the library assembles the file, then while
  // it assembles it and once more before the file takes the target's place.
  const struct {
    const char* name;
    int stopAt;
  } cases[] = {
      {"before anything is written", 1},
      {"part-way through the rows", kRows / 4},
      {"at the last row", kRows + 2},
      {"before the assembly", kRows + 3},
      {"while assembling, or just after", kRows + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Table.xlsx"));
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    wb->SetPath(QString());
    int asked = 0;
    const qv::Error e = wb->SaveAs(path, [&] { return ++asked >= c.stopAt; });
    EXPECT_EQ(e.code, qv::kErrCancelled) << e.description.toStdString();
    // Nothing asked after the yes: no row after it was written.
    EXPECT_EQ(asked, c.stopAt);
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("Table.xlsx")});
    EXPECT_TRUE(wb->Path().isEmpty());
  }

  // Not stopped: asked before every row at least, and the whole sheet written.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Table.xlsx"));
  int asked = 0;
  const qv::Error e = wb->SaveAs(path, [&] {
    ++asked;
    return false;
  });
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  EXPECT_GT(asked, kRows);
  EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("Table.xlsx")});
  auto back = Workbook::Open(path);
  ASSERT_TRUE(back.ok()) << back.error().description.toStdString();
  const Sheet* s = back.value()->SheetAt(0);
  EXPECT_EQ(s->LastUsedRow(), kRows);
  EXPECT_EQ(s->DisplayText(kRows, 1), QStringLiteral("A%1").arg(kRows, 6, 10, QLatin1Char('0')));
  EXPECT_EQ(s->GetValue(kRows, 3).number, kRows * 0.1);
}

}  // namespace
}  // namespace qv::sheet
