// The one table of how a user reaches each window and dialog of the program, for the sweeps.
//
// A Walk runs on a main window started on the sample database (SweepStart.h),
// with a responder taking over: each place of kPlaces is reached in order, as the user reaches
// it (a menu, a step button, a page of the data view, a wizard's Next), and shown to the sweep's
// visit while it is open; a modal dialog is visited inside its responder answer and then closed.
// Walk::visited names the places reached, so a route that stops reaching its window fails the
// sweep instead of passing it by.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

#include "calculations/wizard/frmCalculates.h"
#include "core/MetadataPage.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "gallery/frmGalPPT.h"
#include "maps/display/MapTools.h"
#include "maps/layers/frmMAPCustomize.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "preferences/frmProperties.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/WizardControls.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/WizardFrame.h"
#include "dataview/DataViewControls.h"

namespace {

using namespace qv;

class Walk {
 public:
  using Visit = std::function<void(const QString& place, QWidget* window)>;
  Walk(frmMain& w, responder::ScopedResponder& r, Visit visit) : main(w), answers(r), visit_(std::move(visit)) {}

  frmMain& main;
  responder::ScopedResponder& answers;
  QStringList visited;

  void Show(const QString& place, QWidget* window) {
    visited << place;
    visit_(place, window);
  }
  // The main window as it shows now (the start page or a step in it).
  void ShowMain(const QString& place) { Show(place, &main); }

  // Opens the modal window `key` by `open`; `inside` visits it (by default: as `place`); it is
  // closed afterwards.
  void Dialog(const QString& key, const QString& place, const std::function<void()>& open,
              const std::function<void(QWidget*)>& inside = {}) {
    answers.QueueAction(key, [this, place, inside](QWidget* d) {
      d->show();
      if (inside)
        inside(d);
      else
        Show(place, d);
      if (auto* wizard = qobject_cast<ui::WizardFrame*>(d); wizard && !wizard->IsClosing())
        wizard->CloseWizard(QDialog::Rejected);
      d->hide();
      return QVariant(int(QDialog::Rejected));
    });
    open();
    // A route that did not reach its window leaves its answer queued: taken back here, so the
    // next place starts clean (the missing place shows in `visited`).
    if (answers.Pending() > 0) answers.Clear();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
  }

  // Each step of the wizard `d` from the first, as Next leads, up to the gallery's save step.
  void WizardSteps(const QString& place, QWidget* d,
                   const std::function<void(int step, ui::WizardFrame*)>& atStep = {}) {
    auto* wizard = qobject_cast<ui::WizardFrame*>(d);
    if (!wizard) return;
    for (int guard = 0; guard < 10; ++guard) {
      const int step = wizard->CurrentStep();
      Show(QStringLiteral("%1 step %2").arg(place).arg(step), wizard);
      if (atStep) atStep(step, wizard);
      if (step >= wizard->StepCount() || wizard->IsGalleryStep(step + 1) || !CmdNext(*wizard)->isEnabled()) return;
      CmdNext(*wizard)->click();
      if (wizard->CurrentStep() == step) return;
    }
  }

  // The data view, with its rows back where a command before (its menu's Delete) removed them
  // all, as its menu's Undelete All brings them back.
  frmData* Data() const {
    auto* data = qobject_cast<frmData*>(main.LoadedChild(QStringLiteral("frmData")));
    if (data && DataGridOf(*data)->Grid().MaxRows() == 0 && !data->RemovedDataRows().trimmed().isEmpty())
      data->View_Grid_PopUpMenuOptions(1);
    return data;
  }

