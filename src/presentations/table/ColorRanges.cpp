/*
 * Sorts an indicator's values into three ascending classes and gives table cells a palette index
 * by them. Add_Color reads the selection into records and in-memory values, then derives
 * equal-count classes; the two interval methods of ColorCoding recompute one record from those
 * values without a query. Counting and colouring both round a value to the record's decimals
 * first, so the two agree at a bound. Bounds are kept as texts and read back as numbers in the
 * coding's number style wherever they are compared. CellColorer reads them once, so it must be
 * built after the records are final.
 */
#include "presentations/table/ColorRanges.h"

#include "core/SelectionData.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"

#include <algorithm>
#include <cmath>

namespace qv::table {

namespace {

// Whole number nearest to x, halves to the even neighbour.
qint64 RoundHalfEven(double x) {
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff > 0.5) return qint64(f) + 1;
  if (diff < 0.5) return qint64(f);
  // Exactly half, which halving an odd count gives: 2.5 becomes 2 and 3.5 becomes 4.
  return (qint64(f) % 2 == 0) ? qint64(f) : qint64(f) + 1;
}

// Halves go away from zero, unlike RoundHalfEven: with no decimals 2.5 gives 3 and -2.5 gives -3.
// Negative decimals count as 0.
double RoundTo(double value, int decimals) {
  const double p = std::pow(10.0, std::max(decimals, 0));
  return std::round(value * p) / p;
}

// The values as the classes see them: rounded to the bounds' decimals, ascending. A value the
// bounds cannot tell from a bound belongs to that bound's class, so that what the panel counts
// in a class and what the table colours with it are the same values.
std::vector<double> RoundedValues(const std::vector<double>& sorted, int decimals) {
  std::vector<double> out;
  out.reserve(sorted.size());
  for (double x : sorted) out.push_back(RoundTo(x, decimals));
  return out;  // rounding keeps the order
}

// Binary search, so the values must be ascending. Both ends are included: in 1, 2, 2, 3 the bounds
// 2 and 2 count 2 values. Reversed bounds count 0.
qint64 CountBetween(const std::vector<double>& sorted, double from, double to) {
  auto a = std::lower_bound(sorted.begin(), sorted.end(), from);
  auto b = std::upper_bound(sorted.begin(), sorted.end(), to);
  return b > a ? qint64(b - a) : qint64(0);
}

// One unit of the last decimal.
double StepOf(int decimals) { return std::pow(10.0, -std::max(decimals, 0)); }

QString ShownNumber(double value, const NumberStyle& style) {
  return GetNumberFormat(QVariant(value), style.grouped, style.locale);
}

void SetLabel(ColorRange& r) { r.Label = r.FromValue + QStringLiteral(" - ") + r.ToValue; }

// Decimal digits of a value's text (-1 for a whole number), as the value is shown.
int DecimalsOf(double v) {
  QString s = ValueText(QVariant(v));
  if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
    // An exponent hides the decimals, so the number is written out: 1e-7 becomes
    // 0.000000100000000, loses its trailing zeros and counts 7 decimals.
    s = QString::number(v, 'f', 15);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  const int dot = int(s.indexOf(QLatin1Char('.')));
  return dot < 0 ? -1 : std::min(int(s.size()) - dot - 1, 15);
}

// Values returns a reference, so its empty answer has to be an object that outlives the call.
const std::vector<double> kNoValues;

}  // namespace

