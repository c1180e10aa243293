// The Qt Multimedia player behind SoundPlayer.
#include "platform/sound/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace qv::sound {
namespace {

class MediaPlayer : public SoundPlayer {
 public:
  MediaPlayer() { player_.setAudioOutput(&output_); }
  bool Open(const QString& file) override {
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    // Without a sound device there is nothing to play on (and Qt's FFmpeg back end crashes
    // feeding a missing output); a device that appears later is used by the next Open.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    output_.setDevice(device);
    player_.setSource(QUrl::fromLocalFile(file));
    player_.play();
    return player_.error() == QMediaPlayer::NoError;
  }
  void Stop() override { player_.stop(); }
  bool IsPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
  double Position() const override { return player_.position() / 1000.0; }
  double Length() const override { return player_.duration() / 1000.0; }
  void SetMuted(bool muted) override {
    SoundPlayer::SetMuted(muted);
    output_.setMuted(muted);
  }

 private:
  QAudioOutput output_;
  QMediaPlayer player_;
};

}  // namespace

std::unique_ptr<SoundPlayer> CreateMediaPlayer() { return std::make_unique<MediaPlayer>(); }

}  // namespace qv::sound
