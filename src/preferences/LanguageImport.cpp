// PlanLanguageImport and InstallLanguageDatabase; see LanguageImport.h.
#include "preferences/LanguageImport.h"

#include <QFileInfo>

#include "core/Database.h"
#include "core/Language.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv {

// The tests run in order and the first refusal returns, so later fields stay empty on an early
// return. messageKey starts as the general refusal and is set even in a plan that succeeds: judge
// a plan by error and alreadyInstalled, not by messageKey.
LanguageImport PlanLanguageImport(const QString& source, const QString& languageFolder) {
  LanguageImport plan;
  plan.messageKey = QStringLiteral("PROP IMPORT INVALID");
  plan.source = fs::NormalizePath(source);
  const QFileInfo info(plan.source);
  const QString folder = fs::NormalizePath(languageFolder);
  // The folders are compared without regard to case. This return leaves target and code empty, so
  // such a plan has nothing to install.
  if (info.absolutePath().compare(QFileInfo(folder).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
    plan.alreadyInstalled = true;
    return plan;
  }
  const QString name = info.fileName();
  const int bracket = name.indexOf(QLatin1Char(']'));
  if (!name.startsWith(QLatin1String("QV_"), Qt::CaseInsensitive) || bracket < 0) {
    plan.error =
        Error(kErrInvalidArgument,
              QStringLiteral("%1 is not named as a language database (QV_<language> [<code>].mdb).").arg(name));
    plan.messageKey = QStringLiteral("PROP IMPORT NOT NAMED");
    return plan;
  }
  // The "]" itself is kept: in "QV_French [fr] new.mdb" it stands at index 13, so the first 14
  // characters stay and ".mdb" follows.
  const QString targetName = name.left(bracket + 1) + QStringLiteral(".mdb");
  plan.target = folder + QLatin1Char('/') + targetName;
  plan.code = LanguageCodeOfFile(targetName);

  // Through the program's own opening, so an older Jet language database is read like any other.
  auto cn = CreateTheConnection(plan.source, sql::Connection::Mode::ReadOnly);
  if (!cn || !cn->IsOpen()) {
    plan.error = Error(kErrInvalidFileFormat, QStringLiteral("%1 cannot be opened as a database.").arg(name));
    return plan;
  }
  if (!sql::Columns(*cn, QStringLiteral("Strings")).contains(QStringLiteral("VariableName"), Qt::CaseInsensitive)) {
    plan.error = Error(kErrInvalidFileFormat, QStringLiteral("%1 holds no interface texts.").arg(name));
    return plan;
  }
  // The code is bound as a parameter, so a quote in the file name cannot break the statement.
  sql::Recordset rs = cn->Query(QStringLiteral("SELECT LangID FROM LangMaster WHERE LangCode = ?"), {plan.code});
  if (!rs.IsOpen() || rs.Eof()) {
    plan.error =
        Error(kErrInvalidFileFormat, QStringLiteral("%1 does not describe the language %2.").arg(name, plan.code));
    // A language database all the same, only not of the language its name gives: the user is
    // told that, not that it is none.
    plan.messageKey = QStringLiteral("PROP IMPORT NO LANGUAGE ROW");
  }
  return plan;
}

// The plan must have a target and no error; neither is tested here. The source is read whole
// before the pending file is created, so an unreadable source never reaches the target folder, and
// Commit comes last, after every byte is written.
Error InstallLanguageDatabase(const LanguageImport& import) {
  const Result<QByteArray> bytes = fs::ReadFile(import.source);
  if (!bytes.ok()) return bytes.error();
  fs::PendingFile pending(import.target);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = pending.Write(bytes.value()); !e.ok()) return e;
  return pending.Commit();
}

}  // namespace qv
