// The data step of the real main window, reached by its step button from the home page over a
// selection written as the selection steps write it.
#pragma once

#include <QLabel>
#include <QtTest>

#include "core/Navigation.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "shell/frmMain.h"
#include "support/MainWindowControls.h"
#include "ui/DataGridView.h"
#include "DataViewControls.h"

namespace qv::test {

// The conditions are those of DataViewFixture::SelectInWorkingDatabase; null (the test failed)
// when the step could not be reached or its grid is empty.
inline frmData* OpenDataStepInMainWindow(frmMain& w, const QString& ius, const QString& areas, const QString& periods) {
  frmData* result = nullptr;
  [&] {
    QVERIFY(OpenIndicatorsFromHome());
    QString why;
    QVERIFY2(DataViewFixture::SelectInWorkingDatabase(ius, areas, periods, &why), qPrintable(why));
    QTest::mouseClick(test::StepButton(w, 3), Qt::LeftButton);
    auto* data = qobject_cast<frmData*>(w.LoadedChild("frmData"));
    QVERIFY(data);
    QVERIFY(DataGridOf(*data)->Grid().MaxRows() > 0);
    // The window active, as the user's is: the step's lists and grid take the focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    result = data;
  }();
  return result;
}

// The data step over two series (26 rows), the window of a size that fits the screen, so that a
// menu is placed where it is asked to be, and active; null (the test failed) otherwise.
inline frmData* OpenTwoSeriesOnScreen(frmMain& w) {
  w.resize(780, 560);
  w.move(0, 0);
  frmData* data = OpenDataStepInMainWindow(w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
  if (!data) return nullptr;
  w.activateWindow();
  if (!QTest::qWaitForWindowActive(&w)) return nullptr;
  return data;
}

}  // namespace qv::test
