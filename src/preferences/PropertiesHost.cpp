// CorePropertiesHost; see PropertiesHost.h.
#include "preferences/PropertiesHost.h"

#include <QGuiApplication>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/fs/Fs.h"
#include "platform/sound/SoundPlayer.h"
#include "ui/Messages.h"
#include "ui/WindowTips.h"

namespace qv {

// Qt keeps override cursors on a stack: this pushes an arrow and the destructor pops it, so a wait
// cursor set earlier returns afterwards.
NormalPointer::NormalPointer() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
NormalPointer::~NormalPointer() { QGuiApplication::restoreOverrideCursor(); }

void CorePropertiesHost::ReloadTexts() { ReadTranslateFile(); }
void CorePropertiesHost::ShowLanguageChanged() {
  // Lives until the function ends, so the arrow shows for as long as the message is open.
  const NormalPointer asking;
  ShowMessage(QStringLiteral("048"), msg::kOK, msg::kInformation);
}
void CorePropertiesHost::ClearDialogToolTips() { ClearToolTips(&dialog_); }
// The qualifier is needed: without it the name would find this method first, and it would call
// itself without end.
void CorePropertiesHost::SetHelpFile() { qv::SetHelpFile(); }
void CorePropertiesHost::OpenSoundFile() { qv::OpenSoundFile(); }
bool CorePropertiesHost::DatabaseFileExists(const QString& path) {
  return !path.trimmed().isEmpty() && fs::FileExists(path);
}
bool CorePropertiesHost::DatabaseHasLanguage(const QString& path) { return qv::DatabaseHasLanguage(path); }
void CorePropertiesHost::ReopenDatabase(const QString& path) { OpenDatabase(path); }
void CorePropertiesHost::ShowSoundState(bool muted) {
  // Without a sound player there is nothing to mute, and the call does nothing.
  if (BackgroundSoundRef().oSoundPlayer) BackgroundSoundRef().oSoundPlayer->SetMuted(muted);
}

}  // namespace qv
