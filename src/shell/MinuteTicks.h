// The main window's one-second timer counts its ticks here: the clock panel's style is set again
// at the 60th tick and every 59 after it.
#pragma once

namespace qv {

class MinuteTicks {
 public:
  // One tick; true when the minute is up (the count then starts again at 1).
  bool Tick() {
    if (++count_ < 60) return false;
    count_ = 1;
    return true;
  }

 private:
  int count_ = 0;
};

}  // namespace qv
