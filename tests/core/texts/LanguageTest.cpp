// Language list, loading of the current language's texts and lookup by key.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/texts/LangFixture.h"
#include "platform/registry/Registry.h"
#include "platform/sql/Error.h"
#include "support/AppFixture.h"
#include "support/StateTest.h"

namespace qv {
namespace {

const QString kEllipsis = QString(QChar(0x2026));

class LanguageTest : public qv::test::StateTest {
 protected:
  static void SetUpTestSuite() { fixture = new test::AppFixture; }
  static void TearDownTestSuite() { delete fixture; }

  void SetUp() override {
    StateTest::SetUp();
    ASSERT_TRUE(fx.ok());
    folder = fx.path(QString("Languages%1").arg(++run));
    QDir().mkpath(folder);
    ASSERT_TRUE(registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path",
                                           QString(folder).replace('/', '\\'))
                    .ok());
    SettingsRef().sEnglishColumn = "English [en]";
    const QList<QVariantList> rows = {
        {"Comm_Back", "Back", "Retour", "QV"},
        {"COMM_BACK", "second row", "deuxième", "QV"},
        {"Comm_Open", "Open" + kEllipsis, "Ouvrir" + kEllipsis + kEllipsis, "QV"},
        {"Comm_Mid", "a" + kEllipsis + "b", "a" + kEllipsis + "b", "QV"},
        {"Comm_Null", QVariant(), QVariant(), "QV"},
        {"Comm_Other", "other product", "autre produit", "XX"},
    };
    ASSERT_TRUE(test::MakeLanguageDb(folder + "/QV_French [fr].mdb", "French fr", "French [fr]", 1, 1036,
                                     {"English en", "French fr"}, rows));
    QList<QVariantList> english;
    for (const QVariantList& r : rows) english << QVariantList{r[0], r[1], r[3]};
    ASSERT_TRUE(test::MakeLanguageDb(folder + "/QV_English [en].mdb", "English en", "English [en]", 0, 1033,
                                     {"English en"}, english));
  }
  void TearDown() override { ResetApp(); }

  void Load(const QString& language) {
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
  }

