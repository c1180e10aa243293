// Text widths for fitting columns (see TextWidths.h for the model and its check).
#include "platform/sheet/TextWidths.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace qv::sheet {

namespace {

QFont QtFont(const Font& f) {
  QFont qf(f.name);
  double size = f.size;
  if (f.script != Script::Normal) size *= 2.0 / 3.0;
  qf.setPointSizeF(size);
  qf.setBold(f.bold);
  qf.setItalic(f.italic);
  return qf;
}

// The 96 dpi device widths are measured on.
const QImage& MeasureDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return device;
}

double Estimate(const QString& text, const Font& f) { return text.size() * f.size * 96.0 / 72.0 * 0.55; }

// Characters below this have their advances and pairs in arrays; others in hashes.
constexpr int kDirect = 256;
// ASCII characters, whose texts are summed a step per character.
constexpr int kAscii = 128;
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr double kNotSummed = -1;  // a character outside the model, or a pair drawn as one glyph
constexpr float kUnknownPair = std::numeric_limits<float>::quiet_NaN();
constexpr float kLigature = std::numeric_limits<float>::infinity();

// Letters, digits, signs and the plain space of the simple scripts. Marks, controls, format
// characters and other spaces change how their neighbours are shaped, and other scripts are
// shaped by context.
bool SimpleChar(char16_t u) {
  if (u == u' ') return true;
  if (QChar::isSurrogate(u)) return false;
  switch (QChar::category(char32_t(u))) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Other: break;
    default: return false;
  }
  switch (QChar::script(char32_t(u))) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic: return true;
    default: return false;
  }
}

// A font's advances and pairs once its sums have passed their check, kept for the process: a
// later fit of the same font sums from its first text, and measures only what no fit has met.
struct LearnedSums {
  QString family;
  std::vector<double> advance;
  QHash<char16_t, double> farAdvance;
  std::vector<float> pairs;
  QHash<quint32, float> farPairs;
  std::vector<double> asciiSteps;
  qsizetype known = 0;
};

struct LearnedFontHash {
  size_t operator()(const Font& f) const { return qHash(f); }
};

QMutex& LearnedSumsLock() {
  static QMutex lock;
  return lock;
}

// Never freed: a fit may end while the process's statics are destroyed.
std::unordered_map<Font, LearnedSums, LearnedFontHash>& LearnedSumsByFont() {
  static auto* learned = new std::unordered_map<Font, LearnedSums, LearnedFontHash>;
  return *learned;
}

}  // namespace

struct TextWidths::FontWidths {
  Font font;
  QFont qfont;
  std::optional<QFontMetricsF> metrics;  // none without a GUI application
  QHash<QString, double> widths;         // texts measured
  int state = 0;                         // 0 learning, 1 summing, -1 measuring only
  QStringList samples;                   // texts measured while learning
  std::vector<double> advance = std::vector<double>(kDirect, kUnknown);
  QHash<char16_t, double> farAdvance;
  std::vector<float> pairs;  // kDirect x kDirect, made when summing starts
  QHash<quint32, float> farPairs;
  std::vector<double> asciiSteps;  // kAscii x kAscii: a pair's adjustment plus the advance after it
  QString family;       // the family the font resolved to
  int measured = 0;     // advances, pairs and steps found by this fit
  qsizetype known = 0;  // those taken from the sums learned before

  double Advance(char16_t u) {
    double* slot = nullptr;
    if (u < kDirect) {
      slot = &advance[u];
    } else {
      auto it = farAdvance.find(u);
      if (it == farAdvance.end()) it = farAdvance.insert(u, kUnknown);
      slot = &it.value();
    }
    if (std::isnan(*slot)) {
      const QChar ch(u);
      *slot = SimpleChar(u) && metrics->inFont(ch) ? metrics->horizontalAdvance(QString(ch)) : kNotSummed;
      ++measured;
    }
    return *slot;
  }