 private:
  Visit visit_;
};

struct Place {
  const char* name;
  std::function<void(Walk&)> reach;
};

// The map wizard's dialogs at each step: the legend's label, bound and size editors, the
// palette and the advanced settings; the advanced labels; the layer window with its labels and
// buffer; identify on the map.
void MapDialogs(Walk& walk, int step, ui::WizardFrame* frame) {
  auto* w = static_cast<mapwizard::frmMapWizard*>(frame);
  auto* grid = test::Child<QTableView>(w, "grdClassBreaks");
  // A legend cell's editor, opened as Enter on the cell opens it.
  auto openCell = [grid](int row, int col) {
    grid->setCurrentIndex(grid->model()->index(row - 1, col));
    QTest::keyClick(grid, Qt::Key_Return);
  };
  if (step == 1) {
    const auto& legend = *static_cast<const mapwizard::MapLegend*>(grid->model());
    bool bound = false, size = false;
    walk.Dialog("frmMAPLabelCustomize", "map legend label", [&] { openCell(1, 0); });
    for (int col = 0; col < legend.columnCount(); ++col) {
      const mapwizard::LegendEditor e = legend.EditorAt(1, col);
      if (!bound && (e == mapwizard::LegendEditor::LowerBound || e == mapwizard::LegendEditor::UpperBound)) {
        bound = true;
        walk.Dialog("frmMAPFrom_To", "map break range", [&] { openCell(1, col); });
      }
      if (!size && e == mapwizard::LegendEditor::Size) {
        size = true;
        walk.Dialog("frmMAPSizeCustomize", "map size", [&] { openCell(1, col); });
      }
    }
    walk.Dialog("frmMAPPaletteCustomize", "map palette", [&] { test::Child<QPushButton>(w, "SSCmdLoadPalette")->click(); });
    walk.Dialog("frmMAPAdvanced", "map advanced", [&] { test::Child<QPushButton>(w, "cmdAdvanced")->click(); });
  } else if (step == 2) {
    walk.Dialog("frmMAPAdvLbl", "map advanced labels", [&] { test::Child<QPushButton>(w, "cmdAdvField")->click(); });
  } else if (step == 3) {
    walk.Dialog("frmMAPCustomize", "map customise", [&] { test::Child<QPushButton>(w, "SSCmdCustomize")->click(); },
                [&walk](QWidget* d) {
                  auto* c = static_cast<maps::frmMAPCustomize*>(d);
                  walk.Show("map customise", c);
                  walk.Dialog("frmMapLabels", "map labels", [c] { c->logic().openLabelsDialog(); });
                  auto* layers = test::Child<QTableView>(c, "LVLayers");
                  if (layers->model() && layers->model()->rowCount() > 2)
                    layers->setCurrentIndex(layers->model()->index(2, 1));
                  auto* buffer = test::Child<QPushButton>(c, "cmdBuffer");
                  if (buffer->isEnabled()) walk.Dialog("frmMAPBuffer", "map buffer", [buffer] { buffer->click(); });
                });
    // Identify: the tool, then a click on the middle of the first area drawn.
    test::Child<QToolButton>(w, "CmdToolBar_5")->click();
    auto* map = test::Child<mapcontrol::MapControl>(w, "Map1");
    mapcontrol::Recordset r = map->layers().item(0)->records();
    if (!r.eof()) {
      const QPoint at = map->toControlPixels(r.shape().centroid()).toPoint();
      walk.Dialog("frmMAPIdentify", "map identify", [&] { QTest::mouseClick(map, Qt::LeftButton, {}, at); });
    }
  }
}

// The places, in the order a user meets them; a name is how the expected failures name it.
const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"start page", [](Walk& k) { k.ShowMain("start page"); }},
      {"indicators step",
       [](Walk& k) {
         if (OpenIndicatorsFromHome()) k.ShowMain("indicators step");
       }},
      {"time step",
       [](Walk& k) {
         k.main.picBannerButtons_MouseDown(1, Qt::LeftButton);
         if (k.main.ActiveChildName() == "frmTime") k.ShowMain("time step");
       }},
      {"areas step",
       [](Walk& k) {
         k.main.picBannerButtons_MouseDown(2, Qt::LeftButton);
         if (k.main.ActiveChildName() == "frmAreas") k.ShowMain("areas step");
       }},
      {"areas step map",
       [](Walk& k) {
         // The Map tab, clicked as a user clicks it; then the Name tab again for the places after.
         auto* map = k.main.findChild<QWidget*>("lblAreaOptions_1");
         auto* name = k.main.findChild<QWidget*>("lblAreaOptions_0");
         if (!map || !name || !map->isVisible()) return;
         QTest::mouseClick(map, Qt::LeftButton);
         k.ShowMain("areas step map");
         QTest::mouseClick(name, Qt::LeftButton);
       }},
      {"auto select",
       [](Walk& k) {
         k.Dialog("frmAutoSelect", "auto select", [] {
           frmAutoSelect::SetAutoFor(1);
           frmAutoSelect::ShowModal();
           frmAutoSelect::Unload();
         });
       }},
      {"search", [](Walk& k) { k.Dialog("frmSearch", "search", [&k] { k.main.SearchFor("IND"); }); }},
      {"data view",
       [](Walk& k) {
         // The selection as the steps write it: two series of the sample in the provinces, which
         // have maps, in place of whatever the steps were given before.
         for (const char* table : {"_SelIUSNId", "_SelArea", "_SelTimePeriod"})
           cnQuorSel().Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
         if (!test::DataViewFixture::SelectInWorkingDatabase("IUS.IUSNId IN (1, 29)", "A.AreaLevel = 2", "1 = 1",
                                                             nullptr) ||
             !cnQuorSel().Execute(
                 "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)"))
           return;
         k.main.picBannerButtons_MouseDown(3, Qt::LeftButton);
         frmData* data = k.Data();
         if (!data || DataGridOf(*data)->Grid().MaxRows() == 0) return;
         // The ninth label, the gallery, has no page of its own: it opens the gallery window.
         for (int page = 0; page < 8; ++page) {
           data->lblDataOptions_MouseDown(page, Qt::LeftButton);
           if (data->CurrentDataOption() == page) k.ShowMain(QStringLiteral("data view page %1").arg(page));
         }
       }},
      {"table wizard",
       [](Walk& k) {
         if (frmData* data = k.Data())
           k.Dialog("frmTableWizard", "table wizard", [data] { data->picPresentationOptions_MouseDown(0, Qt::LeftButton); },
                    [&k](QWidget* d) {
                      k.WizardSteps("table wizard", d);
                      // Next from the preview: the step saving the table in the gallery.
                      if (auto* wizard = qobject_cast<ui::WizardFrame*>(d); wizard && CmdNext(*wizard)->isEnabled())
                        k.Dialog("frmSaveGalleryAdvance", "gallery save", [wizard] { CmdNext(*wizard)->click(); });
                    });
       }},
      {"graph wizard",
       [](Walk& k) {
         if (frmData* data = k.Data())
           k.Dialog("frmGraphWizard", "graph wizard", [data] { data->picPresentationOptions_MouseDown(1, Qt::LeftButton); },
                    [&k](QWidget* d) { k.WizardSteps("graph wizard", d); });
       }},
      {"map wizard",
       [](Walk& k) {
         if (frmData* data = k.Data())
           k.Dialog("frmMapWizard", "map wizard", [data] { data->picPresentationOptions_MouseDown(2, Qt::LeftButton); },
                    [&k](QWidget* d) {
                      auto* w = static_cast<mapwizard::frmMapWizard*>(d);
                      QTRY_VERIFY_WITH_TIMEOUT(w->Started(), 20000);
                      k.WizardSteps("map wizard", d, [&k](int step, ui::WizardFrame* f) { MapDialogs(k, step, f); });
                    });
       }},
      {"calculation wizard",
       [](Walk& k) {
         // "100 minus" from the Calculate page, over the first indicator; two decimals.
         frmData* data = k.Data();
         if (!data) return;
         data->lblDataOptions_MouseDown(6, Qt::LeftButton);
         for (int i = 1; i <= CalculateListOf(*data)->Items().Count(); ++i) {
           CalculateListOf(*data)->SetSelectedItem(i);
           if (CalculateListOf(*data)->SelectedKey() == "C1") break;
         }
         k.Dialog("frmCalculates", "calculation wizard", [data] { data->lstCalculate_DblClick(); },
                  [&k](QWidget* d) {
                    k.WizardSteps("calculation wizard", d, [](int step, ui::WizardFrame* f) {
                      auto* c = static_cast<calc::frmCalculates*>(f);
                      auto* list = c->findChild<ui::KeyedListView*>("lstAvailable_Step1_0");
                      if (step == 1 && list && list->model()->rowCount() > 0) {
                        const QRect first = list->visualRect(list->model()->index(0, 0));
                        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
                      }
                      auto* decimals = c->findChild<QLineEdit*>("txtDecimals");
                      if (decimals && decimals->isVisible()) decimals->setText("2");
                    });
                  });
       }},
      {"favourites",
       [](Walk& k) {
         k.Dialog("frmFavourites", "favourites",
                  [&k] { test::Menu(k.main, "mnumnu_Favoritesmnu_AddFavorites")->trigger(); });
       }},
      // File > Print prints the data view from its View page (the calculation wizard was opened
      // from the Calculate page).
      {"print preview",
       [](Walk& k) {
         if (frmData* data = k.Data()) data->lblDataOptions_MouseDown(0, Qt::LeftButton);
         k.Dialog("frmPrint", "print preview", [&k] { test::Menu(k.main, "mnuFilePrint")->trigger(); });
       }},
      {"gallery",
       [](Walk& k) {
         k.Dialog("frmGALMain", "gallery", [&k] { test::Entry<QAction>(k.main, "mnu_Gallery_Options", 0)->trigger(); });
       }},
      {"slides picker",
       [](Walk& k) { k.Dialog("frmGalPPT", "slides picker", [&k] { frmGalPPT::ShowModal(&k.main); }); }},
      {"preferences",
       [](Walk& k) {
         k.Dialog(
             "frmProperties", "preferences", [&k] { test::Menu(k.main, "mnuFilemnu_Properties")->trigger(); },
             [&k](QWidget* d) {
               auto* pages = test::Child<QTabWidget>(*d, "SSTab1");
               for (int tab = 0; tab < pages->count(); ++tab) {
                 pages->setCurrentIndex(tab);
                 k.Show(QStringLiteral("preferences tab %1").arg(tab), d);
               }
             });
       }},
      {"about",
       [](Walk& k) {
         k.Dialog("frmAbout", "about", [&k] { test::Entry<QAction>(k.main, "mnu_Help", 5)->trigger(); });
       }},
      {"information sheets",
       [](Walk& k) {
         for (QAction* a : test::Entries<QAction>(k.main, "mnuInfoSheets"))
           if (a && a->isVisible() && a->isEnabled()) {
             k.Dialog("frmInformationSheets", "information sheets", [a] { a->trigger(); });
             break;
           }
       }},
      {"document editor",
       [](Walk& k) {
         const QString indicator = cnQuorSel().Scalar("SELECT IndicatorGId FROM Indicator WHERE Info IS NOT NULL AND Info <> '' LIMIT 1").toString();
         k.Dialog("frmInformationSheet", "document editor",
                  [&] { ShowInformationInBROW(cnQuorSel(), indicator, "IND", "frmIndicators"); });
       }},
      {"summary report",
       [](Walk& k) {
         const QList<QWidget*> before = QApplication::topLevelWidgets();
         test::Menu(k.main, "mnuDBSummReport")->trigger();
         for (QWidget* top : QApplication::topLevelWidgets())
           if (!before.contains(top) && top->isVisible() && top->objectName() == "frmReport") {
             k.Show("summary report", top);
             top->close();
           }
       }},
      {"message box",
       [](Walk& k) {
         // The question File > Exit asks, answered No.
         k.answers.QueueAction("034", [&k](QWidget* box) {
           k.Show("message box", box);
           box->close();
           return QVariant();
         });
         test::Menu(k.main, "mnuFileExit")->trigger();
         if (k.answers.Pending() > 0) k.answers.Clear();
       }},
  };
  return places;
}

