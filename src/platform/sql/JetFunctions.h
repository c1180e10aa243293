// The Jet/VB functions that the system's SQL calls, registered on every connection.
//
// SQL names (case does not matter): IIf, CStr, CDbl, CInt, CLng, Int, Fix, Val, Mid, Len,
// InStr, Left, Right, Trim, LTrim, RTrim, UCase, LCase, Nz, IsNull, Format, JetConcat, and
// the aggregates First, Last, StDev, StDevP, Var, VarP. SQLite's grammar reserves LEFT, RIGHT
// and ISNULL, so those three are called quoted: "Left"(s, 2), "IsNull"(x) (or write x IS NULL).
//
// Each keeps VB's semantics: positions are 1-based, InStr ignores case, CInt and CLng round
// half to even, CDbl of text that is no number is an error (never 0), Null gives Null where
// VB would raise "Invalid use of Null" (Jet shows #Error for the one cell; a whole query
// should not fail). JetConcat(a, b, ...) is Jet's "&": Null counts as empty text and a number
// is written as CStr writes it (12.0 gives "12"), so a crosstab cell reads "12{{}}7".
//
// The scalar rules are public so C++ code that needs the same text as the SQL uses them.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;

namespace qv::sql {

// Registers every function on `db`; Connection::Open does it for each connection.
void RegisterJetFunctions(sqlite3* db);

// The start of the message of a conversion error raised inside SQL (mapped to DataTypeMismatch).
inline constexpr const char* kTypeMismatchText = "Data type mismatch";

namespace vb {

// VB's text of a number: up to 15 significant digits, no trailing zeros, "." as separator,
// "1E+20" / "1E-05" outside 1E-4 <= |x| < 1E15.
QString CStr(double value);
// The same text of a finite, non-zero number written into `out` (at least 32 bytes), as
// Latin-1 characters; returns its length. For readers that write many values into a buffer
// of their own.
int CStrBytes(double value, char* out);
// Text of any value: numbers as above, text as it is, Null as an empty text.
QString CStr(const QVariant& value);

// A number read the way CDbl reads text: spaces around, sign, "," grouping, decimals,
// exponent, &H and &O forms. nullopt when the text is no number (or empty).
std::optional<double> ParseNumber(const QString& text);

// Round half to even to a whole number (CInt, CLng).
double RoundHalfEven(double value);

// VB Val: the number at the start of the text, spaces ignored anywhere; 0 when none.
double Val(const QString& text);

// VB Format for the patterns the system uses: number patterns of 0 # , . % with up to three
// ";" sections ("0", "0.00", "#,#0", "#,#0.000", "0#", "0.0%"), the named "Fixed",
// "Standard", "Percent", "General Number", "@" (the text itself), and date-time patterns
// (yyyy yy mm m dd d hh h nn n ss s, "m" after an hour meaning minutes) for a date value or
// ISO date text. Halves round away from zero, as VB formats them.
QString Format(const QVariant& value, const QString& pattern);

}  // namespace vb

}  // namespace qv::sql
