// The real main window driven by the keyboard as a user drives it: its own key presses, a
// database chosen in the address box with a small selection written as the selection steps write
// it, and the measure of a mark that shows where the keyboard is.
#pragma once

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"

namespace qv::test {

// The main window on the sample at a size of its own, shown and active; nullptr when it is not.
inline std::unique_ptr<frmMain> ShowMainWindow(const AppFixture& app) {
  auto w = StartMainWindow(app);
  w->resize(900, 640);
  w->show();
  if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
  return w;
}

// The window's own key press, through the window system's path (shortcuts included), as a
// user's keyboard sends it to the active window.
inline void UserKey(frmMain& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(w.windowHandle(), key, modifiers);
}

// The pixels of two grabs of one control that differ strongly (by a quarter of the grey scale at
// least): a mark a user sees, not a tint.
inline int StronglyChanged(const QImage& one, const QImage& other) {
  const QImage a = one.convertToFormat(QImage::Format_RGB32), b = other.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) return a.width() * a.height();
  int changed = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) >= 64) ++changed;
  return changed;
}

// `database` of the data folder ("Sample", already open, or "Uneven") chosen in the address box.
// False (the test failed) when it could not be opened.
inline bool OpenByAddress(frmMain& w, const responder::ScopedResponder& r, const QString& database) {
  bool done = false;
  [&] {
    if (database != "Sample") {
      AddressBox(w)->setEditText(database);
      QTest::keyClick(AddressBox(w)->lineEdit(), Qt::Key_Return);
      QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
      QCOMPARE(QFileInfo(App().sDatabasePath).fileName(), database + ".mdb");
    }
    done = true;
  }();
  return done;
}

// `database` opened by the address box, the indicator step reached from the home page, and a
// small selection: two series of Sample, or literacy on Uneven. False (the test failed) when any
// of it could not be done.
inline bool OpenSmallSelection(frmMain& w, const responder::ScopedResponder& r, const QString& database) {
  bool done = false;
  [&] {
    QVERIFY(OpenByAddress(w, r, database));
    QVERIFY(OpenIndicatorsFromHome());
    QString why;
    const bool selected =
        database == "Sample"
            ? DataViewFixture::SelectInWorkingDatabase("IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1", &why)
            : DataViewFixture::SelectInWorkingDatabase("I.IndicatorGId = 'IN_LIT'", "1 = 1", "1 = 1", &why);
    QVERIFY2(selected, qPrintable(why));
    done = true;
  }();
  return done;
}

// The window shown and active, `database` open with its small selection (OpenSmallSelection),
// and `step` reached by Return on its step button: the step's window, or null (the test failed)
// when any of it could not be done.
inline QWidget* OpenStepByItsButton(frmMain& w, const responder::ScopedResponder& r, const QString& database,
                                    int step) {
  QWidget* result = nullptr;
  [&] {
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(OpenSmallSelection(w, r, database));
    StepButton(w, size_t(step))->setFocus(Qt::TabFocusReason);
    UserKey(w, Qt::Key_Return);
    QCOMPARE(NavigationStateRef().iCurrentStep, step);
    result = w.LoadedChild(StepWindowName(step));
    QVERIFY(result);
  }();
  return result;
}

}  // namespace qv::test
