// The application settings file and the user preferences: every key, each kind's conversion
// and failure rule, the fallbacks, damaged files, and values kept across runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include "core/DatabasePassword.h"
#include "core/ErrorReport.h"
#include "core/FatalMessage.h"
#include "preferences/PrefFile.h"
#include "core/QuorSettings.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
#include "support/StateTest.h"

namespace {

using qv::App;
using qv::PrefsRef;
using qv::SettingKind;
using qv::SettingsRef;

// The databases' password stays out of the settings every library reads and copies.
template <class S>
concept CarriesPassword = requires(S s) { s.sDatabasePassword; };
// Checked while compiling: a member sDatabasePassword added to ProductSettings stops the build.
// The test has to be a concept, because a missing member inside a template's requires expression
// gives false instead of a compile error.
static_assert(!CarriesPassword<qv::ProductSettings>);

// Finds a row of the settings table by its key alone, in exact case, and takes the first match
// whatever its section. An unknown key throws, so a misspelt one fails the test instead of quietly
// applying nothing.
const qv::SettingEntry& Entry(const char* key) {
  for (const auto& e : qv::QuorSettingsTable())
    if (e.key == QLatin1String(key)) return e;
  throw std::runtime_error(key);
}

// Whether the file's first line is the plain marker; a file that cannot be read fails the test.
bool IsPlain(const QString& path) {
  const qv::Result<bool> plain = qv::IsDecrypted(path);
  EXPECT_TRUE(plain.ok()) << plain.error().description.toStdString();
  return plain.value();
}

QByteArray ReadBytes(const QString& path) { return qv::fs::ReadFile(path).value(); }

// Each test gets an application folder of its own from AppFixture, and App().sAppPath points at
// it. Fatal messages land in fatalKey and fatalText, so a refused start shows as a set key and a
// normal one as an empty key.
class Settings : public qv::test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ASSERT_TRUE(app.ok());
    qv::BindFatalHandler([this](const QString& key, const QString& text) {
      fatalKey = key;
      fatalText = text;
    });
    App().sAppPath = app.appDir();
  }
  // The handler bound in SetUp holds a pointer to this fixture, so it must be unbound before the
  // fixture is destroyed. An empty handler brings back the default reporting.
  void TearDown() override { qv::BindFatalHandler({}); }

  QString qvIni() const { return app.appDir() + "/QV.ini"; }
  // Depends on App().sCachePath, which is empty until ReadQuorINIFile has succeeded. Call it only
  // after that read, or the path points at the root folder.
  QString prefIni() const { return App().sCachePath + "/Pref.ini"; }
  // Replaces the cache's Pref.ini with a plain one holding these lines.
  void WritePrefs(const QByteArray& lines) {
    // The marker on the first line makes the reader take the rest as plain text. The file is
    // replaced whole, so a key not among the lines is absent from it.
    ASSERT_TRUE(qv::fs::WriteFileAtomic(prefIni(), "[DECRYPTED]\n[USER PREFERENCES]\n" + lines).ok());
  }
  // A new run of the program: fresh state, settings and preferences read again.
  void NewRun() {
    // The order counts: the reset clears sAppPath, the settings read needs that path to find
    // QV.ini, and the preferences read needs the cache path which the settings read sets. Files
    // stay on disk, so only what was written there outlives the reset.
    qv::ResetApp();
    App().sAppPath = app.appDir();
    ASSERT_TRUE(qv::ReadQuorINIFile());
    qv::ReadPrefINIFile();
  }

  qv::test::AppFixture app;
  // Key and text of the last fatal message. Nothing clears them within a test, so a test that
  // reads twice clears fatalKey itself.
  QString fatalKey, fatalText;
};

TEST_F(Settings, ShippedFileHoldsExactlyTheKnownKeys) {
  const qv::Result<qv::ini::Profile> read = qv::ini::ReadProfileFile(qvIni());
  ASSERT_TRUE(read.ok());
  const qv::ini::Profile& p = read.value();
  // Holds only before ReadQuorINIFile has run, since that call leaves a plain file scrambled.
  ASSERT_TRUE(IsPlain(qvIni()));
  // Both sides become sets of upper-case SECTION/KEY names. Letter case therefore makes no
  // difference, but a key present on one side only fails the comparison.
  QSet<QString> inFile, inTable;
  for (const QString& s : p.Sections())
    for (const QString& k : p.Keys(s)) inFile << s.toUpper() + "/" + k.toUpper();
  QSet<QString> sections;
  for (const auto& e : qv::QuorSettingsTable()) {
    inTable << e.section.toUpper() + "/" + e.key.toUpper();
    sections << e.section.toUpper();
  }
  EXPECT_EQ(inFile, inTable);
  // A set swallows duplicates, so the number of rows is taken from the table itself; a key listed
  // twice would show here and not in the comparison above.
  EXPECT_EQ(qv::QuorSettingsTable().size(), 125u);  // the product's 124 and the database password
  EXPECT_EQ(sections.size(), 22);
}

