/*
 * Works out the wait window's word by climbing to the folder that holds "QV.ini" and loading the
 * language text from there. RetrievingWord fills the shared AppState step by step: the settings
 * give the product name, which completes the cache path, which is set before the preferences load.
 * Each early return gives the English word.
 */
#include "companions/progress/WaitWords.h"

#include <QDir>
#include <QFileInfo>

#include "companions/progress/ProgressSettings.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/ini/Ini.h"
#include "preferences/PreferenceChanges.h"

namespace qv::progress {

QString ApplicationFolderAbove(const QString& folder) {
  if (folder.isEmpty()) return QString();
  QDir dir(folder);
  // The starting folder is tested before its parents; cdUp() fails at the root, which ends the
  // climb.
  do {
    if (QFileInfo(dir.filePath(QStringLiteral("QV.ini"))).isFile()) return dir.absolutePath();
  } while (dir.cdUp());
  return QString();
}

QString RetrievingWord(const QString& appFolder) {
  const QString english = QStringLiteral("Retrieving");
  if (appFolder.isEmpty()) return english;
  AppState& a = App();
  a.sAppPath = appFolder;
  const SettingsFile settings = LoadSettingsFile(appFolder + QStringLiteral("/QV.ini"), QStringLiteral("Progress"));
  if (settings.state != SettingsFileState::Plain && settings.state != SettingsFileState::Scrambled) return english;
  ApplySettingsFile(settings.profile);
  // With name and version both empty the joined text is one space, which trimming turns into "",
  // so the next test catches it.
  const QString product =
      (ProgressSettingsRef().sProductName + QLatin1Char(' ') + ProgressSettingsRef().sProductVersion).trimmed();
  if (product.isEmpty()) return english;
  // Only read: the program made the cache folder and its preferences before it started the window.
  a.sCachePath = CacheRoot() + product;
  prefs::LoadPreferences();
  if (a.sLanguageCode.trimmed().isEmpty()) return english;
  FillLanguageArray();
  ReadTranslateFile();
  return GetStringOr(QStringLiteral("RETRIEVING"), english);
}

}  // namespace qv::progress
