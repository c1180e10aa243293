// Colour coding of the table by value ranges: three classes per indicator, lowest first.
//
// The bounds are display texts (what the Apply Color panel shows and the user may edit), but
// every comparison and every sum reads them as numbers through BoundNumber, in whatever locale
// the texts were made, so a comma as the decimal separator never turns a bound into its whole
// part. The methods work on the indicator's values held in memory (read once by Add_Color with
// bound parameters), so recomputing a record after an edit in the panel needs no query. At a
// million values that one read is long: the wizard runs it on the read worker, over a coding of
// its own, and takes the records it made (TakeRecordsOf) once it has ended whole.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/SelectionData.h"
#include "maps/classify/BoundFormat.h"
#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
class ReadProgress;
}  // namespace qv::sql

namespace qv::table {

struct ColorRange {
  QString Label;  // FromValue " - " ToValue
  QString FromValue;
  QString ToValue;
  qint64 Count = 0;  // data values in the class
  bool operator==(const ColorRange&) const = default;
};

enum BreakType : int { kEqualCount = 0, kEqualSize = 1 };
enum HighIsGood : int { kHighIsGoodYes = 0, kHighIsGoodNo = 1 };

struct IndicatorColorRanges {
  QString IndicatorGId;
  QString IndicatorName;
  double MinValue = 0;
  double MaxValue = 0;
  int BreakType = kEqualCount;
  int HighIsGood = kHighIsGoodYes;
  int Decimals = 0;
  std::array<ColorRange, 3> Ranges;
};

// The bounds' number form is the one every legend of value ranges shares.
using classify::BoundNumber;
using classify::FormatBound;
using classify::GetFormatString;
using classify::NumberStyle;

// The three equal-count classes of the values (ascending, already rounded to `decimals`);
// classes without values keep the shapes the method gives them. Empty values leave every
// class from `minValue` to `maxValue` with count 0.
std::array<ColorRange, 3> EqualCountIntervals(const std::vector<double>& sortedValues, double minValue, double maxValue,
                                              int decimals, const NumberStyle& style);
// The three equal-size classes from `minValue` to `maxValue`; `count(from, to)` counts the
// values between two bounds, both included.
std::array<ColorRange, 3> EqualSizeIntervals(double minValue, double maxValue, int decimals, const NumberStyle& style,
                                             const std::function<qint64(double, double)>& count);

// Palette index of a class (1 to 3) by high-is-good: 35, 36 or 37.
int PaletteIndexOfClass(int cls, int highIsGood);

// The colour coding state of one wizard window: the records, each indicator's values, and
// the three table colours (decimal texts of red + 256 green + 65536 blue).
class ColorCoding {
 public:
  std::vector<IndicatorColorRanges> ColorRanges;
  std::array<QString, 3> TableColors;  // sTableColor1..3
  NumberStyle style = NumberStyle::Current();

  // Rebuilds the records from the selection (every value of every indicator, with the data
  // view's filter) and computes equal-count classes for each. The error 13 with *messageKey
  // "257" when a data value is not a number, or the query's error when it failed; the records
  // stay as they were then. An empty selection leaves them as they were and is no error.
  // With `progress` (on the read worker) a stop asked there ends the read with ErrorCode::
  // Cancelled, the records as they were.
  Error Add_Color(sql::Connection& cn, const DataFilter& dataFilter, QString* messageKey = nullptr,
                  sql::ReadProgress* progress = nullptr);
  // The records and values `read` holds in place of these (the table colours and the number
  // style stay); `read` is left empty.
  void TakeRecordsOf(ColorCoding&& read);
  // Recomputes the record at `index` from its minimum, maximum and decimals.
  void GetEqualCountIntervals(int index);
  void GetEqualSizeIntervals(int index);
  // Values of the record's indicator between the two bound texts, both included, each rounded
  // to the record's decimals first (as the table's cells are coloured).
  qint64 GetRangeCount(int index, const QString& fromText, const QString& toText) const;
  // The indicator's values, ascending (empty for an unknown identifier).
  const std::vector<double>& Values(const QString& indicatorGId) const;
  void SetValues(const QString& indicatorGId, std::vector<double> sortedValues);

  // Palette index (35, 36, 37) of a value, or -1. `indicatorName` is the indicator the cell
  // belongs to, empty when the table does not tell (then every record may decide). The first
  // record that qualifies and whose class 1 starts at or below the value decides. The value is
  // rounded to the record's decimals first, as the classes' counts take it, so every value a
  // class counts gets its colour.
  int SetCellBGColor(const QString& indicatorName, bool indicatorKnown, double value) const;

 private:
  QHash<QString, std::vector<double>> values_;
};

// The bounds of a ColorCoding read once as numbers, for colouring many cells.
class CellColorer {
 public:
  explicit CellColorer(const ColorCoding& coding);
  // As ColorCoding::SetCellBGColor.
  int Color(const QString& indicatorName, bool indicatorKnown, double value) const;

 private:
  struct Record {
    QString name;
    int highIsGood = 0;
    int decimals = 0;
    std::array<std::optional<double>, 3> from, to;
  };
  std::vector<Record> records_;
};

// Red, green and blue of a colour number (red + 256 green + 65536 blue).
void GetRGB(qint64 colour, int& red, int& green, int& blue);

}  // namespace qv::table
