// The data view's sign of long work: while a notice lives, database work of the working
// connection that runs longer than half a second brings up the wait window, which goes again
// with the notice. Quick work shows nothing. A wait window already shown (rows in view still
// to come) is left as it is.
#pragma once

#include <memory>

class QWidget;

namespace qv::sql {
class LongWork;
}

namespace qv::dataview {

class LongWorkNotice {
 public:
  explicit LongWorkNotice(const QWidget& window);
  ~LongWorkNotice();
  LongWorkNotice(const LongWorkNotice&) = delete;
  LongWorkNotice& operator=(const LongWorkNotice&) = delete;

  // How long work runs before the wait window shows; tests set 0 to see it on small data.
  static void SetAfterMs(int ms);
  // How many times a notice has brought the wait window up.
  static int TimesShown();

 private:
  std::unique_ptr<sql::LongWork> work_;
  bool started_ = false;
};

}  // namespace qv::dataview
