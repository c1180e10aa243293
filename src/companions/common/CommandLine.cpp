// The command line of the companion programs; see CommandLine.h.
#include "companions/common/CommandLine.h"

namespace qv::companions {

namespace {

// A blank followed by "/", one letter and a blank or the end starts the next switch.
bool NextSwitchAt(const QString& line, qsizetype i) {
  if (line.at(i) != QLatin1Char(' ') || i + 2 >= line.size()) return false;
  if (line.at(i + 1) != QLatin1Char('/') || !line.at(i + 2).isLetter()) return false;
  return i + 3 == line.size() || line.at(i + 3) == QLatin1Char(' ');
}

}  // namespace

QString JoinArguments(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

QString SwitchValue(const QString& sw, const QString& commandLine) {
  const QString line = commandLine.trimmed();
  if (line.isEmpty() || sw.isEmpty()) return {};
  const qsizetype p = line.toLower().indexOf(sw.toLower());
  if (p < 0) return {};
  QString value;
  for (qsizetype i = p + sw.size(); i < line.size() && !NextSwitchAt(line, i); ++i) value += line.at(i);
  return value.trimmed();
}

QString ProductName(const QString& commandLine) {
  QString name = commandLine;
  name.remove(QStringLiteral("/P"), Qt::CaseSensitive);
  return name.trimmed();
}

}  // namespace qv::companions
