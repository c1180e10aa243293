/*
 * Saves a legend's labels, ranges, colours and fonts as a labelled text palette, and lays such a
 * palette over a legend. Loading goes from the file's bytes to checked records, then to a list of
 * planned changes for each requested mode, and only at the end to calls on the legend. A failure
 * before that last stage therefore leaves the legend as it was. Palette and legend may differ in
 * their number of classes, so a pass pairs records with rows by the separator between the classes
 * and "Missing Data", not by position alone.
 */
#include "maps/wizard/Palette.h"

#include <QFileInfo>
#include <QStringConverter>
#include <QStringList>

#include <functional>

#include "core/Language.h"
#include "core/State.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapWizardSettings.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::mapwizard {

namespace {

const QString kTitle = QStringLiteral("[MapWizard Color, Range  and Legend Palette]");
const QString kParts = QStringLiteral("[Labels] | [Range] | [Colors]");
constexpr int kLabelWidth = 17;
// Must equal the number of labels in ReadPalette and of lines WritePalette adds per row; a change
// to one needs the others.
constexpr int kRecordLines = 9;
// 255 + 256 × 255 + 65536 × 255: the largest colour number, and in the colour pass the mark of the
// separator record.
constexpr quint32 kWhiteNumber = 16777215;
constexpr long kErrPastEnd = 62;  // input past the end of the file

// Padding to 17 and adding ": " puts the value at index 19, where ValueOf cuts; ReadPalette
// compares the same padded label.
QString Line(const char* label, const QString& value) {
  return QString::fromLatin1(label).leftJustified(kLabelWidth, QLatin1Char(' ')) + QStringLiteral(": ") + value;
}

// The value of a labelled line: from the 20th character on, trailing blanks removed.
QString ValueOf(const QString& line) {
  // A line with nothing after its label is a valid empty value, as the separator's cells give.
  if (line.size() <= kLabelWidth + 2) return QString();
  QString v = line.mid(kLabelWidth + 2);
  while (!v.isEmpty() && v.back() == QLatin1Char(' ')) v.chop(1);
  return v;
}

QString YesNo(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<bool> ReadYesNo(const QString& v) {
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// A colour number: digits only, red + 256 × green + 65536 × blue.
std::optional<quint32> ReadColour(const QString& v) {
  // Eight digits are enough for 16777215 and keep toUInt from overflowing; 99999999 still converts
  // and is then refused by the range check.
  if (v.isEmpty() || v.size() > 8) return std::nullopt;
  for (QChar c : v)
    if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
  const quint32 n = v.toUInt();
  if (n > kWhiteNumber) return std::nullopt;
  return n;
}

Error Damaged(const QString& why) { return Error(kErrInvalidFileFormat, why, QStringLiteral("ReadPalette")); }

// Values the loads need as numbers, checked before anything changes.
Error CheckRecord(const PaletteRecord& r, const classify::NumberStyle& style, int index) {
  const QString where = QStringLiteral(" (record %1)").arg(index + 1);
  // An empty colour is allowed: the colour pass skips such a record.
  if (!r.color.isEmpty() && !ReadColour(r.color)) return Damaged(QStringLiteral("The colour is no colour number") + where);
  for (const QString* bound : {&r.from, &r.to})
    if (!bound->isEmpty() && !classify::BoundNumber(*bound, style))
      return Damaged(QStringLiteral("A bound is no number") + where);
  // PlanPass looks only at `from` to decide whether a record has a range and then reads both
  // bounds, so one without the other must not get through.
  if (r.from.isEmpty() != r.to.isEmpty()) return Damaged(QStringLiteral("A range lacks one of its bounds") + where);
  // The font lines matter only with a label text, since the label pass skips the font of a record
  // without one.
  if (!r.legend.isEmpty()) {
    const std::optional<double> size = classify::BoundNumber(r.fontSize, style);
    if (!size || *size <= 0 || *size > 1638) return Damaged(QStringLiteral("The font size is no size") + where);
    for (const QString* flag : {&r.bold, &r.italic, &r.underline})
      if (!ReadYesNo(*flag)) return Damaged(QStringLiteral("A font switch is neither True nor False") + where);
  }
  return {};
}

QString DecodeText(const QByteArray& bytes) {
  // Stateless makes a multi-byte character cut off at the end count as an error, so such bytes
  // fall back to Latin-1 too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

}  // namespace

QByteArray WritePalette(const MapLegend& legend, const QString& breakCount, const QFont& gridFont) {
  QStringList lines{kTitle, Line("No of Breaks", breakCount), QStringLiteral(" "), kParts};
  QLocale sizeLocale = legend.numberStyle().locale;
  // Without this a size of 1000 or more could be written with a group separator in it.
  sizeLocale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Row 0 is the header and is left out; the separator and "Missing Data" rows are written like
  // classes, because the passes need their records to find their place.
  for (int r = 1; r < legend.rows(); ++r) {
    const QFont font = legend.cell(r, 0).font.value_or(gridFont);
    lines << Line("Color", QString::number(mapcontrol::ToOleColor(legend.colour(r))))
          << Line("From", legend.cellText(r, 1)) << Line("To", legend.cellText(r, 2))
          << Line("Legend", legend.cellText(r, 0)) << Line("FontName", font.family())
          << Line("FontSize", sizeLocale.toString(float(font.pointSizeF()), 'g', 7))
          << Line("FontBold", YesNo(font.bold())) << Line("FontItalic", YesNo(font.italic()))
          << Line("FontUnderline", YesNo(font.underline()));
  }
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  // One character beyond Latin-1 turns the whole file to UTF-8; no mark in the file tells which
  // was used, so DecodeText has to find out.
  for (QChar c : text)
    if (c.unicode() > 0xFF) return text.toUtf8();
  return text.toLatin1();
}

Result<Palette> ReadPalette(const QByteArray& bytes) {
  if (bytes.size() > kMaxPaletteBytes) return Error(kErrOutOfMemory, QStringLiteral("The palette file is too large"));
  QStringList lines = DecodeText(bytes).split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // The final line break leaves one empty piece after the split. Just that one is dropped; a
  // further blank line counts as body and upsets the record length.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  if (lines.size() < 4 || lines[0].trimmed() != kTitle || lines[3].trimmed() != kParts)
    return Damaged(QStringLiteral("The file is not a palette"));
  // The header takes four lines: a file of 49 lines has a body of 45, which is 5 records. A header
  // alone passes with no records.
  const qsizetype body = lines.size() - 4;
  if (body % kRecordLines != 0) return Error(kErrPastEnd, QStringLiteral("The palette ends inside a record"));
  if (body / kRecordLines > kMaxPaletteRecords) return Error(kErrOutOfMemory, QStringLiteral("The palette has too many records"));
  static const char* const labels[kRecordLines] = {"Color",    "From",     "To",         "Legend",       "FontName",
                                                   "FontSize", "FontBold", "FontItalic", "FontUnderline"};
  Palette p;
  p.breaks = ValueOf(lines[1]);
  const classify::NumberStyle style = classify::NumberStyle::Current();
  for (qsizetype i = 4; i < lines.size(); i += kRecordLines) {
    QString v[kRecordLines];
    for (int k = 0; k < kRecordLines; ++k) {
      const QString& line = lines[i + k];
      // The label must stand exactly as Line pads it, so lines that are missing, swapped or spaced
      // otherwise are refused instead of being read into the wrong field.
      if (!line.startsWith(QString::fromLatin1(labels[k]).leftJustified(kLabelWidth) + QStringLiteral(":")))
        return Damaged(QStringLiteral("Line %1 is not the record's %2 line").arg(i + k + 1).arg(QLatin1String(labels[k])));
      v[k] = ValueOf(line);
    }
    PaletteRecord r{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    if (const Error e = CheckRecord(r, style, int(p.records.size())); !e.ok()) return e;
    p.records.push_back(std::move(r));
  }
  return p;
}

namespace {

using Changes = std::vector<std::function<void()>>;

// The changes one pass would make, or why it cannot be made.
Error PlanPass(MapLegend& legend, const Palette& palette, int mode, Changes& changes) {
  // An unknown mode plans nothing and counts as success.
  if (mode != kPaletteLabels && mode != kPalettePartRanges && mode != kPaletteColours) return {};
  const classify::NumberStyle& style = legend.numberStyle();
  // Each step pairs the next record with grid row r; the changes wait until the pass has
  // reached the legend's last row, so a palette that runs out changes nothing.
  const int rowCount = legend.rows();
  // With 7 rows, 1 to 4 are classes, 5 is the separator and 6 is "Missing Data".
  const int separator = rowCount - 2;
  size_t next = 0;
  for (int r = 1; r <= rowCount - 1; ++r) {
    if (next >= palette.records.size())
      return Error(kErrPastEnd, QStringLiteral("The palette has fewer records than the legend needs"),
                   QStringLiteral("LoadPaletteLabel"));
    // Each turn uses up a record even when r is set back, so the loop ends at the latest when the
    // palette runs out.
    const PaletteRecord& rec = palette.records[next++];
    if (mode == kPaletteLabels || mode == kPalettePartRanges) {
      const QString mine = legend.cellText(r, mode == kPaletteLabels ? 0 : 1);
      const QString theirs = mode == kPaletteLabels ? rec.legend : rec.from;
      if (!mine.isEmpty() && !theirs.isEmpty()) {
        if (mode == kPaletteLabels) {
          // Starts from the cell's own font so that attributes the palette doesn't hold are kept.
          QFont font = legend.cell(r, 0).font.value_or(QFont());
          font.setFamily(rec.fontName);
          font.setPointSizeF(*classify::BoundNumber(rec.fontSize, style));
          font.setBold(*ReadYesNo(rec.bold));
          font.setItalic(*ReadYesNo(rec.italic));
          font.setUnderline(*ReadYesNo(rec.underline));
          // Text and font are captured by value because the change runs after this turn's locals
          // are gone; the legend is held by reference and must outlive the list.
          changes.push_back([&legend, r, text = rec.legend, font] { legend.SetLabel(r, text, font); });
        } else {
          const double low = *classify::BoundNumber(rec.from, style), high = *classify::BoundNumber(rec.to, style);
          changes.push_back([&legend, r, low, high] { legend.SetRange(r, low, high); });
        }
      } else if (!mine.isEmpty()) {
        r = rowCount - 2;  // the file's classes are used up: the next record meets "Missing Data"
      } else if (!theirs.isEmpty()) {
        r = r - 1;  // the file has a further class: the same row meets the next record
      }
      continue;
    }
    const std::optional<quint32> colour = rec.color.isEmpty() ? std::nullopt : ReadColour(rec.color);
    // White plays the part an empty cell plays in the other passes. In a legend of 7 rows, a
    // palette of 2 classes has its white record at row 3; r becomes 5, the loop steps to 6, and
    // the next record colours "Missing Data".
    const bool white = colour && *colour == kWhiteNumber;
    if (colour && !white && r != separator) {
      changes.push_back([&legend, r, c = *colour] { legend.setColourCell(r, mapcontrol::OleColor(c)); });
    } else if (white && r == separator) {
    } else if (white) {
      r = rowCount - 2;
    } else {
      // A record without a colour, or a further class met at the separator, is passed over: r goes
      // back one and the loop returns to the same row with the next record.
      r = r - 1;
    }
  }
  return {};
}

}  // namespace

Error ApplyPalette(MapLegend& legend, const Palette& palette, const std::vector<int>& modes) {
  // Every pass is planned before any is applied: the passes look only at which cells are
  // empty, which no pass changes.
  Changes changes;
  for (int mode : modes)
    if (const Error e = PlanPass(legend, palette, mode, changes); !e.ok()) return e;
  // Changes run in the order of `modes`, and within a mode from the top row down.
  for (const auto& change : changes) change();
  return {};
}

Error LoadPaletteLabel(MapLegend& legend, const QString& path, const std::vector<int>& modes) {
  const QFileInfo info(path);
  if (!info.isFile()) return Error(kErrFileNotFound, QStringLiteral("The palette file was not found"), path);
  // Checked before reading, so an oversized file is never loaded; ReadPalette repeats the test for
  // bytes that come from elsewhere.
  if (info.size() > kMaxPaletteBytes) return Error(kErrOutOfMemory, QStringLiteral("The palette file is too large"), path);
  Result<QByteArray> bytes = fs::ReadFile(path);
  if (!bytes.ok()) return bytes.error();
  Result<Palette> palette = ReadPalette(bytes.value());
  if (!palette.ok()) return palette.error();
  return ApplyPalette(legend, palette.value(), modes);
}

Error SavePalette(const MapLegend& legend, const QString& breakCount, const QFont& gridFont, const QString& path) {
  return fs::WriteFileAtomic(path, WritePalette(legend, breakCount, gridFont));
}

// Put together on each call, so a changed application path or setting takes effect at once.
QString PaletteFolder() { return App().sAppPath + QLatin1Char('/') + MapWizardSettingsRef().sAppDataFolder; }
QString DefaultPalettePath() { return PaletteFolder() + QStringLiteral("/Default.plf"); }

QString PaletteFileFilter() {
  return GetStringOr(QStringLiteral("MAP PALETTE FILTER"), QStringLiteral("Legend, Range and Color palette (*.plf)"));
}

}  // namespace qv::mapwizard