// Every place the walk must reach, with its steps and pages.
[[maybe_unused]] QStringList AllPlaces() {
  QStringList all{"start page", "indicators step", "time step", "areas step", "areas step map", "auto select", "search"};
  for (int page = 0; page < 8; ++page) all << QStringLiteral("data view page %1").arg(page);
  for (int step = 1; step <= 3; ++step)
    all << QStringLiteral("table wizard step %1").arg(step) << QStringLiteral("graph wizard step %1").arg(step);
  all << "gallery save";
  for (int step = 1; step <= 4; ++step)
    all << QStringLiteral("map wizard step %1").arg(step) << QStringLiteral("calculation wizard step %1").arg(step);
  all << "map legend label" << "map break range" << "map palette" << "map advanced" << "map advanced labels"
      << "map customise" << "map labels" << "map identify" << "favourites" << "print preview" << "gallery"
      << "slides picker";
  for (int tab = 0; tab < 5; ++tab) all << QStringLiteral("preferences tab %1").arg(tab);
  all << "about" << "information sheets" << "document editor" << "summary report" << "message box";
  return all;
}

// Reaches each of `places` in order, as the user reaches it; the places of `expected` the walk did
// not reach.
[[maybe_unused]] QStringList Unreached(Walk& walk, const std::vector<Place>& places = Places(),
                                       const QStringList& expected = AllPlaces()) {
  for (const Place& place : places) place.reach(walk);
  QStringList missed;
  for (const QString& place : expected)
    if (!walk.visited.contains(place)) missed << place;
  return missed;
}

}  // namespace
