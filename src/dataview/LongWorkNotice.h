// The data view's sign of long work: while a notice lives, database work of the working
// connection that runs longer than half a second brings up the wait window, which goes again
// with the notice. Quick work shows nothing. A wait window already shown (rows in view still
// to come) is left as it is.
//
// A notice that paints (the opening of a result, a sort, a filter, the statistics) also keeps
// the program's windows painted while one long statement runs: from inside the statement, about
// every 50 ms, the windows are painted and the main window's bar moves on (towards its end, since
// how long one statement takes is not known). The user's clicks and keys, timers and requests to
// close a window wait until the work is done, so nothing the work reads changes under it; a
// window asked to close is asked again after. While the windows are painted the connection
// takes no other statement (rows the grid would read then are read when next shown).
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QWidget;

namespace qv {
class StepProgress;
}
namespace qv::sql {
class LongWork;
}

namespace qv::dataview {

class HeldWindowCloses;

class LongWorkNotice {
 public:
  enum class Painting { None, WindowsAndBar };
  explicit LongWorkNotice(QWidget& window, Painting painting = Painting::WindowsAndBar);
  ~LongWorkNotice();
  LongWorkNotice(const LongWorkNotice&) = delete;
  LongWorkNotice& operator=(const LongWorkNotice&) = delete;

  // How long work runs before the wait window shows; tests set 0 to see it on small data.
  static void SetAfterMs(int ms);
  // How many times a notice has brought the wait window up.
  static int TimesShown();

  // Has the C library merge the small blocks freed since the last call, done at every turn of a
  // long statement. A sort of a million rows gives back as many small blocks as it hands its rows
  // on; left alone, the library merges them all at once (about 160 ms) at its next request of a
  // larger block, which may fall where no turn can be given, such as the next statement's
  // preparation.
  static void MergeFreedBlocks();

 private:
  // One turn of painting from inside the running statement; always lets it go on.
  bool PaintWhileLong();

  std::unique_ptr<sql::LongWork> work_;
  bool started_ = false;
  QPointer<QWidget> window_;
  std::unique_ptr<StepProgress> bar_;
  std::unique_ptr<HeldWindowCloses> heldCloses_;
  QElapsedTimer sinceLong_;
};

}  // namespace qv::dataview
