// The command line of the companion programs.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

// The program's arguments after its name, joined by blanks.
QString JoinArguments(const QStringList& arguments);

// The value of switch `sw` (such as "/a", given in lower case) on `commandLine`: the switch is
// found without regard to case; the value starts after it, keeps its letters as typed and runs
// to the next blank that is followed by "/", one letter and a blank or the end (so a path with
// "/" in it stays whole), and is trimmed. "" when the switch is absent.
QString SwitchValue(const QString& sw, const QString& commandLine);

// The product name of the uninstall command line: every "/P" (upper case only) removed, trimmed.
QString ProductName(const QString& commandLine);

}  // namespace qv::companions