// Worked example with 0 decimals: 1, 2, 2, 2, 5, 6, 7. A third of 7 rounds to 2, and ties carry
// class 1 to position 4, giving "1 - 2" with 4 values. Half of the remaining 3 is 1.5, rounded to
// 2, so class 2 is "3 - 6" with 2 values. Class 3 is "7 - 7" with 1.
std::array<ColorRange, 3> EqualCountIntervals(const std::vector<double>& v, double minValue, double maxValue, int d,
                                              const NumberStyle& style) {
  std::array<ColorRange, 3> out;
  for (ColorRange& r : out) {
    r.Count = 0;
    r.FromValue = ShownNumber(minValue, style);
    r.ToValue = ShownNumber(maxValue, style);
    SetLabel(r);
  }
  const qint64 n = qint64(v.size());
  // Without values or with negative decimals the classes stay as prefilled above, since at() needs
  // at least one value.
  if (d < 0 || n == 0) return out;
  const double step = StepOf(d);
  auto at = [&](qint64 pos) { return v[size_t(pos - 1)]; };  // positions count from 1
  auto num = [&](const QString& t) { return BoundNumber(t, style).value_or(0); };
  // Moves a position to the last of its equal values, because no bound could separate them. The
  // exact comparison relies on the values having been rounded alike beforehand.
  auto extend = [&](qint64 p) {
    while (p >= 1 && p < n && at(p + 1) == at(p)) ++p;
    return p;
  };

  // Class 1: a third of the values, with the values equal to its last one.
  qint64 per = RoundHalfEven(double(n) / 3);
  // A single value gives a third of 0.33, rounded to 0; class 1 then takes it.
  if (per < 1) per = n;
  ColorRange& c1 = out[0];
  c1.FromValue = FormatBound(at(1), d, style);
  qint64 p = extend(per);
  c1.ToValue = FormatBound(at(p), d, style);
  c1.Count = p;
  SetLabel(c1);

  // Class 2: half of the rest, again with its ties; class 3: what remains.
  qint64 counted = c1.Count;
  for (int k = 1; k < 3; ++k) {
    ColorRange& c = out[size_t(k)];
    const qint64 first = p + 1;
    const qint64 rest = n - counted;
    qint64 take = rest;
    if (k == 1) {
      take = RoundHalfEven(double(rest) / 2);
      // One value left gives 0.5, which rounds to the even 0; class 2 takes that value rather than
      // leaving it to class 3.
      if (rest >= 1 && take == 0) take = 1;
    }
    // Starts one unit of the last decimal after the previous class's shown end, so 2.4 is followed
    // by 2.5. Values rounded to the same decimals cannot fall between the two.
    c.FromValue = FormatBound(num(out[size_t(k - 1)].ToValue) + step, d, style);
    qint64 last = first + take - 1;
    // With no values left, first is n + 1 and last would be n, so the count below comes to 0 while
    // at(last) stays inside the vector.
    last = std::clamp<qint64>(last, 1, n);
    last = extend(last);
    c.ToValue = FormatBound(at(last), d, style);
    // An empty class would otherwise run backwards. For 4, 4, 4 class 1 takes everything, and
    // class 2 would be 5 to 4; it becomes "5 - 5" with count 0.
    if (num(c.FromValue) > num(c.ToValue)) c.ToValue = c.FromValue;
    c.Count = std::max<qint64>(last - first + 1, 0);
    SetLabel(c);
    counted += c.Count;
    p = std::max(last, p);
  }
  return out;
}

// From 0 to 10 with no decimals the width is 3, giving 0 - 3, 4 - 7 and 8 - 10. Each later class
// starts one step after the previous end, and the last absorbs what rounding the width left over.
std::array<ColorRange, 3> EqualSizeIntervals(double minValue, double maxValue, int decimals, const NumberStyle& style,
                                             const std::function<qint64(double, double)>& count) {
  const int d = std::max(decimals, 0);
  const double step = StepOf(d);
  auto num = [&](const QString& t) { return BoundNumber(t, style).value_or(0); };
  const QString lo = FormatBound(minValue, d, style);
  const QString hi = FormatBound(maxValue, d, style);
  const double hiNumber = num(hi);
  double width = 0;
  // The width passes through its text so that it has the bounds' decimals and the running sum
  // stays on them. Equal minimum and maximum leave it 0.
  if (hiNumber - num(lo) != 0) width = num(FormatBound((hiNumber - num(lo)) / 3, d, style));

  std::array<ColorRange, 3> out;
  auto finish = [&](ColorRange& c) {
    SetLabel(c);
    c.Count = count ? count(num(c.FromValue), num(c.ToValue)) : 0;
  };
  double cur = num(lo);
  out[0].FromValue = lo;
  cur += width;
  out[0].ToValue = FormatBound(cur, d, style);
  finish(out[0]);
  for (int k = 1; k < 3; ++k) {
    ColorRange& c = out[size_t(k)];
    cur += step;
    // Past the maximum the class starts at the maximum (compared as numbers).
    if (hiNumber < cur) cur = hiNumber;
    c.FromValue = ShownNumber(cur, style);
    if (k == 1) {
      cur += width;
      c.ToValue = FormatBound(cur, d, style);
    } else {
      c.ToValue = hi;
    }
    finish(c);
  }
  return out;
}

// High-is-good gives classes 1 and 3 the indexes 35 and 37; kHighIsGoodNo swaps them. Class 2 is
// 36 either way, and a number outside 1 to 3 gives -1.
int PaletteIndexOfClass(int cls, int highIsGood) {
  if (cls < 1 || cls > 3) return -1;
  if (cls == 2) return 36;
  const bool low = cls == 1;
  return (low == (highIsGood != kHighIsGoodNo)) ? 35 : 37;
}