  // The adjustment of a pair of summed characters, or kLigature.
  float Pair(char16_t a, char16_t b) {
    float* slot = nullptr;
    if (a < kDirect && b < kDirect) {
      if (pairs.empty()) pairs.assign(size_t(kDirect) * kDirect, kUnknownPair);
      slot = &pairs[size_t(a) * kDirect + b];
    } else {
      auto it = farPairs.find((quint32(a) << 16) | b);
      if (it == farPairs.end()) it = farPairs.insert((quint32(a) << 16) | b, kUnknownPair);
      slot = &it.value();
    }
    if (std::isnan(*slot)) {
      const QString pair = QString(QChar(a)) + QChar(b);
      const double adjust = metrics->horizontalAdvance(pair) - Advance(a) - Advance(b);
      ++measured;
      *slot = float(adjust);
      // A pair that moves from its advances may be one glyph: such a pair is measured within
      // its text, as a ligature's neighbours are placed by its own kerning.
      if (adjust != 0 && Glyphs(pair) != 2) *slot = kLigature;
    }
    return *slot;
  }

  int Glyphs(const QString& text) const {
    QTextLayout layout(text, qfont, &MeasureDevice());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int n = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) n += int(run.glyphIndexes().size());
    return n;
  }

  // The sum of the text's advances and pair adjustments; false when a character or a pair is
  // outside the model, or when letters of two scripts meet (each script is shaped apart, so the
  // pairs where they meet are not kerned as measured alone).
  bool Sum(const QString& text, double* px) {
    double sum = 0;
    char16_t before = 0;
    bool first = true;
    QChar::Script letters = QChar::Script_Common;
    for (const QChar ch : text) {
      const char16_t u = ch.unicode();
      const double a = Advance(u);
      if (a < 0) return false;
      const QChar::Script script =
          u < 0x80 ? ((u | 0x20) >= u'a' && (u | 0x20) <= u'z' ? QChar::Script_Latin : QChar::Script_Common) : ch.script();
      if (script != QChar::Script_Common) {
        if (letters == QChar::Script_Common)
          letters = script;
        else if (script != letters)
          return false;
      }
      sum += a;
      if (!first) {
        const float adjust = Pair(before, u);
        if (adjust == kLigature) return false;
        sum += double(adjust);
      }
      before = u;
      first = false;
    }
    if (first) return false;
    *px = sum;
    return true;
  }

  // Sum for a text of ASCII characters (one script, so no change of scripts to look for), read
  // from the tables directly; the same additions in the same order.
  bool SumAscii(const char16_t* text, qsizetype size, double* px) {
    if (size == 0 || text[0] >= 0x80) return false;
    // Each step from one character to the next adds the pair's adjustment and the next
    // character's advance, both held in one entry. Every width here is a multiple of the font's
    // fixed-point unit and far from the limits of a double, so the additions are exact in any
    // order: the same sum as one addition at a time.
    double sum = advance[text[0]];
    if (sum >= 0 && !asciiSteps.empty()) {
      char16_t before = text[0];
      for (qsizetype i = 1; i < size; ++i) {
        const char16_t u = text[i];
        if (u >= 0x80) return false;
        sum += asciiSteps[size_t(before) * kAscii + u];
        before = u;
      }
      if (std::isfinite(sum)) {  // no step unknown (NaN) or drawn as one glyph (infinite)
        *px = sum;
        return true;
      }
    }
    return SumAsciiMeasuring(text, size, px);
  }

  // The same sum one addition at a time, measuring the characters and pairs not met yet and
  // keeping each step found.
  bool SumAsciiMeasuring(const char16_t* text, qsizetype size, double* px) {
    if (asciiSteps.empty()) asciiSteps.assign(size_t(kAscii) * kAscii, kUnknown);
    double sum = 0;
    char16_t before = 0;
    for (qsizetype i = 0; i < size; ++i) {
      const char16_t u = text[i];
      if (u >= kAscii) return false;
      double a = advance[u];
      if (std::isnan(a)) a = Advance(u);
      if (a < 0) return false;
      sum += a;
      if (i > 0) {
        float adjust = pairs.empty() ? kUnknownPair : pairs[size_t(before) * kDirect + u];
        if (std::isnan(adjust)) adjust = Pair(before, u);
        double& step = asciiSteps[size_t(before) * kAscii + u];
        if (std::isnan(step)) {
          step = adjust == kLigature ? std::numeric_limits<double>::infinity() : double(adjust) + a;
          ++measured;  // a step is kept for the next fit as a measured pair is
        }
        if (adjust == kLigature) return false;
        sum += double(adjust);
      }
      before = u;
    }
    *px = sum;
    return true;
  }

  // Every text measured while learning that the model covers must sum to its width, and enough
  // of them must have been met.
  bool Check() {
    int compared = 0;
    for (const QString& text : std::as_const(samples)) {
      double px = 0;
      if (!Sum(text, &px)) continue;
      if (px != widths.value(text)) return false;
      ++compared;
    }
    return compared >= kTextsBeforeCheck / 8;
  }
};

