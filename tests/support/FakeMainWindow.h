// A main window that records what the core asks of it, and a fixture that puts the core's
// navigation state at the start page with that window and a selection probe in place.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

#include "core/MainWindowLink.h"
#include "core/SelectionProbe.h"
#include "core/Navigation.h"
#include "core/SelectionChanges.h"
#include "core/State.h"

namespace qv::test {

struct FakeMainWindow : IMainWindowLink {
  bool enabled[11] = {};
  QString picture[11];
  int shown = -1;
  QString stepPicture[4];
  int selectedIndicators = 0;
  QStringList data;      // each entry to the data step: "enter rebuild" / "enter keep"
  int addressFocus = 0;  // +1 a focus with the text selected, +100 one without
  void SetToolbarEnabled(int i, bool e) override { enabled[i] = e; }
  bool ToolbarEnabled(int i) const override { return enabled[i]; }
  void SetToolbarPicture(int i, const QString& f) override { picture[i] = f; }
  void SetMenuState(NavMenu, bool) override {}
  void ShowStepWindow(int s) override { shown = s; }
  void HideStepWindow(int s) override {
    if (shown == s) shown = -1;
  }
  void SetBannerVisible(bool) override {}
  void SetStepButtonPicture(int s, const QString& f) override { stepPicture[s] = f; }
  void LayoutStepButtons() override {}
  void FocusAddressBox(bool selectAll) override { addressFocus += selectAll ? 1 : 100; }
  void SetToolTipParam() override {}
  void ShowMainWindow() override {}
  int SelectedCount(int step) override { return step == 0 ? selectedIndicators : 0; }
  void EnterDataStep(bool changed) override { data << (changed ? "enter rebuild" : "enter keep"); }
};

// `Base` is ::testing::Test or ::testing::TestWithParam<...>. rows[] answers whether
// _SelIUSNId, _SelTimePeriod and _SelArea have rows.
template <class Base>
class NavigationFixture : public Base {
 protected:
  void SetUp() override {
    ResetApp();
    NavigationStateRef().iCurrentStep = -1;
    NavigationStateRef().sNavigationHistory = QStringList{QString()};
    App().sTempPath = tmp.path();
    BindMainWindowLink(&w);
    BindSelectionProbe([this](int t) { return rows[t]; });
    BindSelectionChanges({[this] { selectionChanged = true; }, [this] { return std::exchange(selectionChanged, false); }});
  }
  void TearDown() override {
    BindMainWindowLink(nullptr);
    BindSelectionProbe({});
    BindSelectionChanges({});
  }
  QTemporaryDir tmp;
  FakeMainWindow w;
  bool rows[3] = {};
  bool selectionChanged = false;  // the selection's change flag, as the program binds it
};

}  // namespace qv::test
