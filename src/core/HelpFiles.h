// Help, tour and information pages in the user's language.
//
// A document shipped in several languages lies in one folder of the application folder, once
// per language, named "<base> <language>.<ext>" where <language> is the LANGUAGE preference
// without its brackets ("Manual French fr.htm"). The current language's copy is used, else the
// English one (setting ENG_LNG), else none. The disk is looked at on every call, so a page
// copied in later is found at once.
//
// Our help is HTML: the help file and the tour are ".htm" pages opened in the desktop's
// browser, or where the desktop has none, in a window of the program. Every page, link and
// folder goes out through one document opener, which tests replace to see what would have been
// opened.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace qv {

// The extension of the help file and of the tour: both are HTML pages here.
inline constexpr char kHelpExtension[] = ".htm";
inline constexpr char kTourExtension[] = ".htm";

// The full path of the current language's copy, else the English copy, else "".
QString GetLocalizedFilePath(const QString& folder, const QString& baseName, const QString& extension);

// Makes the current language's help page the application's help file when one exists;
// otherwise the previous help file stays.
void SetHelpFile();
QString HelpFile();
void ClearHelpFile();  // start-up state (and tests)

// 0 the help contents, 1 the tour, 2 the help-desk link; any other value does nothing.
void ShowHelpFileLinks(int which);
// Opens the help file, when one has been set.
void ShowHelpContents();

// Opens a document, folder or address: a path, or an address with a scheme ("mailto:",
// "https://"). The default hands it to the desktop's launcher; where the desktop has no program
// for it, the document fallback takes over. An empty function restores the default.
using DocumentOpener = std::function<void(const QString& target)>;
void SetDocumentOpener(DocumentOpener opener);
void OpenDocument(const QString& target);

// The desktop's launcher: true when a program took the address. The default asks
// QDesktopServices; tests put a desktop without programs in its place.
using DesktopLauncher = std::function<bool(const QUrl& url)>;
void SetDesktopLauncher(DesktopLauncher launcher);

// What the main window does with a document no program of the desktop took: it shows a page
// itself or says where the file is. Without one, the failure is only reported.
using DocumentFallback = std::function<void(const QString& target)>;
void SetDocumentFallback(DocumentFallback fallback);

}  // namespace qv
