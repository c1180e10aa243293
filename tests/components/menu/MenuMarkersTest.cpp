// Caption markers: what conversion stores and what restoring gives back, as one table.
#include <gtest/gtest.h>

#include "components/menu/MenuMarkers.h"

namespace qv {
namespace {

struct MarkerCase {
  const char* text;
  const char* stored;
  bool separator, asMark, asCheck, hidden;
  const char* restored;
};

TEST(MenuMarkers, ConvertThenRestore) {
  const MarkerCase cases[] = {
      {"-", "", true, false, false, false, "-"},
      {"-Layers", "Layers", true, false, false, false, "-Layers"},
      {"#Show legend", "Show legend", false, true, true, false, "#Show legend"},
      {"*Units", "Units", false, true, false, false, "*Units"},
      // A numbered entry keeps its whole text and comes back with "*" in front.
      {"&1 Sample.mdb", "&1 Sample.mdb", false, true, false, false, "*&1 Sample.mdb"},
      {"&9 x", "&9 x", false, true, false, false, "*&9 x"},
      {"&0 x", "&0 x", false, false, false, false, "&0 x"},  // 0 is not a number marker
      {"&1x", "&1x", false, false, false, false, "&1x"},     // the blank is required
      {"&Open...\tCtrl+O", "&Open...\tCtrl+O", false, false, false, false, "&Open...\tCtrl+O"},
      {"!Reserved", "!Reserved", false, false, false, true, "!Reserved"},
      {"Plain", "Plain", false, false, false, false, "Plain"},
      {"", "", false, false, false, false, ""},
      {"#", "", false, true, true, false, "#"},
      {"a-b", "a-b", false, false, false, false, "a-b"},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ConvertedCaption cc = ConvertCaption(QString::fromUtf8(c.text));
    EXPECT_EQ(cc.sMenuText, QString::fromUtf8(c.stored));
    EXPECT_EQ(cc.bSeparator, c.separator);
    EXPECT_EQ(cc.bAsMark, c.asMark);
    EXPECT_EQ(cc.bAsCheck, c.asCheck);
    EXPECT_EQ(cc.bHidden, c.hidden);
    EXPECT_EQ(RestoreCaption(cc), QString::fromUtf8(c.restored));
  }
}

TEST(MenuMarkers, ImageByTagPrefixWithoutCase) {
  const QStringList tags = {"", "open", "Print preview", "save"};
  EXPECT_EQ(FindImageIndex(tags, "Open..."), 1);
  EXPECT_EQ(FindImageIndex(tags, "PRINT"), 2);  // the shorter length decides
  EXPECT_EQ(FindImageIndex(tags, "Exit"), -1);
  EXPECT_EQ(FindImageIndex(tags, ""), 1);  // empty text: the first image with a tag
  EXPECT_EQ(FindImageIndex({}, "Open"), -1);
}

TEST(MenuMarkers, SplitAtFirstTab) {
  QString caption, shortcut;
  SplitMenuText("&Print...\tCtrl+P", caption, shortcut);
  EXPECT_EQ(caption, "&Print...");
  EXPECT_EQ(shortcut, "Ctrl+P");
  SplitMenuText("Exit", caption, shortcut);
  EXPECT_EQ(caption, "Exit");
  EXPECT_TRUE(shortcut.isEmpty());
}

TEST(MenuMarkers, AccessKeys) {
  struct Case {
    QStringList texts;
    int highlighted;
    QChar typed;
    int at;
    bool execute;
  };
  const QStringList texts = {"&Alpha", "An&other", "&Beta", "", "&alpha two", "No key"};
  const Case cases[] = {
      {texts, -1, u'b', 2, true},   // one match runs at once
      {texts, -1, u'a', 0, false},  // two matches: the first is selected
      {texts, 0, u'A', 0, false},   // pressing again stays on it
      {texts, 4, u'a', 4, false},   // the highlighted match stays
      {texts, 2, u'o', 1, true},    // only the first "&" counts
      {texts, -1, u'n', -1, false}, {texts, -1, u'x', -1, false},
  };
  for (const Case& c : cases) {
    bool execute = !c.execute;
    EXPECT_EQ(MenuCharMatch(c.texts, c.highlighted, c.typed, execute), c.at) << QString(c.typed).toStdString();
    EXPECT_EQ(execute, c.execute);
  }
}

}  // namespace
}  // namespace qv