TEST_F(Settings, ReadsTheShippedFileAndLeavesItScrambled) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  const qv::AppState& a = App();
  EXPECT_EQ(SettingsRef().sProductName, "Quorvel");
  EXPECT_EQ(a.sCachePath, app.cacheRoot() + "/Quorvel 6.0");
  // Reading the application settings also puts Pref.ini into the cache folder, before
  // ReadPrefINIFile is ever called.
  EXPECT_TRUE(QFile::exists(prefIni()));
  EXPECT_EQ(SettingsRef().sDataFolder, "Data");
  EXPECT_EQ(SettingsRef().sPresentationImagesFolder, "Graphics/Presentations");  // "\\" of the file read as "/"
  EXPECT_EQ(SettingsRef().sEnglishColumn, "English [en]");
  EXPECT_EQ(qv::DatabasePassword(), "marblecanyons4817");
  // Colour parts stay as text, one string for each part, and are not turned into numbers here.
  EXPECT_EQ(SettingsRef().vAppSelBackColor, (QStringList{"0", "51", "153"}));
  EXPECT_EQ(SettingsRef().iTreeImgHeight, 16);
  EXPECT_TRUE(SettingsRef().bShowOnStartupOption);
  EXPECT_EQ(SettingsRef().sIndicatorTabs[1], (qv::PairRow{"TRUE", "Goals"}));
  EXPECT_EQ(SettingsRef().sDataTabs[8], (qv::PairRow{"TRUE", "Most recent data"}));
  EXPECT_TRUE(SettingsRef().sAreaTabs[0] && SettingsRef().sAreaTabs[1]);
  EXPECT_EQ(SettingsRef().sReports, "Reports");
  EXPECT_FALSE(IsPlain(qvIni()));
  EXPECT_TRUE(fatalKey.isEmpty());

  // The next run reads the scrambled file to the same values.
  const qv::ProductSettings firstProductSettings = qv::SettingsRef();
  // The settings were copied first because NewRun resets the state. With a reference the second
  // read would be compared with itself.
  NewRun();
  EXPECT_EQ(SettingsRef().sHelpFileName, firstProductSettings.sHelpFileName);
  EXPECT_EQ(SettingsRef().vTableColor3, firstProductSettings.vTableColor3);
  EXPECT_EQ(SettingsRef().sIndicatorTabs, firstProductSettings.sIndicatorTabs);
  EXPECT_EQ(SettingsRef().iMapLabelFontSize, firstProductSettings.iMapLabelFontSize);
}

