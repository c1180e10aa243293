// File path parts.
#include "core/cFileName.h"

#include "core/ErrorReport.h"

namespace qv {

// lastIndexOf answers -1 for an absent character, so adding 1 gives 0. The 1-based result is also
// the 0-based index of the character after the separator.
int cFileName::LastSeparator() const {
  return int(std::max(spec_.lastIndexOf(QLatin1Char('\\')), spec_.lastIndexOf(QLatin1Char('/')))) + 1;
}

int cFileName::LastDot() const { return int(spec_.lastIndexOf(QLatin1Char('.'))) + 1; }

Result<QString> cFileName::GetBaseName() const {
  const int s = LastSeparator(), d = LastDot();
  // A dot that stands only in the folder part lies before the separator and does not count. For
  // "C:\data\a.b.txt", s is 8 and d is 12, so three characters from index 8 give "a.b".
  if (d < s + 1)
    return Error{kErrInvalidArgument, QStringLiteral("Invalid procedure call or argument"),
                 QStringLiteral("C_FileName::GetBaseName")};
  return spec_.mid(s, d - s - 1);
}

Error cFileName::SetBaseName(const QString& name) {
  static const QString forbidden = QStringLiteral("?*|/><:\\\"");
  bool bad = name.isEmpty();
  for (const QChar c : name) bad = bad || forbidden.contains(c);
  const int s = LastSeparator(), d = LastDot();
  // Without a dot in the file name part there is no base name to replace.
  if (bad || d < s + 1)
    return Error{kErrInvalidFileSpec, QStringLiteral("The FileSpec is invalid"),
                 QStringLiteral("C_FileName::SetBaseName")};
  // left(s) keeps the separator and mid(d - 1) starts at the dot itself, so neither has to be
  // added again.
  spec_ = spec_.left(s) + name + spec_.mid(d - 1);
  return {};
}

QString cFileName::GetExtension() const {
  const int d = LastDot();
  return d == 0 ? spec_ : spec_.mid(d);
}

void cFileName::SetExtension(const QString& ext) {
  const int d = LastDot();
  spec_ = d == 0 ? ext : spec_.left(d) + ext;
}

}  // namespace qv
