// Help, tour and information pages: the language copy, the English fallback, and what goes to
// the desktop through the document opener.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/HelpFiles.h"
#include "core/State.h"
#include "support/StateTest.h"

namespace qv {
namespace {

class HelpFilesTest : public qv::test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ClearHelpFile();
    AppState& a = App();
    a.sAppPath = dir.path();
    SettingsRef().sEnglishColumn = "English [en]";
    a.sLanguageCode = "French [fr]";
    SettingsRef().sHelpFolder = "Help";
    SettingsRef().sHelpFileName = "Manual";
    SettingsRef().sTourFolder = "Tour";
    SettingsRef().sTourFileName = "Tour";
    QDir(dir.path()).mkpath("Help");
    QDir(dir.path()).mkpath("Tour");
    SetDocumentOpener([this](const QString& t) { opened << t; });
  }
  void TearDown() override { SetDocumentOpener({}); }
  void Touch(const QString& relative) {
    QFile f(dir.path() + "/" + relative);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  QTemporaryDir dir;
  QStringList opened;
};

TEST_F(HelpFilesTest, LanguageCopyThenEnglishThenNothing) {
  EXPECT_EQ(GetLocalizedFilePath("Help", "Manual", ".htm"), "");
  Touch("Help/Manual English en.htm");
  EXPECT_EQ(GetLocalizedFilePath("Help", "Manual", ".htm"), dir.path() + "/Help/Manual English en.htm");
  Touch("Help/Manual French fr.htm");
  EXPECT_EQ(GetLocalizedFilePath("Help", "Manual", ".htm"), dir.path() + "/Help/Manual French fr.htm");
  // A language text without brackets is used as it stands.
  App().sLanguageCode = "Deutsch";
  Touch("Help/Manual Deutsch.htm");
  EXPECT_EQ(GetLocalizedFilePath("Help", "Manual", ".htm"), dir.path() + "/Help/Manual Deutsch.htm");
}

TEST_F(HelpFilesTest, HelpFileStaysWhenNoCopyExistsAndFollowsLanguage) {
  SetHelpFile();
  EXPECT_EQ(HelpFile(), "");
  ShowHelpFileLinks(0);
  EXPECT_TRUE(opened.isEmpty());  // no help file: the contents command does nothing

  Touch("Help/Manual French fr.htm");
  SetHelpFile();
  ShowHelpFileLinks(0);
  EXPECT_EQ(opened, QStringList{dir.path() + "/Help/Manual French fr.htm"});

  // A language with no copy at all (and no English one) keeps the previous help file.
  App().sLanguageCode = "Spanish [es]";
  SetHelpFile();
  EXPECT_EQ(HelpFile(), dir.path() + "/Help/Manual French fr.htm");
}

TEST_F(HelpFilesTest, LinksByIndex) {
  Touch("Help/Manual English en.htm");
  Touch("Tour/Tour English en.htm");
  SetHelpFile();
  struct Case {
    int which;
    QString helpdesk;
    QStringList expected;
  } cases[] = {
      {0, "", {dir.path() + "/Help/Manual English en.htm"}},
      {1, "", {dir.path() + "/Tour/Tour English en.htm"}},
      {2, "  https://help.example/desk ", {"  https://help.example/desk "}},  // as the setting holds it
      {2, "   ", {}},                                                         // blanks only: nothing
      {3, "mailto:x@y.invalid", {}},
      {-1, "mailto:x@y.invalid", {}},
  };
  for (const Case& c : cases) {
    opened.clear();
    SettingsRef().sHelpdeskLink = c.helpdesk;
    ShowHelpFileLinks(c.which);
    EXPECT_EQ(opened, c.expected) << "link " << c.which;
  }
}

}  // namespace
}  // namespace qv
