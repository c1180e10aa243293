// The Qt Multimedia player behind SoundPlayer.
#include "platform/sound/SoundPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace qv::sound {
namespace {

class MediaPlayer : public SoundPlayer {
 public:
  MediaPlayer() { player_.setAudioOutput(&output_); }
  bool Open(const QString& file) override {
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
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
