// The sound player: opens a sound file and plays it, tells whether it is playing, where it is
// and how long the sound lasts, in seconds, and can be muted: a muted player goes on playing,
// unheard, so unmuting resumes the sound where it is. The core holds one (BackgroundSoundRef() of
// core/TextHelpers.h) and uses only this interface, so tests give it a fake; CreateMediaPlayer
// makes the real one.
// Without a sound device Open fails quietly (nothing is heard, nothing else fails).
#pragma once

#include <QString>
#include <memory>

namespace qv::sound {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Loads the file and starts playing it; false when it cannot be opened or there is no
  // sound device.
  virtual bool Open(const QString& file) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual double Position() const = 0;  // seconds
  virtual double Length() const = 0;    // seconds; 0 while unknown
  // Silences or restores the sound; playing goes on either way. Kept across Open.
  virtual void SetMuted(bool muted) { muted_ = muted; }
  bool IsMuted() const { return muted_; }

 protected:
  bool muted_ = false;
};

// A player on Qt Multimedia.
std::unique_ptr<SoundPlayer> CreateMediaPlayer();

}  // namespace qv::sound