TextWidths::TextWidths() : gui_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {}

TextWidths::~TextWidths() {
  // What this fit's summing fonts learned is kept for the next fit, where it knows more than
  // what is kept already.
  QMutexLocker locked(&LearnedSumsLock());
  for (auto& [font, fw] : byFont_) {
    if (fw->state != 1 || fw->measured == 0) continue;
    LearnedSums& kept = LearnedSumsByFont()[font];
    const qsizetype known = fw->known + fw->measured;
    if (kept.family == fw->family && kept.known >= known) continue;
    kept = {fw->family,
            std::move(fw->advance),
            std::move(fw->farAdvance),
            std::move(fw->pairs),
            std::move(fw->farPairs),
            std::move(fw->asciiSteps),
            known};
  }
}

TextWidths::FontWidths* TextWidths::ForFont(const Font& f) {
  std::unique_ptr<FontWidths>& fw = byFont_[f];
  if (!fw) {
    fw = std::make_unique<FontWidths>();
    fw->font = f;
    if (gui_) {
      fw->qfont = QtFont(f);
      fw->metrics.emplace(fw->qfont, &MeasureDevice());
      fw->family = QFontInfo(fw->qfont).family();
      QMutexLocker locked(&LearnedSumsLock());
      const auto kept = LearnedSumsByFont().find(f);
      if (kept != LearnedSumsByFont().end() && kept->second.family == fw->family) {
        fw->advance = kept->second.advance;
        fw->farAdvance = kept->second.farAdvance;
        fw->pairs = kept->second.pairs;
        fw->farPairs = kept->second.farPairs;
        fw->asciiSteps = kept->second.asciiSteps;
        fw->known = kept->second.known;
        fw->state = 1;
      }
    }
  }
  return fw.get();
}

TextWidths::FontWidths* TextWidths::ForStyle(int id, const Font& f) {
  if (id < 0) return ForFont(f);
  if (size_t(id) >= byStyle_.size()) byStyle_.resize(size_t(id) + 1, nullptr);
  FontWidths*& fw = byStyle_[size_t(id)];
  if (!fw) fw = ForFont(f);
  return fw;
}

double TextWidths::Pixels(const QString& text, FontWidths* fw) {
  if (!fw->metrics) return Estimate(text, fw->font);
  double px = 0;
  if (fw->state == 1 && fw->Sum(text, &px)) return px;
  const auto found = fw->widths.constFind(text);
  if (found != fw->widths.constEnd()) return *found;
  px = fw->metrics->horizontalAdvance(text);
  fw->widths.insert(text, px);
  if (fw->state == 0) {
    fw->samples << text;
    if (fw->samples.size() >= kTextsBeforeCheck) {
      fw->state = fw->Check() ? 1 : -1;
      fw->samples.clear();
    }
  }
  return px;
}

bool TextWidths::SummedPixels(const char16_t* text, qsizetype size, FontWidths* fw, double* px) {
  return fw->metrics && fw->state == 1 && fw->SumAscii(text, size, px);
}

bool TextWidths::Summing(const FontWidths* fw) { return fw->state == 1; }

}  // namespace qv::sheet
