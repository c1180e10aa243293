// The area step on the sample database (or another of the data folder): the window shown
// offscreen with a main-window stand-in that holds the popup entries and answers each popup with
// a chosen command, and readers of the three things the selection keeps equal (_SelArea, the
// code set, the selected list).
#pragma once

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/Language.h"
#include "core/State.h"
#include "selection/StepControls.h"
#include "selection/areas/frmAreas.h"
#include "shell/FavouriteFixture.h"
#include "ui/StepWindow.h"

namespace qv::test {

class FakeStepHost : public QObject, public IStepHost {
 public:
  FakeStepHost() {
    Array("mnu_popup_ind_avl_Options", 6);
    Array("mnu_popup_ind_sel_Options", 12);
    Array("mnu_popup_Area_sel_Options", 10);
    for (const char* name :
         {"mnu_popup_Area_Regions_Options", "mnu_popup_Area_Countries_Options", "mnu_popup_Area_1SubNat_Options",
          "mnu_popup_Area_2SubNat_Options", "mnu_popup_Area_3SubNat_Options", "mnu_popup_Area_4SubNat_Options",
          "mnu_popup_Area_5SubNat_Options", "mnu_popup_Area_6SubNat_Options", "mnu_popup_Area_7SubNat_Options",
          "mnu_popup_Area_8SubNat_Options"})
      Array(name, 2);
  }
  void ShowPopup(const QString& container, const QPoint&) override {
    shown << container;
    if (onPopup) onPopup(container);
  }
  QList<QAction*> PopupEntries(const QString& menu) override { return arrays.value(menu); }
  void SetStatusText(const QString& text) override { status = text; }

  QHash<QString, QList<QAction*>> arrays;
  QStringList shown;
  QString status;
  std::function<void(const QString&)> onPopup;

 private:
  void Array(const char* name, int count) {
    QList<QAction*>& list = arrays[QString::fromLatin1(name)];
    for (int i = 0; i < count; ++i) list << new QAction(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i), this);
  }
};

// DATA_EXISTS modes as the preferences set them.
inline void SetDataExistsMode(int mode) {
  PrefsRef().lDataExistsMode = mode;
  PrefsRef().sDataExistsFilter = mode == 0   ? QStringLiteral("DataExists <> 0 ")
                                 : mode == 2 ? QStringLiteral("DataExists = 0 ")
                                             : QString();
}

class AreaStep {
 public:
  // `selectionScript` runs on the selection database before it is opened (triggers, rows).
  // `dataFile` is the database of the application's data folder to open a copy of.
  explicit AreaStep(const QString& patch = QString(), int dataExistsMode = 1,
                    const QString& selectionScript = QString(),
                    const QString& dataFile = QStringLiteral("Sample.mdb")) {
    FillLanguageArray();
    ReadTranslateFile();
    if (!selectionScript.isEmpty()) {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      if (!cn || !cn->ExecuteScript(selectionScript)) fx.lastError = "selection script failed";
    }
    fx.OpenDatabaseCopy(dataFile, dataFile, patch);
    SetDataExistsMode(dataExistsMode);
    SettingsRef().sAreaTabs = {true, true};
    BindStepHost(&host);
    Open();
  }
  ~AreaStep() {
    window.reset();
    BindStepHost(nullptr);
  }
  void Open() {
    window = std::make_unique<areas::frmAreas>();
    window->resize(1020, 640);
    window->show();
    QCoreApplication::processEvents();
  }
  bool ok() const { return fx.ok && fx.lastError.isEmpty(); }
  areas::frmAreas& w() { return *window; }

  static QStringList Sorted(QStringList list) {
    list.sort();
    return list;
  }
  QStringList TableCodes() {
    QStringList codes;
    sql::Recordset rs = cnQuorSel().Query(QStringLiteral("SELECT AreaID FROM _SelArea"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) codes << rs.Value(0).toString();
    return Sorted(codes);
  }
  QStringList SetCodes() { return Sorted(window->Selection().CodeList()); }
  QStringList ListCodes(ui::KeyedListView* list = nullptr) {
    list = list ? list : lstSelected1(*window);
    QStringList codes;
    for (int i = 1; i <= list->Items().Count(); ++i) codes << list->Items().Text(i, 1);
    return Sorted(codes);
  }
  QStringList ListNames(ui::KeyedListView* list) {
    QStringList names;
    for (int i = 1; i <= list->Items().Count(); ++i) names << list->Items().Text(i);
    return names;
  }
  // "" when the table, the code set and the list agree on `expected`; what differs otherwise.
  QString Agree(const QStringList& expected) {
    const QStringList want = Sorted(expected);
    QStringList faults;
    if (TableCodes() != want) faults << "table " + TableCodes().join(',');
    if (SetCodes() != want) faults << "code set " + SetCodes().join(',');
    if (ListCodes() != want) faults << "list " + ListCodes().join(',');
    return faults.join("; ");
  }

  // The row of the list item whose AreaID is `code`.
  QModelIndex RowOf(ui::KeyedListView* list, const QString& code) {
    for (int i = 1; i <= list->Items().Count(); ++i)
      if (list->Items().Text(i, 1) == code) return list->model()->index(i - 1, 0);
    return {};
  }
  QPoint PointOf(ui::KeyedListView* list, const QString& code) {
    list->scrollTo(RowOf(list, code));
    return list->visualRect(RowOf(list, code)).center();
  }
  void Highlight(ui::KeyedListView* list, const QStringList& codes) {
    list->ClearHighlight();
    for (const QString& c : codes) list->SetHighlighted(RowOf(list, c).row() + 1, true);
  }
  QPoint NodePoint(const QString& key) {
    const QModelIndex i = TV_Areas(*window)->Nodes().IndexOf(key);
    TV_Areas(*window)->scrollTo(i);
    return TV_Areas(*window)->visualRect(i).center();
  }
  void ClickNode(const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(TV_Areas(*window)->viewport(), button, {}, NodePoint(key));
    QCoreApplication::processEvents();
  }
  // A drop of our own drag format from `source` on `target`.
  static void Drop(ui::KeyedListView* target, QObject* source) {
    auto* mime = new ui::ItemMimeData(source, {});
    const QPoint at = target->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target->viewport(), &drop);
    delete mime;
  }

  FavouriteFixture fx;
  FakeStepHost host;
  std::unique_ptr<areas::frmAreas> window;
};

}  // namespace qv::test