// The application folder the build assembles holds the settings file scrambled, byte for byte
// as the program scrambles the plain file of the sources: no value, the database password
// least of all, lies there in the clear, and the program reads every value back as written.
TEST_F(Settings, TheApplicationFolderShipsTheSettingsFileScrambled) {
  // The template variable leads to the folder the build assembled, the source variable to the
  // plain file it was made from.
  const QString shipped = qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/QV.ini";
  const QByteArray plain = ReadBytes(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/app/QV.ini");
  ASSERT_TRUE(qv::StartsWithPlainMarker(plain));
  const QByteArray bytes = ReadBytes(shipped);
  const qv::ini::Profile source = qv::ini::Profile::FromBytes(plain);
  const QString password = source.Value("Product", "DATABASE PASSWORD");
  ASSERT_FALSE(password.isEmpty());
  EXPECT_FALSE(qv::StartsWithPlainMarker(bytes));
  // A missing marker alone would not prove the text unreadable, so the password's own bytes are
  // searched for too.
  EXPECT_FALSE(bytes.contains(password.toUtf8()));
  // This comparison relies on scrambling being repeatable: the same plain bytes must give the same
  // scrambled bytes each time.
  EXPECT_EQ(bytes, qv::ScrambleBytes(plain));

  // The fixture starts with the plain file of the sources, so the assembled folder's bytes are put
  // in its place before the program reads it.
  ASSERT_TRUE(qv::fs::WriteFileAtomic(qvIni(), bytes).ok());
  ASSERT_TRUE(qv::ReadQuorINIFile());
  EXPECT_EQ(qv::DatabasePassword(), password);
  EXPECT_EQ(SettingsRef().sProductName, source.Value("Product", "PRODUCT NAME"));
  EXPECT_EQ(ReadBytes(qvIni()), bytes);  // read as it is, not written again
  // The checks above reach only a few values through the state. Here each key of the source file
  // is looked up in the unscrambled bytes, and a mismatch names its section and key.
  const qv::ini::Profile unscrambled = qv::ini::Profile::FromBytes(qv::UnscrambleBytes(bytes));
  for (const QString& section : source.Sections())
    for (const QString& key : source.Keys(section))
      EXPECT_EQ(unscrambled.Value(section, key), source.Value(section, key)) << section.toStdString() << "/"
                                                                              << key.toStdString();
  EXPECT_TRUE(fatalKey.isEmpty());
}

TEST_F(Settings, MissingFileShowsMessage002AndEnds) {
  QFile::remove(qvIni());
  EXPECT_FALSE(qv::ReadQuorINIFile());
  EXPECT_EQ(fatalKey, "002");
  EXPECT_TRUE(fatalText.contains("QV.ini")) << fatalText.toStdString();
  // The reading stopped before a cache folder was worked out, so later code finds no half-set
  // path.
  EXPECT_TRUE(App().sCachePath.isEmpty());

  // Started without "/a": no folder at all.
  fatalKey.clear();
  // fatalKey was emptied just before; otherwise the "002" of the first read would satisfy the
  // check below without a second message.
  App().sAppPath.clear();
  EXPECT_FALSE(qv::ReadQuorINIFile());
  EXPECT_EQ(fatalKey, "002");
}

// By default the message goes to standard error and the reading fails; the process is left to
// its main, which ends the run.
TEST_F(Settings, MissingFileIsReportedVisiblyByDefault) {
  QFile::remove(qvIni());
  // Takes off the handler that SetUp bound, which would swallow the message, so that the default
  // one runs.
  qv::BindFatalHandler({});
  qv::responder::ScopedResponder boxes;
  ::testing::internal::CaptureStderr();
  const bool read = qv::ReadQuorINIFile();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(read);
  EXPECT_NE(said.find("002"), std::string::npos) << said;
  EXPECT_NE(said.find("QV.ini"), std::string::npos) << said;
}

// One table for each kind of setting. Each row starts the member at a known value, applies one
// text through ApplySetting and checks both the result and the error count, so a value that was
// kept can be told from one that was converted.
TEST_F(Settings, EachKindConvertsOrKeepsItsValue) {
  // Flags: "True"/"False" in any case, or a number.
  struct FlagCase {
    const char* value;
    // The member's value before the text is applied. A text that fails must leave it alone, so
    // start and want are equal in each failing row.
    bool start;
    bool want;
    bool fails;
  };
  // Numbers count as true unless they are zero, so "-1" and "2.5" both give true. "Yes" is neither
  // of the two words nor a number: it records one error and the flag stays true, as it started.
  const FlagCase flagCases[] = {
      {"True", false, true, false}, {"fALSE", true, false, false}, {"1", false, true, false},
      {"-1", false, true, false},   {"0", true, false, false},     {"2.5", false, true, false},
      {"Yes", true, true, true},    {"", true, true, true},        {"garbage", false, false, true},
  };
  for (const FlagCase& c : flagCases) {
    // The error record belongs to the whole process and adds up, so it is emptied for each row;
    // otherwise a good row would show the errors of the rows before it.
    qv::ClearLastError();
    qv::ProductSettings s;
    s.bEncryptMapFiles = c.start;
    qv::ApplySetting(Entry("ENCRYPT_DECRYPT_FILES"), c.value, s);
    EXPECT_EQ(s.bEncryptMapFiles, c.want) << c.value;
    EXPECT_EQ(qv::ErrorCount(), c.fails ? 1 : 0) << c.value;
    if (c.fails) {
      EXPECT_EQ(qv::LastError().procedure, "ReadQuorINIFile");
      // One bad value is an ordinary error. Only a file damaged as a whole is reported as forced,
      // which a later test checks.
      EXPECT_FALSE(qv::LastError().forced);
    }
  }
  // Flags kept in an array element.
  qv::ProductSettings s;
  // AREA_MAP fills the second element only. The first must stay false, which catches a row of the
  // table tied to the wrong index.
  qv::ApplySetting(Entry("AREA_MAP"), "TRUE", s);
  EXPECT_EQ(s.sAreaTabs, (std::array<bool, 2>{false, true}));

  struct NumCase {
    const char* value;
    std::int16_t want;
    bool fails;
  };
  // Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4 and "-2.5" gives -2. The target
  // has 16 bits, so 32767 still fits, while 32768 and -32769 fail and leave the 5 in place. "&H10"
  // is read as hexadecimal, giving 16.
  const NumCase numCases[] = {
      {"12", 12, false},   {" 7 ", 7, false},       {"2.5", 2, false},   {"3.5", 4, false},
      {"-2.5", -2, false}, {"32767", 32767, false}, {"32768", 5, true},  {"-32769", 5, true},
      {"abc", 5, true},    {"", 5, true},           {"1e2", 100, false}, {"&H10", 16, false},
  };
  for (const NumCase& c : numCases) {
    qv::ClearLastError();
    qv::ProductSettings n;
    // No good row of the table yields 5, so a 5 afterwards can only be the value that was kept.
    n.iTreeImgWidth = 5;
    qv::ApplySetting(Entry("TV_Img_Width"), c.value, n);
    EXPECT_EQ(n.iTreeImgWidth, c.want) << c.value;
    EXPECT_EQ(qv::ErrorCount(), c.fails ? 1 : 0) << c.value;
  }

  struct ColourCase {
    const char* value;
    QStringList want;
  };
  // The text is split at commas and nothing else is done to it: "1, 2,3" keeps the space in " 2",
  // and two parts stay two. An empty value gives an empty list and does not keep "old".
  const ColourCase colourCases[] = {
      {"0,128,255", {"0", "128", "255"}}, {"", {}}, {"10,20", {"10", "20"}}, {"1, 2,3", {"1", " 2", "3"}}};
  for (const ColourCase& c : colourCases) {
    qv::ProductSettings col;
    col.vTableColor1 = QStringList{"old"};
    qv::ApplySetting(Entry("TABLE_COLOR_1"), c.value, col);
    EXPECT_EQ(col.vTableColor1, c.want) << c.value;
  }

  struct PairCase {
    const char* value;
    qv::PairRow want;
    bool fails;
  };
  // The first "|" ends column 0, and anything after a second one is dropped, so "a|b|c" gives a
  // and b. "|Caption" does set column 0, to an empty text, whereas a wholly empty value counts as
  // missing and records an error.
  const PairCase pairCases[] = {
      {"TRUE|Sectors", {"TRUE", "Sectors"}, false},
      {"FALSE", {"FALSE", "old 1"}, false},  // no "|": column 1 unchanged
      {"|Caption", {"", "Caption"}, false},
      {"a|b|c", {"a", "b"}, false},
      {"", {"old 0", "old 1"}, true},  // missing: both kept
  };
  for (const PairCase& c : pairCases) {
    qv::ClearLastError();
    qv::ProductSettings pr;
    pr.sIndicatorTabs[3] = {"old 0", "old 1"};
    qv::ApplySetting(Entry("INDICATOR_THEMES"), c.value, pr);
    EXPECT_EQ(pr.sIndicatorTabs[3], c.want) << c.value;
    EXPECT_EQ(qv::ErrorCount(), c.fails ? 1 : 0) << c.value;
  }
}

TEST_F(Settings, FileLevelRulesLongValuesMarkerCaseAndBadKeys) {
  qv::Result<qv::ini::Profile> read = qv::ini::ReadProfileFile(qvIni());
  ASSERT_TRUE(read.ok());
  qv::ini::Profile& p = read.value();
  // Three edits are tried in one read: a value that is too long, a number that is none, and a good
  // value whose reading must not suffer from the bad one.
  p.SetValue("Maps", "MAP_HEADER", QString(300, 'h'));
  p.SetValue("Application Variables", "DEFAULT FONT SIZE", "big");
  p.SetValue("Table", "TABLE", "Table.xls");
  QByteArray text = p.ToBytes();
  // Changes only the case of the marker, to show that the program recognises it in any mixture of
  // capitals.
  text.replace("[DECRYPTED]", "[Decrypted]");
  ASSERT_TRUE(qv::fs::WriteFileAtomic(qvIni(), text).ok());

  // Set before the read so that the check has something to find: "big" does not convert, and a 9
  // afterwards shows that the member was not touched.
  SettingsRef().iDefaultFontSize = 9;
  ASSERT_TRUE(qv::ReadQuorINIFile());
  // Of the 300 characters written, the first 254 arrive; the rest is cut off.
  EXPECT_EQ(SettingsRef().sMapHeader, QString(254, 'h'));
  EXPECT_EQ(SettingsRef().iDefaultFontSize, 9);          // the bad key kept its value ...
  EXPECT_EQ(SettingsRef().sTableTemplate, "Table.xls");  // ... and the keys after it were read
  EXPECT_FALSE(IsPlain(qvIni()));                // mixed-case marker counted as plain; left scrambled
  // Unscrambling returns exactly the bytes written above, mixed-case marker included, so the
  // rewrite altered nothing in the content.
  EXPECT_EQ(qv::UnscrambleBytes(ReadBytes(qvIni())), text);
}

TEST_F(Settings, DamagedSettingsFileReadsAsTheShippedDefaultsAndIsLeftAlone) {
  // What the intact shipped file gives, to compare with.
  ASSERT_TRUE(qv::ReadQuorINIFile());
  // These are copies, not references, because each case below resets the state they are compared
  // with.
  const qv::AppState shipped = App();
  const qv::ProductSettings shippedProductSettings = qv::SettingsRef();
  const QString shippedPassword = qv::DatabasePassword();

  const QByteArray scrambled = ReadBytes(qvIni());
  ASSERT_TRUE(qv::HasValidPadding(scrambled));
  QByteArray garbled = scrambled;
  // Eight bytes inside the file and one bit of its first byte are changed. The size stays the
  // same, so a check of the length alone would miss this damage.
  for (int i = 40; i < 48; ++i) garbled[i] = char(garbled[i] ^ 0x5A);
  garbled[0] = char(garbled[0] ^ 0x01);
  // The "no marker" case is perfectly readable text, yet it counts as damaged too: its product
  // name "Other" must not reach the settings.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"cut by 5 bytes", scrambled.left(scrambled.size() - 5)},
      {"cut by 8 bytes", scrambled.left(scrambled.size() - 8)},
      {"bytes changed", garbled},
      {"no marker", "[Product]\nPRODUCT NAME=Other\n"},
      {"random bytes", QByteArray(4096, '\x9C')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(qv::fs::WriteFileAtomic(qvIni(), c.bytes).ok());
    // Without the reset, values left by the intact read would pass for the defaults this test is
    // looking for.
    qv::ResetApp();
    App().sAppPath = app.appDir();
    qv::ClearLastError();
    // A damaged file still lets the program start, unlike a missing one, for which the same call
    // returns false.
    EXPECT_TRUE(qv::ReadQuorINIFile());
    // The one report says the defaults are used, and they are: no follow-on errors.
    EXPECT_EQ(qv::ErrorCount(), 1);
    EXPECT_EQ(qv::LastError().code, qv::kErrInvalidFileFormat);
    EXPECT_EQ(SettingsRef().sProductName, "Quorvel");
    EXPECT_EQ(App().sCachePath, shipped.sCachePath);
    EXPECT_EQ(qv::DatabasePassword(), shippedPassword);
    EXPECT_EQ(SettingsRef().sDataFolder, shippedProductSettings.sDataFolder);
    EXPECT_EQ(SettingsRef().vAppSelBackColor, shippedProductSettings.vAppSelBackColor);
    EXPECT_EQ(SettingsRef().iTreeImgHeight, shippedProductSettings.iTreeImgHeight);
    EXPECT_EQ(SettingsRef().sIndicatorTabs, shippedProductSettings.sIndicatorTabs);
    EXPECT_EQ(SettingsRef().sDataTabs, shippedProductSettings.sDataTabs);
    EXPECT_EQ(SettingsRef().iMapLabelFontSize, shippedProductSettings.iMapLabelFontSize);
    // A plain file is rewritten scrambled by the read; a damaged one must keep its bytes exactly.
    EXPECT_EQ(ReadBytes(qvIni()), c.bytes);
  }
}

// The damage is told in words that name the file, under a title of its own, and shown whatever
// the error display: no error number or routine reaches the user.
TEST_F(Settings, DamagedSettingsFilesAreToldInWordsNamingTheFile) {
  // The good read comes first because it sets the cache path; the list below calls prefIni() while
  // it is being built.
  ASSERT_TRUE(qv::ReadQuorINIFile());
  const struct {
    QString path;
    std::function<void()> read;
  } files[] = {{qvIni(), [] { qv::ReadQuorINIFile(); }}, {prefIni(), [] { qv::ReadPrefINIFile(); }}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.path.toStdString());
    ASSERT_TRUE(qv::fs::WriteFileAtomic(f.path, QByteArray(100, '\x9C')).ok());
    qv::ClearLastError();
    f.read();
    const qv::ErrorRecord e = qv::LastError();
    EXPECT_TRUE(e.forced);
    EXPECT_FALSE(e.title.isEmpty());
    // The message gives the resolved path, so the expected one goes through ResolvePath as well;
    // comparing the raw path could fail where links are involved.
    EXPECT_TRUE(e.description.contains(qv::fs::ResolvePath(f.path))) << e.description.toStdString();
  }
}

