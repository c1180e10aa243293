// frmProperties: the sound page. The preview plays the chosen sound for fifteen seconds at
// most, driven by a one-second timer (the dialog stays usable throughout), and always ends with
// the player back on the preference sound and on the dialog's mute choice.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSlider>
#include <QStringList>
#include <QToolButton>

#include "core/ErrorReport.h"
#include "core/FileHelpers.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sound/SoundPlayer.h"
#include "preferences/PreferencesSettings.h"
#include "preferences/frmProperties.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv {

namespace {
QString SoundFolder() { return App().sAppPath + QLatin1Char('/') + PreferencesSettingsRef().sSoundFolder; }
// Null when no player exists, so callers test it. The pointer stays owned by the background sound
// state and must not be deleted or kept.
sound::SoundPlayer* Player() { return BackgroundSoundRef().oSoundPlayer.get(); }
}  // namespace

// Appends to the combo without clearing it, so it expects an empty list.
void frmProperties::LoadSoundList() {
  const QDir folder(fs::ResolvePath(SoundFolder()));
  if (folder.exists()) cmbSounds->addItems(folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
  // Filling an empty combo selects its first item. Clearing that leaves nothing selected when the
  // preference sound is not in the folder.
  cmbSounds->setCurrentIndex(-1);
  // Only the part after the last slash is compared, without case: a preference of
  // "Sounds/Intro.mp3" selects an entry "intro.mp3".
  const QString name = PrefsRef().sSoundFile.section(QLatin1Char('/'), -1);
  for (int i = 0; i < cmbSounds->count(); ++i)
    if (cmbSounds->itemText(i).toUpper() == name.toUpper()) {
      cmbSounds->setCurrentIndex(i);
      break;
    }
}

void frmProperties::cmdBrowseSound_Click() {
  QString chosen;
  {
    const Hourglass busy;
    chosen = responder::GetOpenFileName(
        QStringLiteral("cmdBrowseSound"), this,
        GetStringOr(QStringLiteral("PROP SOUND TITLE"), QStringLiteral("Choose a sound")), SoundFolder(),
        GetStringOr(QStringLiteral("PROP SOUND FILTER"), QStringLiteral("Sounds (*.mp3 *.au *.wav)")));
  }
  if (chosen.isEmpty()) return;
  AddSoundToList(chosen, QFileInfo(chosen).fileName());
}

// The title is both the list entry and the file name in the sound folder. When it is listed
// already, that entry is selected and nothing is copied, even if the source is a different file.
void frmProperties::AddSoundToList(const QString& source, const QString& title) {
  for (int i = 0; i < cmbSounds->count(); ++i)
    if (cmbSounds->itemText(i) == title) {
      cmbSounds->setCurrentIndex(i);
      return;
    }
  // The file is copied first, so the list never names a sound the folder lacks.
  if (!CopyFile(source, SoundFolder() + QLatin1Char('/') + title)) {
    Failure failure({kErrPathFileAccess, QStringLiteral("%1 cannot be copied into the sound folder.").arg(source)},
                    QStringLiteral("cmdBrowseSound_Click"), QStringLiteral("PROP SOUND NOT COPIED"));
    failure.args = QStringList{QDir::toNativeSeparators(source)};
    ReportFailure(failure);
    return;
  }
  cmbSounds->addItem(title);
  cmbSounds->setCurrentIndex(cmbSounds->count() - 1);
}

void frmProperties::cmdPreview_Click() {
  cmdStop->setEnabled(true);
  cmdPreview->setEnabled(false);
  if (sound::SoundPlayer* p = Player()) {
    // The preview is heard even while the dialog is set to mute; EndPreview puts the mute choice
    // back.
    p->SetMuted(false);
    p->Open(SoundFolder() + QLatin1Char('/') + cmbSounds->currentText());
  }
  Slider1->setValue(0);
  // The last tick ends the preview instead of moving the slider, so with fifteen seconds the
  // slider runs from 0 to 14.
  Slider1->setMaximum(kPreviewSeconds - 1);
  previewElapsed_ = 0;
  previewTimer.start();
}

void frmProperties::PreviewTick() {
  ++previewElapsed_;
  if (previewElapsed_ >= kPreviewSeconds) {
    EndPreview(false);
    return;
  }
  Slider1->setValue(previewElapsed_);
}

void frmProperties::cmdStop_Click() { EndPreview(true); }

// Shared end of both paths: the Stop button passes true and rewinds the slider, while a preview
// that runs out passes false and leaves it at its last position.
void frmProperties::EndPreview(bool stopped) {
  previewTimer.stop();
  if (stopped) Slider1->setValue(0);
  if (sound::SoundPlayer* p = Player()) {
    p->SetMuted(bDialogMute);
    // This reopens the stored preference, not the sound selected in the list.
    p->Open(PrefsRef().sSoundFile);
  }
  cmdStop->setEnabled(false);
  cmdPreview->setEnabled(true);
}

void frmProperties::ShowMutePicture() {
  chkMute->setIcon(QIcon(LoadPicture(bDialogMute ? QStringLiteral("mute.gif") : QStringLiteral("Speaker.gif"))));
  chkMute->setCheckable(true);
  chkMute->setChecked(bDialogMute);
}

// The flag is the master and the button follows it, so its checked state is set from the flag
// after each click. The preference itself is not written here.
void frmProperties::chkMute_Click() {
  bDialogMute = !bDialogMute;
  ShowMutePicture();
  host_->ShowSoundState(bDialogMute);
  EnableApply();
}

}  // namespace qv
