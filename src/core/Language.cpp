// Language databases and the in-memory text table.
//
// Invariant: App().recStrings is either null (nothing loaded) or a table whose index maps each
// key, folded to lower case, to the first row holding it, so a lookup never scans.
#include "core/Language.h"

#include <QDir>
#include <QFileInfo>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/registry/Registry.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"

namespace qv {
namespace {

constexpr QChar kEllipsis(0x2026);

QString Folded(const QString& key) { return key.toLower(); }

}  // namespace

LanguageTexts::LanguageTexts(sql::Recordset recordset) : rows(std::move(recordset)) {
  const int n = rows.RecordCount();
  index.reserve(n);
  rows.MoveFirst();
  for (int i = 0; i < n; ++i, rows.MoveNext()) {
    const QString key = Folded(rows.Value(0).toString());
    if (!index.contains(key)) index.insert(key, i);
  }
  rows.MoveFirst();
}

QString LanguageTexts::Find(const QString& key) const {
  const auto it = index.constFind(Folded(key));
  if (it == index.constEnd()) return QString();
  sql::Recordset cursor = rows;  // a copy shares the rows and has its own cursor
  if (!cursor.SetAbsolutePosition(*it)) return QString();
  const QVariant v = cursor.Value(1);
  return v.isNull() ? QString() : v.toString();
}

QString LanguageFolder() {
  const QString path = registry::GetRegistryValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\QUORVEL"),
                                                  QStringLiteral("Language Path"));
  const QString named = fs::NormalizePath(path.trimmed());
  // A folder that is gone (the program moved since the value was written) lists nothing, and
  // without texts every caption and menu would be blank: the application's own folder serves.
  if (!named.isEmpty() && (fs::DirExists(named) || App().sAppPath.isEmpty())) return named;
  if (App().sAppPath.isEmpty()) return QString();
  return App().sAppPath + QStringLiteral("/Lang");
}

QString LanguageCodeOfFile(const QString& fileName) {
  const int first = fileName.indexOf(QLatin1Char('_'));
  if (first < 0) return QString();
  const int second = fileName.indexOf(QLatin1Char('_'), first + 1);
  QString code = second < 0 ? fileName.mid(first + 1) : fileName.mid(first + 1, second - first - 1);
  code.remove(QStringLiteral(".mdb"), Qt::CaseSensitive);  // an upper-case extension stays in the code
  return code;
}

QList<PairRow> ListLanguageFiles(const QString& folder) {
  QList<PairRow> rows;
  if (folder.isEmpty()) return rows;
  const QDir dir(fs::ResolvePath(folder));
  if (!dir.exists()) return rows;
  // Windows listed a folder in name order without case.
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    const QString upper = name.toUpper();
    if (upper.startsWith(QStringLiteral("QV_")) && upper.endsWith(QStringLiteral(".MDB")))
      rows.append(PairRow{name, LanguageCodeOfFile(name)});
  }
  return rows;
}

void FillLanguageArray() {
  const QList<PairRow> rows = ListLanguageFiles(LanguageFolder());
  if (!rows.isEmpty()) App().vLanguageFiles = rows;
}

QString GetLanguageFilePath(const QString& productCode, const QString& languageCode) {
  const QString folder = LanguageFolder();
  for (const PairRow& row : App().vLanguageFiles) {
    if (row[1].toUpper() == languageCode.toUpper()) {
      if (productCode == QStringLiteral("QUOR")) return folder + QLatin1Char('/') + row[0];
      return QString();
    }
  }
  return QString();
}