  static inline test::AppFixture* fixture = nullptr;
  static inline int run = 0;
  test::AppFixture& fx = *fixture;
  QString folder;
};

TEST_F(LanguageTest, ListsLanguageFilesByTheirNames) {
  for (const char* name : {"qv_lower [lo].mdb", "QV_Upper [up].MDB", "QV_Extra [ex]_old.mdb", "QV_Dup [du]_2.mdb",
                           "QV_Dup [du].mdb", "notes.txt", "XQV_No [no].mdb"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  FillLanguageArray();
  QStringList listed;
  for (const PairRow& r : App().vLanguageFiles) listed << r[0] + "=" + r[1];
  EXPECT_EQ(listed,
            QStringList({"QV_Dup [du].mdb=Dup [du]", "QV_Dup [du]_2.mdb=Dup [du]", "QV_English [en].mdb=English [en]",
                         "QV_Extra [ex]_old.mdb=Extra [ex]", "QV_French [fr].mdb=French [fr]",
                         "qv_lower [lo].mdb=lower [lo]", "QV_Upper [up].MDB=Upper [up].MDB"}));

  EXPECT_EQ(GetLanguageFilePath("QUOR", "dup [DU]"), folder + "/QV_Dup [du].mdb");  // the first one wins
  EXPECT_EQ(GetLanguageFilePath("QUOR", "Extra [ex]"), folder + "/QV_Extra [ex]_old.mdb");
  EXPECT_EQ(GetLanguageFilePath("QUOR", "Upper [up]"), "");   // its code kept the extension
  EXPECT_EQ(GetLanguageFilePath("quor", "French [fr]"), "");  // only the product code "QUOR"
  EXPECT_EQ(GetLanguageFilePath("QUOR", "German [de]"), "");
}

TEST_F(LanguageTest, AnEmptyOrMissingFolderKeepsThePreviousList) {
  FillLanguageArray();
  ASSERT_EQ(App().vLanguageFiles.size(), 2);
  QDir(folder).removeRecursively();
  FillLanguageArray();
  EXPECT_EQ(App().vLanguageFiles.size(), 2);
}

// Without the registry value, or with one naming a folder that is gone (the program moved), the
// application's Lang folder serves.
TEST_F(LanguageTest, WithoutTheRegistryFolderTheApplicationsLangFolderServes) {
  App().sAppPath = fx.path("elsewhere");
  QDir().mkpath(fx.path("elsewhere/Lang"));
  QFile::copy(folder + "/QV_French [fr].mdb", fx.path("elsewhere/Lang/QV_French [fr].mdb"));
  for (const QString& value : {QString(), fx.path("gone/Lang").replace('/', '\\')}) {
    SCOPED_TRACE(value.toStdString());
    ASSERT_TRUE(
        registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", value).ok());
    App().vLanguageFiles.clear();
    Load("French [fr]");
    EXPECT_EQ(GetString("Comm_Back"), "Retour");
  }
}

TEST_F(LanguageTest, LoadsTheLanguageColumnWithTheEnglishOneBesideIt) {
  Load("French [fr]");
  EXPECT_EQ(App().sLanguageColumn, "French fr");
  EXPECT_EQ(App().iFontCharset, 1);
  EXPECT_EQ(App().lLocaleID, 1036);
  ASSERT_TRUE(App().recStrings);
  EXPECT_EQ(App().recStrings->rows.FieldNames(), QStringList({"VariableName", "French fr", "ModuleID", "English en"}));

  Load("English [en]");
  EXPECT_EQ(App().sLanguageColumn, "English en");
  EXPECT_EQ(App().lLocaleID, 1033);
  EXPECT_EQ(App().recStrings->rows.FieldCount(), 3);
}

TEST_F(LanguageTest, LooksUpWithoutCaseAndMendsEllipses) {
  Load("French [fr]");
  EXPECT_EQ(GetString("comm_back"), "Retour");  // the first of the rows that match without case
  EXPECT_EQ(GetString("COMM_BACK"), "Retour");
  EXPECT_EQ(GetString("Comm_Open"), "Ouvrir......");
  EXPECT_EQ(GetString("Comm_Mid"), "a" + kEllipsis + "b");  // only a text ending in one is mended
  EXPECT_EQ(GetString("Comm_Null"), "");
  EXPECT_EQ(GetString("Comm_Other"), "");  // another product's row is not loaded
  EXPECT_EQ(GetString("no such key"), "");
  EXPECT_EQ(GetString(""), "");
}

TEST_F(LanguageTest, ChangingTheLanguageReloadsAtOnce) {
  Load("French [fr]");
  EXPECT_EQ(GetString("Comm_Back"), "Retour");
  Load("English [en]");
  EXPECT_EQ(GetString("Comm_Back"), "Back");
}

TEST_F(LanguageTest, ACodeWithoutLangMasterRowFallsBackToEnglish) {
  ASSERT_TRUE(test::MakeLanguageDb(folder + "/QV_Klingon [tlh].mdb", "", "", 0, 0, {"English en"},
                                   {{"Comm_Back", "Back", "QV"}}));
  App().iFontCharset = 7;
  Load("Klingon [tlh]");
  EXPECT_EQ(App().sLanguageColumn, "English en");
  EXPECT_EQ(App().iFontCharset, 0);
  EXPECT_EQ(App().lLocaleID, 1033);
  EXPECT_EQ(GetString("Comm_Back"), "Back");
}

// A language whose texts cannot be loaded would leave every caption and menu blank, the way to
// the preferences included: English (ENG_LNG) takes its place, and the user is told in words.
TEST_F(LanguageTest, AFailedLoadGivesWayToEnglishAndSaysSo) {
  Load("French [fr]");
  ASSERT_EQ(GetString("Comm_Back"), "Retour");
  // A non-English file without the English column cannot be loaded.
  ASSERT_TRUE(test::MakeLanguageDb(folder + "/QV_German [de].mdb", "German de", "German [de]", 0, 1031, {"German de"},
                                   {{"Comm_Back", "Zurück", "QV"}}));
  QList<ErrorRecord> errors;
  BindErrorSink([&errors](const ErrorRecord& e) { errors << e; });
  struct Case {
    QString language;
    int reports;  // the failure itself (when there was a file to fail), then the words for the user
  } cases[] = {{"German [de]", 2}, {"Spanish [es]", 1}};  // no file at all for Spanish
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    errors.clear();
    Load(c.language);
    EXPECT_EQ(App().sLanguageCode, "English [en]");
    EXPECT_EQ(App().lLocaleID, 1033);
    EXPECT_EQ(GetString("Comm_Back"), "Back");
    ASSERT_EQ(errors.size(), c.reports);
    if (c.reports == 2) {
      EXPECT_FALSE(errors.first().forced);
    }
    EXPECT_EQ(errors.last().procedure, "ReadTranslateFile");
    EXPECT_TRUE(errors.last().forced);
    EXPECT_FALSE(errors.last().title.isEmpty());
    EXPECT_TRUE(errors.last().description.contains(c.language)) << errors.last().description.toStdString();
    EXPECT_TRUE(errors.last().description.contains("English [en]")) << errors.last().description.toStdString();
  }

  // Without English either there is nothing to fall back on: no texts, the language as chosen.
  ASSERT_TRUE(QFile::remove(folder + "/QV_English [en].mdb"));
  Load("Spanish [es]");
  EXPECT_EQ(GetString("Comm_Back"), "");
  EXPECT_EQ(App().sLanguageCode, "Spanish [es]");
  BindErrorSink({});

  Load("French [fr]");
  ReleaseLanguageTexts();
  EXPECT_EQ(GetString("Comm_Back"), "");
}

TEST_F(LanguageTest, AJetLanguageFileIsOpenedThroughItsConvertedCopy) {
  // A real Jet file from the shared fixtures (not a language database): opened like every
  // database, its tables are read and only the language tables are found missing.
  QString jet = test::AppFixture::sharedFixture("jet/fruit.mdb");
  if (!QFile::exists(jet)) GTEST_SKIP() << "the shared fixtures folder (../shared/fixtures) is not there";
  ASSERT_TRUE(QFile::copy(jet, folder + "/QV_Fruit [fu].mdb"));
  App().sCachePath = fx.path("JetCache");
  ASSERT_TRUE(QDir().mkpath(App().sCachePath));
  QList<ErrorRecord> errors;
  BindErrorSink([&errors](const ErrorRecord& e) { errors << e; });
  Load("Fruit [fu]");
  BindErrorSink({});
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_EQ(errors.first().code, sql::ErrorCode::TableNotFound) << errors.first().description.toStdString();
  EXPECT_TRUE(errors.first().description.contains("LangMaster")) << errors.first().description.toStdString();
  EXPECT_EQ(errors.first().procedure, "ReadTranslateFile");
  EXPECT_EQ(GetString("Comm_Back"), "Back");  // English stands in for it
}

TEST_F(LanguageTest, TheGeneratedLanguageDatabasesLoad) {
  ASSERT_TRUE(
      registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", fx.languageDir())
          .ok());
  Load("French [fr]");
  const QString french = GetString("034");
  Load("English [en]");
  const QString english = GetString("034");
  EXPECT_FALSE(english.isEmpty());
  EXPECT_FALSE(french.isEmpty());
  EXPECT_NE(english, french);
  EXPECT_FALSE(GetString("035").isEmpty());
}

}  // namespace
}  // namespace qv