Error ColorCoding::Add_Color(sql::Connection& cn, const DataFilter& dataFilter, QString* messageKey,
                             sql::ReadProgress* progress) {
  // Every value of every indicator of the selection, grouped by indicator as the records are.
  const SelectionStatement query =
      SelectionDataQuery(QStringLiteral(
                             "IUS.[Indicator] AS Indicator, IUS.IndicatorGId AS IndicatorGId, D.Datavalue AS Datavalue"))
          .Filter(dataFilter)
          .OrderBy(QStringLiteral("IUS.[Indicator], IUS.IndicatorGId, D.Datavalue"))
          .Statement();
  // Stepped row by row: at a million values a recordset of them all would hold them twice.
  sql::Statement st = cn.Prepare(query.sql);
  if (!st.IsValid() || !st.BindAll(query.bindings)) return sql::StepFailure(cn.LastError());
  struct Group {
    QString name, gid;
    std::vector<double> values;
    int decimals = -1;
  };
  std::vector<Group> groups;
  // A stop asked between statements' steps, where the interrupt may not reach.
  constexpr qint64 kAskEvery = 4096;
  qint64 rows = 0;
  while (st.Next()) {
    if (progress && ++rows % kAskEvery == 0 && progress->Cancelled())
      return Error(sql::ErrorCode::Cancelled, QStringLiteral("the read was stopped"));
    const QString name = st.Value(0).toString();
    const QString gid = st.Value(1).toString();
    // Only the last group is compared, which is enough because the statement orders by name and
    // identifier.
    if (groups.empty() || groups.back().name != name || groups.back().gid != gid) groups.push_back({name, gid, {}, -1});
    const QVariant value = st.Value(2);
    // Skipped after its group was made, so an indicator with nothing but Nulls still gets a
    // record, with minimum and maximum 0.
    if (value.isNull()) continue;
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || !std::isfinite(x)) {
      if (messageKey) *messageKey = QStringLiteral("257");
      return Error(kErrTypeMismatch, QString());
    }
    groups.back().values.push_back(x);
    // The group keeps the largest number of decimals met: 1.5 and 2.25 give 2. Whole numbers leave
    // it at -1, which the record turns into 0.
    groups.back().decimals = std::max(groups.back().decimals, DecimalsOf(x));
  }
  // Next() returning false can mean the end or a failure, so a partial read is ruled out here
  // before anything is replaced.
  if (!st.LastError().ok()) return sql::StepFailure(st.LastError());
  if (progress && progress->Cancelled()) return Error(sql::ErrorCode::Cancelled, QStringLiteral("the read was stopped"));
  if (groups.empty()) return {};
  // The members change only from here on; each earlier return leaves the old records in place.
  ColorRanges.clear();
  values_.clear();
  for (Group& g : groups) {
    IndicatorColorRanges r;
    r.IndicatorGId = g.gid;
    r.IndicatorName = g.name;
    std::sort(g.values.begin(), g.values.end());
    r.MinValue = g.values.empty() ? 0 : g.values.front();
    r.MaxValue = g.values.empty() ? 0 : g.values.back();
    r.Decimals = std::max(g.decimals, 0);
    // The move empties the group's values, so the minimum and maximum are taken first. The values
    // must be stored before GetEqualCountIntervals, which looks them up by identifier.
    values_.insert(g.gid, std::move(g.values));
    ColorRanges.push_back(r);
    GetEqualCountIntervals(int(ColorRanges.size()) - 1);
  }
  return {};
}

void ColorCoding::TakeRecordsOf(ColorCoding&& read) {
  ColorRanges = std::move(read.ColorRanges);
  values_ = std::move(read.values_);
  // A moved-from container may hold anything valid; clearing makes it surely empty.
  read.ColorRanges.clear();
  read.values_.clear();
}

void ColorCoding::GetEqualCountIntervals(int index) {
  if (index < 0 || index >= int(ColorRanges.size())) return;
  IndicatorColorRanges& r = ColorRanges[size_t(index)];
  std::vector<double> within;
  // Negative decimals leave the list empty, and the classes then span the whole range with count
  // 0. Otherwise rounding makes ties visible: with one decimal, 1.01 and 1.04 are both 1.0 and
  // stay in one class.
  if (r.Decimals >= 0) {
    for (double x : Values(r.IndicatorGId))
      if (x >= r.MinValue && x <= r.MaxValue) within.push_back(RoundTo(x, r.Decimals));
    std::sort(within.begin(), within.end());
  }
  r.Ranges = EqualCountIntervals(within, r.MinValue, r.MaxValue, r.Decimals, style);
}

