// The about box's log workbook for the sample database, and for an empty log and Null fields.
#include <gtest/gtest.h>

#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"
#include "shell/LogWorkbook.h"
#include "FavouriteFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList Texts(const sheet::Workbook& wb) {
  QStringList rows;
  const sheet::Sheet* s = wb.SheetAt(0);
  for (int r = 1; r <= s->LastUsedRow(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 5; ++c) cells << s->DisplayText(r, c);
    rows << cells.join('|');
  }
  return rows;
}

}  // namespace

TEST(LogWorkbook, ListsTheLogRowsOfTheSampleDatabase) {
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  FillLanguageArray();
  ReadTranslateFile();
  PrefsRef().sFontName = "Arial";
  SettingsRef().sDefaultFont = "Courier New";
  f.OpenSample("Logs.mdb",
               "INSERT INTO Template_Log (TemplateFileName, Action, TimeStamp, User) "
               "VALUES ('O''Brien.xlsx', NULL, NULL, '  ann  ');");
  sheet::Workbook db;
  const Error e = FillLogWorkbook(cnQuorSel(), 1, db);
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  EXPECT_EQ(Texts(db),
            (QStringList{"|File name|Action|Date and time|User", "1|Sample.mdb|Created|2026-01-15 09:30:00|qvbuild",
                         "2|Sample.mdb|Data updated|2026-03-02 14:05:00|qvbuild"}));
  const sheet::Sheet* s = db.SheetAt(0);
  EXPECT_TRUE(s->StyleAt(1, 2).font.bold);
  EXPECT_EQ(s->StyleAt(2, 2).font.name, QString("Courier New"));
  EXPECT_EQ(s->StyleAt(2, 1).halign, sheet::HAlign::Left);
  EXPECT_TRUE(s->GetValue(2, 4).IsText());

  sheet::Workbook templates;
  ASSERT_TRUE(FillLogWorkbook(cnQuorSel(), 0, templates).ok());
  EXPECT_EQ(Texts(templates),
            (QStringList{"|File name|Action|Date and time|User",
                         "1|Sample_Template.xlsx|Imported|2026-01-15 09:12:00|qvbuild", "2|O'Brien.xlsx|||ann"}));
}

#include <QApplication>

#include "platform/responder/Responder.h"

// A missing template gives its message and nothing else; with the template the workbook is
// saved in the temporary folder and previewed.
TEST(LogWorkbook, ExportNeedsItsTemplate) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  FillLanguageArray();
  ReadTranslateFile();
  f.OpenSample();
  const QString blank = App().sAppPath + "/Bin/Template/Blank.xlsx";
  fs::RemoveFile(blank);
  {
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    EXPECT_FALSE(ExportLogWorkbook(cnQuorSel(), 1, nullptr));
    EXPECT_EQ(answers.ShownKeys(), QStringList{"011"});
    EXPECT_EQ(FavouriteFixture::FilesIn(App().sTempPath), QStringList());
  }
  sheet::Workbook empty;
  (void)empty.AddSheet();
  ASSERT_TRUE(empty.SaveAs(blank).ok());
  responder::ScopedResponder answers;
  answers.Queue("frmPrint", 1);
  EXPECT_TRUE(ExportLogWorkbook(cnQuorSel(), 1, nullptr));
  EXPECT_EQ(answers.ShownKeys(), QStringList{"frmPrint"});
  EXPECT_EQ(FavouriteFixture::FilesIn(App().sTempPath), QStringList{"Template.xlsx"});
  auto saved = sheet::Workbook::Open(App().sTempPath + "/Template.xlsx").value();
  ASSERT_TRUE(saved);
  EXPECT_EQ(Texts(*saved).size(), 3);
}

#include <QProcess>
#include <QTemporaryDir>

#include "platform/sheet/SheetTestSupport.h"

// The uneven database's template log, saved as the export saves it and read back by
// LibreOffice: the rows sqlite3 lists, numbered, with Greek, Cyrillic and Arabic text whole, the
// time stamp as text (no apostrophe, blanks trimmed) and Null fields as empty cells.
TEST(LogWorkbook, TheUnevenTemplateLogReadsBackWholeInLibreOffice) {
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  FillLanguageArray();
  ReadTranslateFile();
  const QString database = f.OpenDatabaseCopy("Uneven.mdb", "UnevenLogs.mdb");
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  QProcess sqlite;
  sqlite.start("sqlite3", {"-separator", "|", database,
                           "SELECT ifnull(TemplateFileName, ''), ifnull(Action, ''), trim(ifnull(TimeStamp, '')), "
                           "trim(ifnull(User, '')) FROM Template_Log ORDER BY TemplateID"});
  ASSERT_TRUE(sqlite.waitForFinished(30000));
  const QStringList rows = QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(rows.size(), 2);  // the generator's rows in several scripts and the row of Nulls
  QStringList expected{"|" + QStringList{GetString("FileName"), GetString("Action"), GetString("LOG_DATE_TIME"),
                                         GetString("User")}.join('|')};
  for (int i = 0; i < rows.size(); ++i) expected << QString::number(i + 1) + "|" + rows.at(i);

  sheet::Workbook wb;
  ASSERT_TRUE(FillLogWorkbook(cnQuorSel(), 0, wb).ok());
  QTemporaryDir out;
  const QString file = out.path() + "/Template.xlsx";
  ASSERT_TRUE(wb.SaveAs(file).ok());
  ASSERT_EQ(sheet::test::RunLibreOffice(file, out.path(), "csv:Text - txt - csv (StarCalc):124,34,76", false),
            QString());
  QStringList read;
  for (const QStringList& cells : sheet::test::ReadCsv(out.path() + "/Template.csv")) read << cells.join('|');
  EXPECT_EQ(read, expected);
}