// A working folder that cannot be made ends the reading with one message naming it; nothing of
// the half-made cache is used.
TEST_F(Settings, UnusableCacheFolderIsNamedAndEndsTheStart) {
  // An ordinary file stands where a parent folder is needed, so nothing can be created below it,
  // whatever rights the user running the test has.
  const QString blocker = app.path("a-file");
  ASSERT_TRUE(qv::fs::WriteFileAtomic(blocker, "x").ok());
  const QString root = blocker + "/QuorvelCache";
  qputenv("QUORVEL_CACHE_ROOT", root.toUtf8());
  EXPECT_FALSE(qv::ReadQuorINIFile());
  // Put back before the checks: the environment belongs to the process, and the second read below
  // needs the usable folder.
  qputenv("QUORVEL_CACHE_ROOT", app.cacheRoot().toUtf8());
  EXPECT_EQ(fatalKey, "CACHE");
  EXPECT_TRUE(fatalText.contains(root)) << fatalText.toStdString();

  // With the folder in place the same settings start.
  fatalKey.clear();
  // The reset also clears sAppPath, so it is set again before the settings are read.
  qv::ResetApp();
  App().sAppPath = app.appDir();
  EXPECT_TRUE(qv::ReadQuorINIFile());
  EXPECT_TRUE(fatalKey.isEmpty());
  // After a good start no folder is named as unusable any more.
  EXPECT_EQ(qv::UnusableCacheFolder(), QString());
}