void ColorCoding::GetEqualSizeIntervals(int index) {
  if (index < 0 || index >= int(ColorRanges.size())) return;
  IndicatorColorRanges& r = ColorRanges[size_t(index)];
  // Rounded once here, as the count function runs for each of the three classes.
  const std::vector<double> values = RoundedValues(Values(r.IndicatorGId), r.Decimals);
  r.Ranges = EqualSizeIntervals(r.MinValue, r.MaxValue, r.Decimals, style,
                                [&values](double from, double to) { return CountBetween(values, from, to); });
}

qint64 ColorCoding::GetRangeCount(int index, const QString& fromText, const QString& toText) const {
  if (index < 0 || index >= int(ColorRanges.size())) return 0;
  const auto from = BoundNumber(fromText, style);
  const auto to = BoundNumber(toText, style);
  if (!from || !to) return 0;
  const IndicatorColorRanges& r = ColorRanges[size_t(index)];
  return CountBetween(RoundedValues(Values(r.IndicatorGId), r.Decimals), *from, *to);
}

const std::vector<double>& ColorCoding::Values(const QString& indicatorGId) const {
  auto it = values_.constFind(indicatorGId);
  return it == values_.constEnd() ? kNoValues : *it;
}

// The values must already be ascending, since the counts search them by halves. The record's
// minimum, maximum, decimals and classes are not recomputed.
void ColorCoding::SetValues(const QString& indicatorGId, std::vector<double> sortedValues) {
  values_.insert(indicatorGId, std::move(sortedValues));
}

// Reads all records' bounds anew for one value; for many cells keep one CellColorer.
int ColorCoding::SetCellBGColor(const QString& indicatorName, bool indicatorKnown, double value) const {
  return CellColorer(*this).Color(indicatorName, indicatorKnown, value);
}

// Takes a copy of the bounds, so later edits to the coding do not reach it. A bound text that
// gives no number stays empty and fails whatever test needs it.
CellColorer::CellColorer(const ColorCoding& coding) {
  for (const IndicatorColorRanges& r : coding.ColorRanges) {
    Record rec;
    rec.name = r.IndicatorName;
    rec.highIsGood = r.HighIsGood;
    rec.decimals = r.Decimals;
    for (size_t k = 0; k < 3; ++k) {
      rec.from[k] = BoundNumber(r.Ranges[k].FromValue, coding.style);
      rec.to[k] = BoundNumber(r.Ranges[k].ToValue, coding.style);
    }
    records_.push_back(rec);
  }
}

int CellColorer::Color(const QString& indicatorName, bool indicatorKnown, double raw) const {
  for (const Record& r : records_) {
    if (indicatorKnown && r.name.compare(indicatorName, Qt::CaseInsensitive) != 0) continue;
    // Compared as the classes counted it.
    const double value = RoundTo(raw, r.decimals);
    // A value below class 1 passes to the next record, as does a record whose first bound is
    // unreadable.
    if (!r.from[0] || *r.from[0] > value) continue;
    auto within = [&](size_t k, bool checkFrom) {
      return (!checkFrom || (r.from[k] && *r.from[k] <= value)) && r.to[k] && value <= *r.to[k];
    };
    int cls = 0;
    // Class 1 needs only its upper bound here; the lower one was tested above.
    if (within(0, false))
      cls = 1;
    else if (within(1, true))
      cls = 2;
    else if (within(2, true))
      cls = 3;
    // This record settles the answer even without a class: a value above class 3, or in a gap left
    // by edited bounds, gets -1 and later records are not tried.
    return cls ? PaletteIndexOfClass(cls, r.highIsGood) : -1;
  }
  return -1;
}

// 197121 gives blue 3, then green 2 from the remaining 513, then red 1. Nothing is masked, so the
// parts stay within 0 to 255 only for numbers from 0 to 16777215.
void GetRGB(qint64 colour, int& red, int& green, int& blue) {
  blue = int(colour / 65536);
  green = int((colour - qint64(blue) * 65536) / 256);
  red = int(colour - qint64(blue) * 65536 - qint64(green) * 256);
}

}  // namespace qv::table
