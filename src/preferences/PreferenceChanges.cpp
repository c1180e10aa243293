/*
 * Changes the live preferences in memory one at a time; they outlast the run only once
 * KeepPreferences has written them to Pref.ini.
 */
#include "preferences/PreferenceChanges.h"

#include <QDir>

#include "core/ErrorReport.h"
#include "core/State.h"
#include "preferences/PrefFile.h"

namespace qv::prefs {

void LoadPreferences() { ReadPrefINIFile(); }

void SetSkipStartPage(bool skip) { PrefsRef().bSkipSplash = skip; }

bool ToggleMute() {
  PrefsRef().bMute = !PrefsRef().bMute;
  return PrefsRef().bMute;
}

void SetGalleryFolder(const QString& folder) { PrefsRef().sGalleryCustomFolder = folder; }

void StopOfferingAutoSelect() { PrefsRef().bShowAutoSelectForm = false; }

// The user has already been told when an error comes back, so the caller should not report it
// again.
Error KeepPreferences(const QString& procedure) {
  Error e = WritePrefINIFile();
  if (!e.ok()) {
    Failure told(e, procedure, QStringLiteral("PREF NOT KEPT"));
    told.args = {QDir::toNativeSeparators(App().sCachePath)};
    ReportFailure(told);
  }
  return e;
}

}  // namespace qv::prefs
