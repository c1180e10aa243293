// File-name characters, word capitals, access keys, digit keys, the area-code list and the sound
// start.
#include <gtest/gtest.h>

#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/sound/SoundPlayer.h"

namespace qv {
namespace {

// Checks text helpers against literal results, some of them from tables of input and expected
// output. The area-code and sound tests work on application state reached through references, so
// they call ResetApp first and last to keep one test's data from reaching another. The sound test
// puts a recording player into that state.
TEST(TextHelpers, FileNameCharacters) {
  // Each bad character becomes one underscore, so the length is kept: the adjacent ]" gives two.
  EXPECT_EQ(ReplaceInvalidFileChars(" a:b[c]\"d\\e/f*g<h>i|j?k "), " a_b_c__d_e_f_g_h_i_j_k ");
  EXPECT_EQ(ReplaceInvalidFileChars("Plain name 01"), "Plain name 01");
  EXPECT_FALSE(IsValidFileName("why?"));
  EXPECT_FALSE(IsValidFileName("a]"));
  EXPECT_TRUE(IsValidFileName("Letters digits 123"));
  // An empty name passes, so a caller that needs a name must test for that separately.
  EXPECT_TRUE(IsValidFileName(""));
}

TEST(TextHelpers, ProperCase) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"hELLO wORLD", "Hello World"},
      {"north-east", "North-east"},  // only a space starts a word
      {"abc  ", "Abc"},              // trailing blanks dropped
      {"  ab", "  Ab"},              // leading blanks kept, and every character after them
      {"  ab cD  ", "  Ab Cd"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToProperCase(c.in), QString(c.out)) << c.in;
}

// Pairs are read from the left: in "&&&Open" the first two marks give a plain "&" and the third,
// before the O, is dropped.
TEST(TextHelpers, AccessKeysLeaveSharedCaptions) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"F&avorites", "Favorites"},
      {"&Print...", "Print..."},
      {"Fa&voris", "Favoris"},
      {"Maps && graphs", "Maps & graphs"},  // a doubled mark is a plain "&"
      {"Maps & graphs", "Maps & graphs"},   // a lone "&" between blanks marks nothing
      {"Save &", "Save &"},
      {"&&&Open", "&Open"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutAccessKeys(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, DigitsOnly) {
  for (short key : {48, 53, 57, 8}) {
    // The helper changes its argument in place, so it gets a copy and key stays for the
    // comparison.
    short k = key;
    AllowDigitsOnly(k);
    EXPECT_EQ(k, key);
  }
  // 47 and 58 lie just outside the digits' codes, 48 to 57.
  for (short key : {46, 45, 47, 58, 65, 0}) {
    short k = key;
    AllowDigitsOnly(k);
    EXPECT_EQ(k, 0) << key;
  }
}

TEST(TextHelpers, AreaCodesWithTheirParentsOnce) {
  ResetApp();
  AddCodesToList("001002003");
  EXPECT_EQ(CodeListStateRef().sCodeList, ",|001002003|,|001002|,|001|");
  AddCodesToList("001002004");
  // Only the new code is appended, since its parents 001002 and 001 are already listed.
  EXPECT_EQ(CodeListStateRef().sCodeList, ",|001002003|,|001002|,|001|,|001002004|");
  AddCodesToList("002");
  EXPECT_EQ(CodeListCodes(), QStringList({"001002003", "001002", "001", "001002004", "002"}));
  AddCodeToList("001");
  EXPECT_EQ(CodeListCodes().size(), 5);
  ResetApp();
}

class FakePlayer : public sound::SoundPlayer {
 public:
  QStringList opened;
  bool Open(const QString& file) override {
    opened << file;
    return false;
  }
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  double Position() const override { return 0; }
  double Length() const override { return 0; }
};

TEST(TextHelpers, SoundOpensThePreferencesFileSilently) {
  ResetApp();
  OpenSoundFile();  // no player yet: nothing happens
  auto player = std::make_unique<FakePlayer>();
  // Ownership moves into the shared state below; this plain pointer still reaches the recorded
  // paths, but only until the player is replaced or destroyed.
  FakePlayer* fake = player.get();
  BackgroundSoundRef().oSoundPlayer = std::move(player);
  PrefsRef().sSoundFile = "/nowhere/sound.wav";
  OpenSoundFile();
  EXPECT_EQ(fake->opened, QStringList{"/nowhere/sound.wav"});
  ResetApp();
}

}  // namespace
}  // namespace qv
