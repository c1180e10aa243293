// The words of the wait window in the interface language of the program that starts it.
//
// The program passes no words on the command line the window has always had ("/h" and "/w"), so
// the window reads the language the way the program does at its start: the application settings
// "QV.ini" in the application folder, the user's preferences in the cache folder, and the
// language database the preference names.
#pragma once

#include <QString>

namespace qv::progress {

// The application folder of a program file in `folder`: that folder or the nearest one above it
// that holds "QV.ini" (the window lives in the map pictures folder under it); "" when none does.
QString ApplicationFolderAbove(const QString& folder);

// The word of the window's title bar ("Retrieving" in English) in the interface language chosen
// for the application in `appFolder`; the English word where the settings, the preferences or
// the language's text cannot be read.
QString RetrievingWord(const QString& appFolder);

}  // namespace qv::progress
