// The unit transformation: every value of one indicator multiplied by the factor of its unit,
// into the work table TUnitWiz, and the result rows the preview shows and hands on.
//
// Factors are outside input: each is read as a number (the user's locale or "." as decimal
// separator) before anything runs, and goes into the statement as a bound value, as do the
// indicator and the unit. A factor that is not a number refuses the whole transformation, so no
// row ever carries a stand-in value.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// A factor as typed: a finite number in `locale` or with "." as the decimal separator, blanks
// around allowed; nullopt for anything else.
std::optional<double> ParseFactor(const QString& text, const QLocale& locale = QLocale());

struct UnitFactor {
  QString unit;
  double factor = 0;
};

// The units as the grid gives them, with their factors read; the index of the first row whose
// factor is not a number in `badRow` (and nullopt) otherwise.
std::optional<QList<UnitFactor>> ReadFactors(const QList<QPair<QString, QString>>& unitAndText,
                                             int* badRow = nullptr, const QLocale& locale = QLocale());

struct TUnitRow {
  QString areaId, areaName, unit;
  QVariant dataValue;  // as stored; Null stays Null
  double factor = 0;
  QVariant target;     // the converted value; Null when the value is empty
  QString subpop, timePeriod, source;
  QString sourceId = {};  // the source's identifier where another source shares its name (CalcLogRow)
};

// Makes TUnitWiz anew from the indicator's _Data rows and converts every row by its unit's
// factor (units compared without case and trimmed). One transaction; false with `error` when a
// statement fails or a row's unit has no factor, leaving TUnitWiz as it was.
bool BuildTUnitWiz(sql::Connection& cn, const QString& indicator, const QList<UnitFactor>& factors,
                   QString* error = nullptr);

// The rows of TUnitWiz in the order of _Data.
QList<TUnitRow> ReadTUnitWiz(sql::Connection& cn);

// The decimals that keep the values of `indicator` in _Data through the conversion: the fewest
// with which every converted value shows as many significant digits as its value had (775
// thousands as millions needs 6: 0.000775), at most 15; 0 when no value needs any.
int KeptDecimals(sql::Connection& cn, const QString& indicator, const QList<UnitFactor>& factors);
// The most decimals a value of `indicator` in _Data has (45.3 has one, 1200 none).
int DataDecimals(sql::Connection& cn, const QString& indicator);

}  // namespace qv::calc
