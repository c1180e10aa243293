// One reset before each test: the process-wide state (AppState, every registered reset, the
// subsystems' OwnedState objects), the recorded errors and their sink. A responder that outlived
// its test (answers still queued for the next one) fails the test that finds it.
//
// GoogleTest fixtures derive from StateTest; Qt Test classes derive from QtStateTest, whose
// init() runs before every test function (a class with its own init() calls QtStateTest::init()
// first); a test function that makes an item view warn of a failed edit or of an invalid
// accessible cell fails.
#pragma once

#include <QObject>

namespace qv::test {

// Puts the process back as a test expects to find it; false (with `why`) when a responder is
// still taking over from an earlier test.
bool ResetProcessState(QString* why = nullptr);

class QtStateTest : public QObject {
  Q_OBJECT

 protected slots:
  void init();
};

}  // namespace qv::test
