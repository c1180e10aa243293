// Help, tour and information pages in the user's language; see HelpFiles.h.
#include "core/HelpFiles.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QRegularExpression>
#include <QUrl>

#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/fs/Fs.h"

namespace qv {

namespace {

// The help file in force and the document opener put in place of the desktop's (tests see
// through it what would have been opened); ResetApp puts both back.
struct HelpFilesState {
  QString helpFile;
  DocumentOpener opener;
  DesktopLauncher launcher;
  DocumentFallback fallback;
};
HelpFilesState& HelpFilesStateRef() { return OwnedState<HelpFilesState>(); }

QString WithoutBrackets(QString code) {
  code.remove(QLatin1Char('['));
  code.remove(QLatin1Char(']'));
  return code;
}

// An address with a scheme of two letters or more goes to the desktop as it is; anything else
// is a file path (a one-letter "scheme" would be a drive, which we never have).
QUrl ToUrl(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(target).hasMatch()) return QUrl(target.trimmed(), QUrl::TolerantMode);
  return QUrl::fromLocalFile(fs::ResolvePath(target.trimmed()));
}

// Whether the desktop's services have a program to hand `url` to, looked for as they look: the
// desktop's opener (xdg-open, or its own desktop's), for a web address the user's browser
// variables, then the well-known browsers; in a sandbox its portal takes everything.
bool DesktopHasLauncher(const QUrl& url) {
  if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return true;
  QStringList programs{QStringLiteral("xdg-open"),   QStringLiteral("kde-open5"),     QStringLiteral("kfmclient"),
                       QStringLiteral("gnome-open"), QStringLiteral("google-chrome"), QStringLiteral("firefox"),
                       QStringLiteral("mozilla"),    QStringLiteral("opera")};
  if (url.scheme().startsWith(QLatin1String("http")))
    for (const char* variable : {"DEFAULT_BROWSER", "BROWSER"})
      if (const QString browser = qEnvironmentVariable(variable); !browser.isEmpty()) programs.prepend(browser);
  for (const QString& program : programs)
    if (!QStandardPaths::findExecutable(program).isEmpty()) return true;
  return false;
}

void DefaultOpener(const QString& target) {
  HelpFilesState& state = HelpFilesStateRef();
  const QUrl url = ToUrl(target);
  // A desktop without any program to open documents: the program's own window is the way, as
  // intended, and nothing has failed.
  if (!state.launcher && state.fallback && !DesktopHasLauncher(url)) {
    state.fallback(target);
    return;
  }
  if (state.launcher ? state.launcher(url) : QDesktopServices::openUrl(url)) return;
  ReportError(kErrFileNotFound, QStringLiteral("No program of the desktop opens %1").arg(target),
              QStringLiteral("OpenDocument"));
  if (state.fallback) state.fallback(target);
}

}  // namespace

QString GetLocalizedFilePath(const QString& folder, const QString& baseName, const QString& extension) {
  const AppState& a = App();
  const QString folderPath = a.sAppPath + QLatin1Char('/') + fs::NormalizePath(folder);
  for (const QString& language : {a.sLanguageCode, SettingsRef().sEnglishColumn}) {
    const QString path =
        folderPath + QLatin1Char('/') + baseName + QLatin1Char(' ') + WithoutBrackets(language) + extension;
    if (fs::FileExists(path)) return fs::ResolvePath(path);
  }
  return QString();
}

void SetHelpFile() {
  const QString path =
      GetLocalizedFilePath(SettingsRef().sHelpFolder, SettingsRef().sHelpFileName, QString::fromLatin1(kHelpExtension));
  if (!path.trimmed().isEmpty()) HelpFilesStateRef().helpFile = path;
}

QString HelpFile() { return HelpFilesStateRef().helpFile; }
void ClearHelpFile() { HelpFilesStateRef().helpFile.clear(); }

void ShowHelpContents() {
  const QString helpFile = HelpFile();
  if (!helpFile.trimmed().isEmpty()) OpenDocument(helpFile);
}

void ShowHelpFileLinks(int which) {
  switch (which) {
    case 0: ShowHelpContents(); break;
    case 1: {
      const QString path = GetLocalizedFilePath(SettingsRef().sTourFolder, SettingsRef().sTourFileName,
                                                QString::fromLatin1(kTourExtension));
      if (!path.trimmed().isEmpty()) OpenDocument(path);
      break;
    }
    case 2:
      // The link goes out as the setting holds it, blanks and all.
      if (!SettingsRef().sHelpdeskLink.trimmed().isEmpty()) OpenDocument(SettingsRef().sHelpdeskLink);
      break;
    default: break;
  }
}

void SetDocumentOpener(DocumentOpener opener) { HelpFilesStateRef().opener = std::move(opener); }
void SetDesktopLauncher(DesktopLauncher launcher) { HelpFilesStateRef().launcher = std::move(launcher); }
void SetDocumentFallback(DocumentFallback fallback) { HelpFilesStateRef().fallback = std::move(fallback); }

void OpenDocument(const QString& target) {
  const DocumentOpener& opener = HelpFilesStateRef().opener;
  if (opener)
    opener(target);
  else
    DefaultOpener(target);
}

}  // namespace qv