namespace {

// Loads the texts of App().sLanguageCode; true when there are texts to look up.
bool LoadTexts() {
  AppState& a = App();
  QString english = SettingsRef().sEnglishColumn;
  for (const QChar c : {QChar('('), QChar(')'), QChar('['), QChar(']')}) english.remove(c);

  // The previous table goes first: a failed load leaves no texts rather than another language's.
  a.recStrings.reset();
  const QString path = GetLanguageFilePath(QStringLiteral("QUOR"), a.sLanguageCode);
  if (path.isEmpty()) return false;
  // Opened like every database of the program, so a language database written by the Jet engine
  // is read through its converted copy.
  std::unique_ptr<sql::Connection> cn = CreateTheConnection(path, sql::Connection::Mode::ReadOnly);
  if (!cn || !cn->IsOpen()) {
    const sql::Error e = cn ? cn->LastError() : sql::Error{};
    ReportError(e.code, e.description, QStringLiteral("ReadTranslateFile"));
    return false;
  }

  sql::Recordset master = cn->Query(
      QStringLiteral("SELECT LangID, [FontCharset], [Locale] FROM LangMaster WHERE LangCode = ?"), {a.sLanguageCode});
  if (!master.IsOpen()) {
    ReportError(master.LastError().code ? master.LastError().code : cn->LastError().code, cn->LastError().description,
                QStringLiteral("ReadTranslateFile"));
  }
  if (master.IsOpen() && !master.Eof()) {
    a.sLanguageColumn = master.Value(0).toString();
    a.iFontCharset = master.Value(1).toInt();
    a.lLocaleID = master.Value(2).toInt();
  } else {
    a.sLanguageColumn = english;
    a.iFontCharset = 0;
    a.lLocaleID = 1033;
  }

  const bool withEnglish = english.toUpper() != a.sLanguageColumn.toUpper();
  // A quoted name that is not a column would read as a text in SQLite; Jet refused it, and so
  // does the loading: a file without the columns it needs loads no texts.
  const QStringList columns = cn->Query(QStringLiteral("SELECT * FROM Strings LIMIT 0")).FieldNames();
  for (const QString& needed : withEnglish ? QStringList{a.sLanguageColumn, english} : QStringList{a.sLanguageColumn}) {
    if (!columns.contains(needed, Qt::CaseInsensitive)) {
      ReportError(sql::ErrorCode::MissingParameter, QStringLiteral("No column %1 in Strings").arg(needed),
                  QStringLiteral("ReadTranslateFile"));
      return false;
    }
  }
  QString sql = QStringLiteral("SELECT VariableName, %1, ModuleID").arg(sql::QuoteIdentifier(a.sLanguageColumn));
  if (withEnglish) sql += QStringLiteral(", ") + sql::QuoteIdentifier(english);
  sql += QStringLiteral(" FROM Strings WHERE QuorvelProduct = 'QV'");
  sql::Recordset texts = cn->Query(sql);
  if (!texts.IsOpen()) {
    ReportError(cn->LastError().code, cn->LastError().description, QStringLiteral("ReadTranslateFile"));
    return false;
  }
  a.recStrings = std::make_shared<const LanguageTexts>(std::move(texts));
  return a.recStrings->Count() > 0;
}

}  // namespace

namespace {

// Told at once, whatever the error display, in a box titled by the product: `description` names
// what could not be loaded and what to do.
void TellLanguageProblem(const QString& description) {
  ErrorRecord told;
  told.code = kErrFileNotFound;
  told.procedure = QStringLiteral("ReadTranslateFile");
  told.forced = true;
  told.title = SettingsRef().sProductName.isEmpty() ? QStringLiteral("Quorvel") : SettingsRef().sProductName;
  told.description = description;
  ReportError(told);
}

// Neither the chosen language nor English has texts, so none can tell it: the program's own
// words, naming the folder the language files are read from. Nothing is told before a
// language is chosen.
void TellNoTexts(const QString& chosen) {
  if (chosen.trimmed().isEmpty()) return;
  TellLanguageProblem(QStringLiteral("Quorvel could not load the texts of its interface (%1) from the language files "
                                     "in %2, so its captions and menus are blank. Install Quorvel again to get its "
                                     "language files back.")
                          .arg(chosen, QDir::toNativeSeparators(LanguageFolder())));
}

}  // namespace

void ReadTranslateFile() {
  AppState& a = App();
  if (LoadTexts()) return;
  // Without texts every caption and menu would be blank, the way to the preferences included:
  // English takes the chosen language's place, and the user is told so.
  const QString chosen = a.sLanguageCode;
  const QString english = SettingsRef().sEnglishColumn.trimmed();
  if (english.isEmpty() || chosen.compare(english, Qt::CaseInsensitive) == 0) {
    TellNoTexts(chosen);
    return;
  }
  a.sLanguageCode = english;
  if (!LoadTexts()) {
    a.sLanguageCode = chosen;
    TellNoTexts(chosen);
    return;
  }
  TellLanguageProblem(GetStringOr(QStringLiteral("LANGUAGE NOT LOADED"),
                                  QStringLiteral("Quorvel could not load the texts of the interface language %1, so "
                                                 "it shows them in %2. Choose another language under File > "
                                                 "Properties."))
                          .arg(chosen, english));
}

QString GetString(const QString& key) {
  const std::shared_ptr<const LanguageTexts> texts = App().recStrings;
  if (!texts) return QString();
  QString text = texts->Find(key);
  if (text.endsWith(kEllipsis)) text.replace(kEllipsis, QStringLiteral("..."));
  return text.isNull() ? QStringLiteral("") : text;
}

QString InterfaceLanguageCode() {
  const QString name = App().sLanguageCode;
  const qsizetype open = name.indexOf(QLatin1Char('[')), close = name.indexOf(QLatin1Char(']'), open + 1);
  return open >= 0 && close > open ? name.mid(open + 1, close - open - 1).trimmed() : QString();
}

QLocale InterfaceLocale() {
  const QString code = InterfaceLanguageCode();
  return code.isEmpty() ? QLocale() : QLocale(code);
}

QString GetStringOr(const QString& key, const QString& fallback) {
  const QString text = GetString(key);
  return text.isEmpty() ? fallback : text;
}

void ReleaseLanguageTexts() { App().recStrings.reset(); }

}  // namespace qv
