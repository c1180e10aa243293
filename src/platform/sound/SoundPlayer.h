// The sound player: opens a sound file and plays it, and tells whether it is playing, where it
// is and how long the sound lasts, in seconds. The core holds one (App().oSoundPlayer) and uses
// only this interface, so tests give it a fake; CreateMediaPlayer makes the real one.
// Without a sound device nothing is heard and nothing fails loudly.
#pragma once

#include <QString>
#include <memory>

namespace qv::sound {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Loads the file and starts playing it; false when it cannot be opened.
  virtual bool Open(const QString& file) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual double Position() const = 0;  // seconds
  virtual double Length() const = 0;    // seconds; 0 while unknown
};

// A player on Qt Multimedia.
std::unique_ptr<SoundPlayer> CreateMediaPlayer();

}  // namespace qv::sound
