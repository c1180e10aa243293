// The one-second timer (clock panel style, sound loop, the address box's mirror of the data
// folder) and the status bar's sound switch.
#include <QComboBox>

#include "core/Pictures.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/sound/SoundPlayer.h"
#include "preferences/PreferenceChanges.h"
#include "shell/DataFolderWatch.h"
#include "shell/ShellSettings.h"
#include "shell/frmMain.h"
#include "ui/Captions.h"

namespace qv {

void frmMain::Timer1_Timer() {
  AppState& a = App();
  // 1. The clock panel's style, again every minute.
  if (iTickCount.Tick()) {
    const bool plain = !a.sLanguageCode.isEmpty() && ShellSettingsRef().sCustomToolTip.contains(a.sLanguageCode);
    sbStatusBar->SetPanelStyle(3, plain ? PanelStatusBar::sbrText : PanelStatusBar::sbrTime);
  }
  // 2. The background sound repeats: started again when it stopped or is about to end. Muted,
  // it repeats all the same, unheard.
  if (sound::SoundPlayer* player = BackgroundSoundRef().oSoundPlayer.get()) {
    if (!player->IsPlaying() || player->Position() + 1 >= player->Length()) OpenSoundFile();
  }
  // 3, 4. The address box follows the data folder.
  const QString prefix = AddressForm(QString());
  const QString folder = DataFolderPath();
  QStringList items;
  for (int i = 0; i < cmbAddress->count(); ++i) items << cmbAddress->itemText(i);
  const QString text = cmbAddress->currentText();
  const QSignalBlocker quiet(cmbAddress);
  for (const QString& entry : NewAddressEntries(items, prefix, folder)) cmbAddress->addItem(entry);
  for (const QString& entry : VanishedAddressEntries(items, prefix, folder)) {
    const int at = cmbAddress->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) cmbAddress->removeItem(at);
  }
  // The timer changes the list only, never what the box shows.
  if (cmbAddress->currentText() != text) cmbAddress->setEditText(text);
}

void frmMain::ShowSoundPanel(bool muted) {
  sbStatusBar->SetPanelPicture(4, LoadPicture(muted ? QStringLiteral("mute.gif") : QStringLiteral("Speaker.gif")));
  if (QWidget* panel = sbStatusBar->Panel(4))
    panel->setAccessibleName(SetCaption(muted ? QStringLiteral("SOUND MUTED") : QStringLiteral("SOUND ON")));
}

void frmMain::ShowSoundState() {
  ShowSoundPanel(PrefsRef().bMute);
  if (BackgroundSoundRef().oSoundPlayer) BackgroundSoundRef().oSoundPlayer->SetMuted(PrefsRef().bMute);
}

void frmMain::sbStatusBar_PanelClick(int Index) {
  if (Index != 4) return;
  prefs::ToggleMute();
  ShowSoundState();
}

}  // namespace qv