TEST_F(Settings, PreferencesFromTheTemplateWithTheirFallbacks) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  qv::ReadPrefINIFile();
  const qv::AppState& a = App();
  EXPECT_EQ(a.sLanguageCode, "English [en]");
  EXPECT_EQ(PrefsRef().sFontName, "Arial");
  EXPECT_EQ(PrefsRef().iFontSize, 8);
  EXPECT_EQ(PrefsRef().sSoundFile, app.appDir() + "/Sound/Quorvel.wav");
  EXPECT_EQ(PrefsRef().sIndicatorOpenWith, "1");  // empty, and the goal tab is on
  // The template names no usable gallery folder of its own, so the one in the application folder
  // is taken.
  EXPECT_EQ(PrefsRef().sGalleryCustomFolder, app.appDir() + "/Gallery/Presentations");
  EXPECT_EQ(PrefsRef().sDataExistsFilter, "DataExists <> 0 ");
  EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[6], (qv::PairRow{"True", "INDICATOR_RIGHTS"}));
  EXPECT_TRUE(a.bUseCustomControls);
  EXPECT_EQ(PrefsRef().lAreaLevelMode, 2);
  // The literal is too large for a signed 32-bit number. The cast keeps its bits, so the expected
  // value is negative.
  EXPECT_EQ(PrefsRef().lButtonTextColor, static_cast<std::int32_t>(0x80000012u));
  EXPECT_TRUE(a.sDatabasePath.isEmpty());
  EXPECT_FALSE(IsPlain(prefIni()));  // the plain template copy is left scrambled
}

