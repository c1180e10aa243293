// The indicator step on the opened sample database: settings and texts as the program reads
// them, a stand-in for the main window (status bar, popup menus), and helpers that drive the
// step's real widgets and read _SelIUSNId back.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "selection/StepControls.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/indicators/IndicatorStepHooks.h"
#include "selection/queries/IndicatorSelection.h"
#include "selection/indicators/frmIndicators.h"
#include "shell/FavouriteFixture.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/Seams.h"

namespace qv::test {

// The main window as the step sees it: the first status panel and the three popup menus of the
// step, whose shown entries a test answers by index.
class FakeStepHost : public IStepHost {
 public:
  FakeStepHost() {
    const auto make = [this](const char* name, int count) {
      QList<QAction*> list;
      for (int i = 0; i < count; ++i)
        list << new QAction(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i), &owner_);
      menus_.insert(QLatin1String(name), list);
    };
    make("mnu_PUP_IND_SelectAll", 2);
    make("mnu_popup_ind_avl_Options", 6);
    make("mnu_popup_ind_sel_Options", 12);
  }
  void ShowPopup(const QString& container, const QPoint&) override {
    shown << container;
    if (answer) answer(container);
  }
  QList<QAction*> PopupEntries(const QString& menu) override { return menus_.value(menu); }
  void SetStatusText(const QString& text) override { status = text; }

  QString status;
  QStringList shown;
  std::function<void(const QString& container)> answer;

 private:
  QObject owner_;
  QHash<QString, QList<QAction*>> menus_;
};

struct IndicatorStepFixture {
  // `dataFile`: the database of the application's data folder opened (a copy of it).
  explicit IndicatorStepFixture(const QString& language = QStringLiteral("English [en]"),
                                const QString& patch = QString(),
                                const QString& dataFile = QStringLiteral("Sample.mdb")) {
    AppState& a = App();
    ReadQuorINIFile();
    a.sAppPath = fx.app.appDir();
    a.sLanguageCode = language;
    SettingsRef().sEnglishColumn = QStringLiteral("English [en]");
    for (int i = 0; i < 7; ++i) PrefsRef().sIndicatorTabPrefs[static_cast<size_t>(i)][0] = QStringLiteral("True");
    PrefsRef().sIndicatorOpenWith.clear();
    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 0x0000C0;
    PrefsRef().sCollapseTreeSelections = QStringLiteral("TRUE");
    PrefsRef().sFontName = QStringLiteral("Arial");
    PrefsRef().iFontSize = 8;
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenDatabaseCopy(dataFile, dataFile, patch);
    BindStepHost(&host);
  }
  ~IndicatorStepFixture() {
    window.reset();
    BindStepHost(nullptr);
    BindIndicatorStepHooks({});
    frmAutoSelect::Unload();
  }

  void SetModes(int dataExists, int selectBy) {
    PrefsRef().lDataExistsMode = dataExists;
    PrefsRef().sDataExistsFilter = dataExists == 0   ? QStringLiteral("DataExists <> 0 ")
                                   : dataExists == 2 ? QStringLiteral("DataExists = 0 ")
                                                     : QString();
    PrefsRef().lIndicatorSelectBy = selectBy;
  }

  frmIndicators* Open() {
    window = std::make_unique<frmIndicators>();
    window->resize(1200, 700);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    return window.get();
  }

  // Clicks the node `key` of `tree` as a user does (expanding its parents first).
  static bool ClickNode(ui::KeyedTreeView* tree, const QString& key) {
    const QModelIndex index = tree->Nodes().IndexOf(key);
    if (!index.isValid()) return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) tree->expand(p);
    tree->scrollTo(index);
    const QRect r = tree->visualRect(index);
    if (r.isEmpty()) return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    return tree->SelectedNode() == key;
  }

  // The row of item `index1` of a list, clicked with `modifiers`.
  static void ClickItem(ui::KeyedListView* list, int index1, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = list->model()->index(index1 - 1, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
  }
  static void DoubleClickItem(ui::KeyedListView* list, int index1) {
    const QModelIndex index = list->model()->index(index1 - 1, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  // A drop on the selected list of a drag that came from `source`, as the view receives it.
  void DropOnSelected(QObject* source) {
    ui::KeyedListView* target = lstSelected(*window);
    auto* data = new ui::ItemMimeData(source, {});
    const QPoint at = target->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target->viewport(), &drop);
    delete data;
  }

  static QStringList ListKeys(const ui::KeyedListView* list) {
    QStringList keys = list->Items().Keys();
    keys.sort();
    return keys;
  }

  // The keys of the selected list that the table must hold: those with at least one source.
  QStringList KeysWithSources(const QStringList& keys) const {
    const bool ius = PrefsRef().lIndicatorSelectBy != 0;
    QStringList withSources;
    for (const QString& key : keys) {
      const QString sql = ius ? QStringLiteral("SELECT 1 FROM Indicator_Source WHERE IUSNId = ?")
                              : QStringLiteral(
                                    "SELECT 1 FROM Indicator_Source I_S INNER JOIN Indicator_Unit_Subpop IUS ON "
                                    "IUS.IUSNId = I_S.IUSNId WHERE IUS.IndicatorGId = ?");
      if (!cnQuorSel().Scalar(sql, {key.mid(1)}).isNull()) withSources << key;
    }
    return withSources;
  }

  // Pairs of IUSNId and SourceNId held more than once.
  static int DuplicatePairs() {
    return cnQuorSel()
        .Scalar(
            QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT CAST(IUSNId AS TEXT) || '-' || CAST(SourceNId AS TEXT)) "
                           "FROM _SelIUSNId"))
        .toInt();
  }

  FavouriteFixture fx;
  FakeStepHost host;
  std::unique_ptr<frmIndicators> window;
};

}  // namespace qv::test
