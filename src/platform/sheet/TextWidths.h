// Widths of texts in the sheet's fonts, as fitting columns needs them.
//
// One instance serves one fit. Each font's metrics are made once and each text is measured at
// most once per font. A large fit shows thousands of distinct texts (codes, names, numbers), and
// shaping each one is its cost. A font places the characters of the simple scripts (Latin,
// Greek, Cyrillic and the common signs) by their advances and a kerning adjustment per adjacent
// pair ("AV" is narrower than "A" and "V"), so once a font has measured enough texts, the width
// of a text of those characters is the sum of its characters' advances and of its pairs'
// adjustments, each character and each pair measured once, when first met. All are multiples
// of the font's fixed-point unit, so the sum is exactly what measuring the text gives. The sums
// are checked first against the texts the font measured until then: a font they do not agree
// for is measured text by text. A pair the font draws as one glyph (a ligature such as "fi") is
// never summed: a text holding one is measured. A font's advances and pairs, once its sums have
// passed that check, are kept for the process (by the font and the family it resolves to): the
// next fit of that font sums from its first text.
#pragma once

#include "platform/sheet/Types.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace qv::sheet {

class TextWidths {
 public:
  struct FontWidths;
  // Texts a font measures before its sums are checked and used; an eighth of them at least
  // must be of the simple scripts.
  static constexpr int kTextsBeforeCheck = 512;

  TextWidths();
  ~TextWidths();
  TextWidths(const TextWidths&) = delete;
  TextWidths& operator=(const TextWidths&) = delete;

  FontWidths* ForFont(const Font& f);
  // The font of a style id, found once per id; a negative id finds it by the font alone.
  FontWidths* ForStyle(int id, const Font& f);
  // Pixels at 96 dpi; without a GUI application, an estimate from the number of characters.
  double Pixels(const QString& text, FontWidths* fw);
  // The width of an ASCII text summed from its characters and pairs, where the font sums them
  // already: what Pixels gives, without a QString. False for any other text or font, or a text
  // the sum does not cover; Pixels then measures it.
  bool SummedPixels(const char16_t* text, qsizetype size, FontWidths* fw, double* px);
  // Whether the font's widths are now summed (for tests).
  static bool Summing(const FontWidths* fw);

 private:
  struct FontHash {
    size_t operator()(const Font& f) const { return qHash(f); }
  };
  bool gui_;
  std::unordered_map<Font, std::unique_ptr<FontWidths>, FontHash> byFont_;
  std::vector<FontWidths*> byStyle_;
};

}  // namespace qv::sheet