TEST_F(Settings, PreferenceFallbacksTable) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  const QString db = app.root() + "/My Data.mdb";
  ASSERT_TRUE(qv::fs::WriteFileAtomic(db, "db").ok());
  const QString gallery = app.root() + "/MyGallery";
  ASSERT_TRUE(qv::fs::MakePath(gallery));
  // Paths longer than a profile value may be elsewhere (folders deep below a home folder):
  // cut short they would name another file or none.
  const QString deep = app.root() + "/Données d'été " + QString(120, 'd') + "/" + QString(100, 'e');
  ASSERT_TRUE(qv::fs::MakePath(deep));
  const QString deepDb = deep + "/Ünëvén.mdb";
  ASSERT_TRUE(qv::fs::WriteFileAtomic(deepDb, "db").ok());
  // Guards the test itself: on a short root path the deep path might fit within the limit, and the
  // cases using it would prove nothing.
  ASSERT_GT(deepDb.size(), qv::ini::kMaxValueLength);

  struct Case {
    QByteArray lines;
    // The state is passed in for the database path, which lives there; the other values are read
    // through PrefsRef.
    std::function<void(const qv::AppState&)> check;
  };
  const QString appDir = app.appDir();
  // Each row writes a small Pref.ini and checks what comes out. A database or gallery path is
  // taken only if it exists, so the upper-case name with an "x" added gives an empty path.
  // DATA_EXISTS=5 is not a known mode and leaves the filter as it was, and " 3" loses its leading
  // space.
  const Case cases[] = {
      {"SOUND FILE=default\n",
       [&](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sSoundFile, appDir + "/Sound/Quorvel.wav"); }},
      {"SOUND FILE=C:\\Sounds\\Bell.wav\n",
       [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sSoundFile, "C:/Sounds/Bell.wav"); }},
      {"GALLARY_CUSTOM_FOLDER=" + gallery.toUtf8() + "\n",
       [&](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sGalleryCustomFolder, gallery); }},
      {"GALLARY_CUSTOM_FOLDER=/no/such/folder\n",
       [&](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sGalleryCustomFolder, appDir + "/Gallery/Presentations"); }},
      {"LAST MDB FILE USED=" + db.toUtf8() + "\n", [&](const qv::AppState& a) { EXPECT_EQ(a.sDatabasePath, db); }},
      {"LAST MDB FILE USED=" + db.toUpper().toUtf8() + "x\n",
       [](const qv::AppState& a) { EXPECT_EQ(a.sDatabasePath, ""); }},
      {"LAST MDB FILE USED=" + deepDb.toUtf8() + "\n",
       [&](const qv::AppState& a) { EXPECT_EQ(a.sDatabasePath, deepDb); }},
      {"GALLARY_CUSTOM_FOLDER=" + deep.toUtf8() + "\n",
       [&](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sGalleryCustomFolder, deep); }},
      {"SOUND FILE=" + deep.toUtf8() + "/Bell.wav\n",
       [&](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sSoundFile, deep + "/Bell.wav"); }},
      {"DATA_EXISTS=1\n", [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sDataExistsFilter, ""); }},
      {"DATA_EXISTS=2\n", [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sDataExistsFilter, "DataExists = 0 "); }},
      {"DATA_EXISTS=5\n", [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sDataExistsFilter, "previous "); }},
      {"INDICATOR_GOALS=False\nINDICATOR_OPEN_WITH=\n",
       [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sIndicatorOpenWith, ""); }},
      {"INDICATOR_GOALS=True\nINDICATOR_OPEN_WITH= 3\n",
       [](const qv::AppState&) { EXPECT_EQ(qv::PrefsRef().sIndicatorOpenWith, "3"); }},
      {"MUTE=maybe\nPRODUCT FONT_SIZE=9.5\nGLOBAL COLOR=16711680\n",
       [](const qv::AppState&) {
         EXPECT_TRUE(qv::PrefsRef().bMute);  // kept
         // 9.5 goes to the even neighbour, 10, as with the numbers of the settings file.
         EXPECT_EQ(qv::PrefsRef().iFontSize, 10);
         EXPECT_EQ(qv::PrefsRef().lGlobalColor, 16711680);
       }},
  };
  for (const Case& c : cases) {
    WritePrefs(c.lines);
    // These two are set anew for each row so that "previous " and true can be seen to survive a
    // value that is not accepted. The state is not reset between rows, so other preferences carry
    // over from one row to the next.
    PrefsRef().sDataExistsFilter = "previous ";
    PrefsRef().bMute = true;
    qv::ReadPrefINIFile();
    c.check(App());
  }
}

TEST_F(Settings, MissingPreferencesChangeNothingAndAreNotCreatedByTheRead) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  ASSERT_TRUE(QFile::remove(prefIni()));
  PrefsRef().sFontName = "kept";
  qv::ReadPrefINIFile();
  EXPECT_EQ(PrefsRef().sFontName, "kept");
  // The template would turn this on, so false shows that a missing file does not fall back to the
  // template. A damaged file does, as a later test checks.
  EXPECT_FALSE(App().bUseCustomControls);
  EXPECT_FALSE(QFile::exists(prefIni()));
}

TEST_F(Settings, PreferencesAreWrittenOnlyToPrefIniWhichIsCreatedWhenMissing) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  ASSERT_TRUE(QFile::remove(prefIni()));
  // The last profile file made current is the application settings file.
  ASSERT_TRUE(qv::ini::SetINIFile(qvIni()));
  // Taken after the read, when the file is already scrambled, so a difference later can only come
  // from the preferences being written.
  const QByteArray settingsBefore = ReadBytes(qvIni());
  App().sLanguageCode = "French [fr]";
  ASSERT_TRUE(qv::WritePrefINIFile().ok());
  EXPECT_EQ(ReadBytes(qvIni()), settingsBefore);
  ASSERT_TRUE(QFile::exists(prefIni()));
  EXPECT_FALSE(IsPlain(prefIni()));
  const auto p = qv::ini::Profile::FromBytes(qv::UnscrambleBytes(ReadBytes(prefIni())));
  EXPECT_EQ(p.Value("USER PREFERENCES", "LANGUAGE"), "French [fr]");
  // The file did not exist, so these 28 keys are the ones a write puts in by itself.
  EXPECT_EQ(p.Keys("USER PREFERENCES").size(), 28);

  // Without a cache folder the write fails loudly instead of writing elsewhere.
  App().sCachePath.clear();
  // With the cache path empty there is no place for Pref.ini, and the error has to come back to
  // the caller with a code and a text.
  const qv::Error error = qv::WritePrefINIFile();
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.code, qv::kErrPathFileAccess);
  EXPECT_FALSE(error.description.isEmpty());
}

TEST_F(Settings, PreferencesSurviveRunsScrambledOnDiskAndKeepUnknownKeys) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  // The sector tab starts as True and is set to False below, so the write has to replace a key
  // already in the file, while the unknown key beside it stays.
  WritePrefs("UNKNOWN KEY=kept\nINDICATOR_SECTOR=True\n");
  qv::ReadPrefINIFile();
  qv::AppState& a = App();
  const QString db = app.root() + "/Census.mdb";
  // The file has to exist on disk, because a database path that leads nowhere is read back as
  // empty.
  ASSERT_TRUE(qv::fs::WriteFileAtomic(db, "db").ok());
  PrefsRef().sCollapseTreeSelections = "FALSE";
  PrefsRef().bShowAutoSelectForm = true;
  PrefsRef().bViewGridLines = true;
  PrefsRef().iSysNumFormat = true;
  PrefsRef().bShowFootnotes = true;
  PrefsRef().bShowGlobalColor = true;
  a.sLanguageCode = "French [fr]";
  // Font and size differ from the template's Arial and 8, so falling back to the template would
  // not go unnoticed.
  PrefsRef().sFontName = "Courier New";
  PrefsRef().iFontSize = 12;
  PrefsRef().iFontStyle = 3;
  PrefsRef().bRightToLeft = true;
  PrefsRef().sSoundFile = app.root() + "/bell.wav";
  PrefsRef().bMute = true;
  // Only column 0, the on or off text, is changed; column 1 of each row is left as it is.
  for (auto& row : PrefsRef().sIndicatorTabPrefs) row[0] = "False";
  PrefsRef().sIndicatorOpenWith = "4";
  PrefsRef().lIndicatorSelectBy = 1;
  PrefsRef().lDataExistsMode = 2;
  PrefsRef().lGlobalColor = 32768;
  PrefsRef().sGalleryCustomFolder = app.root();
  PrefsRef().bSkipSplash = true;
  a.sDatabasePath = db;
  ASSERT_TRUE(qv::WritePrefINIFile().ok());
  EXPECT_FALSE(IsPlain(prefIni()));
  const qv::UserPreferences writtenUserPreferences = qv::PrefsRef();

  NewRun();
  const qv::AppState& b = App();
  EXPECT_EQ(PrefsRef().sCollapseTreeSelections, writtenUserPreferences.sCollapseTreeSelections);
  EXPECT_EQ(PrefsRef().bShowAutoSelectForm, true);
  EXPECT_EQ(PrefsRef().bViewGridLines, true);
  EXPECT_EQ(PrefsRef().iSysNumFormat, true);
  EXPECT_EQ(PrefsRef().bShowFootnotes, true);
  EXPECT_EQ(PrefsRef().bShowGlobalColor, true);
  // The test never sets this one; it shows that the read supplies a value for a preference left
  // alone.
  EXPECT_EQ(PrefsRef().sDefaultLanguage, "[en]");
  EXPECT_EQ(b.sLanguageCode, "French [fr]");
  EXPECT_EQ(PrefsRef().sFontName, "Courier New");
  EXPECT_EQ(PrefsRef().iFontSize, 12);
  EXPECT_EQ(PrefsRef().iFontStyle, 3);
  EXPECT_TRUE(PrefsRef().bRightToLeft);
  EXPECT_EQ(PrefsRef().sSoundFile, writtenUserPreferences.sSoundFile);
  EXPECT_TRUE(PrefsRef().bMute);
  // Every classification tab, sector included, comes back as it was written.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[i][0], "False") << i;
  EXPECT_EQ(PrefsRef().sIndicatorOpenWith, "4");
  EXPECT_EQ(PrefsRef().lIndicatorSelectBy, 1);
  EXPECT_EQ(PrefsRef().lDataExistsMode, 2);
  // The filter was not set above. The read derives it from the mode, so mode 2 brings back
  // "DataExists = 0 ".
  EXPECT_EQ(PrefsRef().sDataExistsFilter, "DataExists = 0 ");
  EXPECT_EQ(PrefsRef().lGlobalColor, 32768);
  EXPECT_EQ(PrefsRef().sGalleryCustomFolder, app.root());
  EXPECT_TRUE(PrefsRef().bSkipSplash);
  EXPECT_EQ(b.sDatabasePath, db);
  const auto p = qv::ini::Profile::FromBytes(qv::UnscrambleBytes(ReadBytes(prefIni())));
  // The write updates the existing file and does not build a new one from the known keys, so the
  // unknown key is still there.
  EXPECT_EQ(p.Value("USER PREFERENCES", "UNKNOWN KEY"), "kept");
  EXPECT_EQ(p.Lines().first(), "[DECRYPTED]");
}

TEST_F(Settings, DamagedPreferencesReadAsTheProductDefaultsAndAreNotOverwrittenWithGarbage) {
  ASSERT_TRUE(qv::ReadQuorINIFile());
  const QByteArray whole = qv::ScrambleBytes("[DECRYPTED]\n[USER PREFERENCES]\nPRODUCT FONT=Times New Roman\n");
  // Three bytes off the end are enough to make the whole file count as damaged.
  const QByteArray cut = whole.left(whole.size() - 3);
  ASSERT_TRUE(qv::fs::WriteFileAtomic(prefIni(), cut).ok());
  qv::ClearLastError();
  qv::ReadPrefINIFile();
  EXPECT_EQ(qv::LastError().procedure.isEmpty(), false);
  EXPECT_GT(qv::ErrorCount(), 0);
  // The font named in the cut file, Times New Roman, is not used, not even from the part that was
  // left.
  EXPECT_EQ(PrefsRef().sFontName, "Arial");  // the template's value
  EXPECT_EQ(ReadBytes(prefIni()), cut);

  // The next write replaces it with a whole, readable file.
  ASSERT_TRUE(qv::WritePrefINIFile().ok());
  const QByteArray data = ReadBytes(prefIni());
  ASSERT_TRUE(qv::HasValidPadding(data));
  EXPECT_TRUE(qv::StartsWithPlainMarker(qv::UnscrambleBytes(data)));
  // A damaged file is not merged into the new one, whereas a whole file keeps its unknown keys
  // through a write.
  EXPECT_FALSE(qv::UnscrambleBytes(data).contains("Times New Roman"));
}

// A build folder that the program has run on holds a scrambled QV.ini; every test still starts
// from the settings file as the sources ship it.
TEST(SettingsFixture, TakesTheShippedSettingsFileNotTheBuildFoldersCopy) {
  // Stands in for a build folder the program has already run on: a copy of the template whose
  // settings file is then overwritten.
  QTemporaryDir ranOn;
  const QByteArray template_ = qgetenv("QUORVEL_APP_TEMPLATE");
  ASSERT_TRUE(qv::test::CopyTree(QString::fromUtf8(template_), ranOn.path()));
  ASSERT_TRUE(qv::fs::WriteFileAtomic(ranOn.path() + "/QV.ini", "[ENCRYPTED]\nscrambled by an earlier run\n").ok());
  qputenv("QUORVEL_APP_TEMPLATE", ranOn.path().toUtf8());
  QByteArray copied;
  {
    qv::test::AppFixture app;
    // Restored as soon as the fixture is built. The ASSERT after it leaves the test on failure and
    // would otherwise leave the variable pointing at a temporary folder that is about to go.
    qputenv("QUORVEL_APP_TEMPLATE", template_);
    ASSERT_TRUE(app.ok());
    // Read inside the block, while the fixture and its folder are still there.
    copied = ReadBytes(app.appDir() + "/QV.ini");
  }
  qputenv("QUORVEL_APP_TEMPLATE", template_);
  EXPECT_EQ(copied, ReadBytes(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/app/QV.ini"));
}

}  // namespace
