// What a screen reader is told of every window the sweep reaches (WindowTable.h), in English and
// in French: the window's accessibility tree, walked from the window down through the children
// each interface reports (as the desktop's accessibility bus walks it, parts that are no widget
// of their own included: page tabs, a tool bar's buttons), lists the role and the name of every
// control a user acts on. A control without a name, named by its internal object name or by
// dots only ("..."), fails.
// The lists, trees and tables are controls themselves; their rows and cells are their data.
// Two controls of one window with one name fail, and so does a wizard's Back or Next spelt
// otherwise than in another window. A combo box heard by the entry it shows fails, and so does an
// editable one's field named otherwise than its box (the field is the box to a screen reader).
// In French, a name heard (of any part shown, a workbook's sheet tabs included) that is English
// with a French text of its own fails too.
//
// A sheet shown in a window (a preview, the gallery, the summary report) is read as a table of
// its cells with the text each shows; a sheet view that tells none fails.
//
// Run under a display and a session bus with Qt's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
// and QUORVEL_ATSPI_LISTING naming tools/atspi-listing.py, each window is also listed as the
// desktop's accessibility bus shows it to a screen reader, and what the tool flags is a fault.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "support/EnglishLeft.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/ComboByLabel.h"
#include "ui/SheetViewTexts.h"
#include "sweep/HeardNames.h"
#include "sweep/KnownFaults.h"
#include "sweep/SweepStart.h"
#include "sweep/WindowTable.h"

using namespace qv;

namespace {

// The roles of the controls a user acts on (a list, tree or table as a whole).
bool ActedOn(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
    case QAccessible::MenuItem:
      return true;
    default:
      return false;
  }
}

// Whose rows, cells or popup list are data, not controls of their own.
bool HoldsData(QAccessible::Role role) {
  return role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
         role == QAccessible::ComboBox;
}

// A combo box heard by the entry it shows (the toolkit's way on this desktop) is not found by its
// label; its own edit field takes the keyboard and is heard in the box's stead ("editable combo
// box"), so it is named as the box, and is no second control heard alike with it.
QStringList ComboFaults(QAccessibleInterface* box, const QString& who, const QString& name) {
  QStringList faults;
  const QString value = box->text(QAccessible::Value).trimmed();
  if (!name.isEmpty() && !value.isEmpty() && AsHeard(name) == AsHeard(value))
    faults << who + QStringLiteral(": named by the entry it shows \"%1\"").arg(value);
  for (int i = 0; i < box->childCount(); ++i) {
    QAccessibleInterface* field = box->child(i);
    if (!field || field->role() != QAccessible::EditableText) continue;
    const QString heard = field->text(QAccessible::Name).trimmed();
    if (heard.isEmpty())
      faults << who + QStringLiteral(": its field has no name");
    else if (AsHeard(heard) != AsHeard(name))
      faults << who + QStringLiteral(": its field is heard as \"%1\", apart from its box").arg(heard);
  }
  return faults;
}

struct Listing {
  QStringList lines;   // "<role> \"<name>\"", one a control
  QStringList names;   // the name of each control, as heard
  QStringList faults;  // "<role> <object name or name>: <what>"
  QList<std::pair<QString, QString>> heard;  // (role, name) of every part shown with a name
};

// Walks the tree below `iface` as a screen reader does: shown parts only.
void ListTree(QAccessibleInterface* iface, Listing* out, int depth = 0) {
  if (!iface || !iface->isValid() || depth > 60) return;
  const QAccessible::State state = iface->state();
  if (state.invisible || state.offscreen) return;
  const QAccessible::Role role = iface->role();
  if (const QString heard = iface->text(QAccessible::Name).trimmed(); !heard.isEmpty())
    out->heard.append({QString::fromLatin1(QAccessible::staticMetaObject.enumerator(
                                               QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                                               .valueToKey(role)),
                       heard});
  if (ActedOn(role)) {
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QString roleName = QString::fromLatin1(QAccessible::staticMetaObject.enumerator(
                                                     QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                                                     .valueToKey(role));
    // A part that is no object of its own (a page tab) reports its owner's object.
    const QObject* object = iface->object();
    const bool ownObject = object && QAccessible::queryAccessibleInterface(const_cast<QObject*>(object)) == iface;
    const QString objectName = ownObject ? object->objectName() : QString();
    out->lines << QStringLiteral("%1 \"%2\"").arg(roleName, name);
    if (!name.isEmpty()) out->names << name;
    const QString who = roleName + QLatin1Char(' ') + (objectName.isEmpty() ? QLatin1Char('"') + name + QLatin1Char('"') : objectName);
    if (name.isEmpty())
      out->faults << who + QStringLiteral(": no name");
    else if (!objectName.isEmpty() && name == objectName)
      out->faults << who + QStringLiteral(": named by its object name");
    // A caption of dots only ("...") says nothing when heard (an operator's sign does).
    else if (std::all_of(name.begin(), name.end(),
                         [](QChar c) { return c == u'.' || c == QChar(0x2026) || c.isSpace(); }))
      out->faults << who + QStringLiteral(": named by dots only");
    if (role == QAccessible::ComboBox) out->faults << ComboFaults(iface, who, name);
    if (HoldsData(role)) {
      // The bus asks a list, tree or table for each of its rows and cells as a screen reader
      // reads it: each one it counts is asked for (a cell it counts but does not have is a fault
      // the toolkit warns of, and the test fails on that warning).
      for (int i = 0; i < std::min(iface->childCount(), 2000); ++i) iface->child(i);
      return;
    }
  }
  for (int i = 0; i < iface->childCount(); ++i) ListTree(iface->child(i), out, depth + 1);
}

// The names of `listing` a French user hears in English (a text with a French text of its own).
QStringList EnglishHeard(const Listing& listing, const test::EnglishTable& english) {
  QStringList found;
  for (const auto& [role, name] : listing.heard)
    if (english.IsEnglishLeft(name))
      found << QStringLiteral("%1 \"%2\": English").arg(role, name);
  return found;
}

// The first table below `iface`, as a screen reader finds it.
QAccessibleTableInterface* FindTable(QAccessibleInterface* iface, int depth = 0) {
  if (!iface || !iface->isValid() || depth > 20) return nullptr;
  if (iface->role() == QAccessible::Table && iface->tableInterface()) return iface->tableInterface();
  for (int i = 0; i < iface->childCount(); ++i)
    if (QAccessibleTableInterface* table = FindTable(iface->child(i), depth + 1)) return table;
  return nullptr;
}

// Each sheet view shown with a sheet of cells must tell them as a table: its first text cell is
// read with its text, at its row and column.
QStringList SheetViewFaults(QWidget* window) {
  QStringList faults;
  for (auto* view : window->findChildren<sheet::SheetView*>()) {
    const sheet::Sheet* s = view->Current();
    if (!view->isVisible() || !s || s->IsChartSheet()) continue;
    int row = 0, col = 0;
    QString text;
    for (const auto& [key, cell] : s->Cells())
      if (cell.value.IsText() && !cell.value.text.trimmed().isEmpty()) {
        row = sheet::Sheet::KeyRow(key);
        col = sheet::Sheet::KeyCol(key);
        text = cell.value.text;
        break;
      }
    if (text.isEmpty()) continue;
    const QString who = QStringLiteral("sheet view ") + view->objectName();
    QAccessibleTableInterface* table = FindTable(QAccessible::queryAccessibleInterface(view));
    QAccessibleInterface* cell = table ? table->cellAt(row - 1, col - 1) : nullptr;
    if (!table)
      faults << who + QStringLiteral(": its cells are not told as a table");
    else if (!cell || cell->text(QAccessible::Name) != text)
      faults << who + QStringLiteral(": cell %1 is not told as \"%2\"").arg(sheet::Address(row, col, false), text);
  }
  return faults;
}

// A menu entry's caption as heard: without its access-key marks ("&&" is an "&").
QString EntryName(const QAction* a) {
  const QString text = a->text();
  QString name;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') ++i;
    if (i < text.size()) name += text[i];
  }
  return name.trimmed();
}

// The entries of `menu` and of its submenus as a screen reader reads them open: two shown
// entries of one menu heard alike fail.
QStringList MenuFaults(const QMenu* menu, const QString& path) {
  QStringList names, faults;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    names << EntryName(a);
    if (a->menu()) faults << MenuFaults(a->menu(), path + QStringLiteral(" > ") + names.last());
  }
  for (const QString& fault : HeardAlike(names, QStringLiteral("entries")))
    faults.prepend(QStringLiteral("menu %1: %2").arg(path, fault));
  return faults;
}

Listing ListWindow(QWidget* window) {
  Listing listing;
  ListTree(QAccessible::queryAccessibleInterface(window), &listing);
  listing.faults << SheetViewFaults(window);
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (bar->isVisible())
      for (const QAction* top : bar->actions())
        if (top->isVisible() && top->menu()) listing.faults << MenuFaults(top->menu(), EntryName(top));
  // Two controls heard alike (two "Refresh" buttons, a menu "View" and a tab "VIEW").
  listing.faults << HeardAlike(listing.names, QStringLiteral("controls"));
  return listing;
}

// An editable combo box showing `entry`, heard by its label `name`; its field named `field`.
QComboBox* EditableBox(QWidget* parent, const char* objectName, const QString& entry, const QString& name,
                       const QString& field) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(objectName));
  box->setEditable(true);
  box->addItem(entry);
  box->setAccessibleName(name);
  box->lineEdit()->setAccessibleName(field);
  ui::HearComboByLabel(box);
  return box;
}

// Stands in, while set, for a sheet view that tells a screen reader nothing of its cells (a
// plain area), so the listing's check can be shown to find one.
bool hideSheetCells = false;
QAccessibleInterface* HiddenSheetCells(const QString&, QObject* object) {
  auto* area = qobject_cast<QAbstractScrollArea*>(object);
  if (!hideSheetCells || !area || !qobject_cast<sheet::SheetView*>(area->parentWidget())) return nullptr;
  return new QAccessibleWidget(area, QAccessible::Client);
}

// The window as the accessibility bus lists it (see the top of this file): the tool's lines, and
// its flagged ones as faults. The tool asks this process over the bus, so events are served
// while it runs.
Listing ListOnBus(const QString& tool, QWidget* window) {
  Listing listing;
  QProcess p;
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QStringList args{"list", "--wait", "5", "--pid", QString::number(QCoreApplication::applicationPid())};
  if (!window->windowTitle().isEmpty()) args << "--window" << window->windowTitle();
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool, args);
  if (p.state() != QProcess::NotRunning) loop.exec();
  p.waitForFinished();
  for (const QString& line : QString::fromUtf8(p.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    listing.lines << line;
    if (line.contains(QLatin1String("UNNAMED")) || line.startsWith(QLatin1String("  SHARED ")) ||
        line.startsWith(QLatin1String("  BY ENTRY ")) || line.startsWith(QLatin1String("  APART FROM BOX ")) ||
        line.contains(QLatin1String("NO TITLE")) ||
        line.startsWith(QLatin1String("atspi-listing:")))
      listing.faults << QStringLiteral("bus: ") + line.trimmed();
  }
  return listing;
}

// At each step of a calculation wizard: the first entry of each list of available entries taken
// (by a double click, as a user takes it), and two decimals.
void TakeFirstEntries(int, ui::WizardFrame* wizard) {
  for (auto* list : wizard->findChildren<ui::KeyedListView*>()) {
    if (!list->objectName().startsWith(QLatin1String("lstAvailable")) || !list->isVisible() || !list->model() ||
        list->model()->rowCount() == 0)
      continue;
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
  }
  if (auto* decimals = wizard->findChild<QLineEdit*>("txtDecimals"); decimals && decimals->isVisible())
    decimals->setText("2");
}

// ======================================================================================
// EXPECTED FAILURES. Faults the listing finds that are known and not mended yet, with who mends
// them: a place (as WindowTable.h names it, a prefix) and a fault (a prefix), as KnownFaults.h
// reads them. An entry that no longer matches any fault fails the sweep: remove it as the mend
// lands.
// ======================================================================================
// None known: every fault found fails the sweep, in the tree as in the bus's listing.
const std::vector<KnownFault> kExpectedFailures = {};

}  // namespace

class AccessibleTreeTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:

  // A picture button without a name, one named by its object name, a page tab without a caption,
  // a button named as a tab, one heard as a menu of the menu bar and two entries of one menu
  // heard alike are each found, wherever the tree holds them; named, they pass. A menu or an
  // entry not shown is not heard.
  void theListingFindsUnnamedControls() {
    QDialog window;
    window.setWindowTitle("Quorvel");
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    QMenu* fileMenu = bar->addMenu("&File");
    fileMenu->addAction("&Open...");
    QAction* open = fileMenu->addAction("Open");
    open->setVisible(false);
    bar->addMenu("OK")->menuAction()->setVisible(false);
    layout->setMenuBar(bar);
    auto* ok = new QPushButton("OK", &window);
    ok->setObjectName("cmdOK");
    auto* tabs = new QTabBar(&window);
    tabs->setObjectName("tabPages");
    tabs->setAccessibleName("Pages");
    tabs->addTab("General");
    // An editable box heard by its label, its field named as the box: one control.
    QComboBox* address = EditableBox(&window, "cmbAddress", "Sample.mdb", "Address", "Address");
    layout->addWidget(ok);
    layout->addWidget(tabs);
    layout->addWidget(address);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Listing clean = ListWindow(&window);
    QCOMPARE(clean.faults, QStringList());
    QVERIFY2(clean.lines.contains("Button \"OK\"") && clean.lines.contains("PageTab \"General\"") &&
                 clean.lines.contains("MenuItem \"File\""),
             qPrintable(clean.lines.join("; ")));

    auto* picture = new QPushButton(&window);
    picture->setObjectName("cmdPicture");
    picture->setIcon(QIcon::fromTheme("document-open"));
    auto* internal = new QPushButton("x", &window);
    internal->setObjectName("cmdInternal");
    internal->setAccessibleName("cmdInternal");
    auto* twin = new QPushButton("General", &window);
    twin->setObjectName("cmdGeneral");
    auto* file = new QPushButton("FILE...", &window);
    file->setObjectName("cmdFile");
    // A box left to the toolkit, heard by its entry though its label names it; an editable box
    // whose field has no name; one whose field is named otherwise.
    auto* styleLabel = new QLabel("St&yle", &window);
    auto* style = new QComboBox(&window);
    style->setObjectName("cmbStyle");
    style->addItems({"Regular", "Bold"});
    style->setAccessibleName("Style");
    styleLabel->setBuddy(style);
    QComboBox* size = EditableBox(&window, "cmbSize", "8", "Size", QString());
    QComboBox* font = EditableBox(&window, "cmbFont", "Arial", "Font", "Choose the font");
    layout->addWidget(picture);
    layout->addWidget(internal);
    layout->addWidget(twin);
    layout->addWidget(file);
    for (QWidget* w : std::initializer_list<QWidget*>{styleLabel, style, size, font}) {
      layout->addWidget(w);
      w->show();
    }
    tabs->addTab(QString());
    picture->show();
    internal->show();
    twin->show();
    file->show();
    open->setVisible(true);
    const Listing planted = ListWindow(&window);
    QCOMPARE(planted.faults, (QStringList{"PageTab \"\": no name", "Button cmdPicture: no name",
                                          "Button cmdInternal: named by its object name",
                                          "ComboBox cmbStyle: named by the entry it shows \"Regular\"",
                                          "ComboBox cmbSize: its field has no name",
                                          "ComboBox cmbFont: its field is heard as \"Choose the font\", apart from its box",
                                          "menu File: \"Open...\" / \"Open\": 2 entries of this name",
                                          "\"File\" / \"FILE...\": 2 controls of this name",
                                          "\"General\": 2 controls of this name"}));
  }

  // The program's file dialog, showing an empty folder as a list and one with files, is read
  // through without a cell its list of files does not have.
  void theFileDialogsListIsReadThrough() {
    QTemporaryDir empty, full;
    for (const char* name : {"A.twf", "B.twf", "C.twf", "D.twf", "E.twf"}) {
      QFile f(full.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    for (const QTemporaryDir* folder : {&empty, &full}) {
      responder::ScopedResponder r;
      Listing listing;
      r.QueueAction("SaveLayoutFile", [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return QVariant();
        dialog->setViewMode(QFileDialog::List);
        dialog->show();
        if (QTest::qWaitForWindowExposed(dialog)) listing = ListWindow(dialog);
        dialog->reject();
        return QVariant();
      });
      responder::GetSaveFileName("SaveLayoutFile", nullptr, "Save Layout", folder->filePath("Default.twf"),
                                 "Table Wizard Format (*.twf)");
      QVERIFY2(!listing.lines.isEmpty(), "the dialog was not listed");
    }
  }

  // A sheet view shown with cells is read as a table; one that tells nothing of them is found.
  void theListingFindsSheetCellsNotTold() {
    // The factory installed last is asked first: after the views' own, made with the first view.
    delete new sheet::SheetView;
    QAccessible::installFactory(&HiddenSheetCells);
    sheet::Workbook wb;
    sheet::Sheet* s = wb.AddSheet("Summary").value();
    s->SetValue(3, 2, "Database");
    s->SetValue(3, 3, 12.5);
    for (const bool hidden : {false, true}) {
      hideSheetCells = hidden;
      QDialog window;
      window.setWindowTitle("Quorvel");
      auto* layout = new QVBoxLayout(&window);
      auto* view = new sheet::SheetView(&window);
      view->setObjectName("preview");
      ui::GiveSheetViewTexts(view);
      view->SetWorkbook(&wb);
      layout->addWidget(view);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      const Listing listing = ListWindow(&window);
      if (hidden)
        QCOMPARE(listing.faults, QStringList{"sheet view preview: its cells are not told as a table"});
      else
        QCOMPARE(listing.faults, QStringList());
    }
    hideSheetCells = false;
  }

  // Each tool bar of the main window has, at its end, the button listing the commands it has no
  // room for (shown only where the bar is cut; the bus lists it, shown or not): named in the
  // interface language, as every other control.
  void theToolBarsOverflowButtonIsNamed_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "English [en]" << "More commands";
    QTest::newRow("French") << "French [fr]" << "Autres commandes";
  }
  void theToolBarsOverflowButtonIsNamed() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    SweepStart s;
    QVERIFY2(s.Start(language), qPrintable(s.error));
    const QList<QToolBar*> bars = s.main->findChildren<QToolBar*>();
    QCOMPARE(bars.size(), 2);
    for (QToolBar* bar : bars) {
      auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
      QVERIFY(more);
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(more);
      QVERIFY(iface);
      QCOMPARE(iface->text(QAccessible::Name), name);
    }
    s.Exit();
  }

  // Another database typed in the address box replaces the step windows: after one switch and
  // after each next, the main window holds one window of each step (by its name and by its kind),
  // and a screen reader hears each control of the indicator step once. The database is typed by
  // its name, and by its address as the box lists it: the new step, taking the keyboard from the
  // box, must not have the box choose that entry again while the step is being made.
  void aDatabaseSwitchLeavesOneWindowOfEachStep() {
    SweepStart s;
    QVERIFY2(s.Start(), qPrintable(s.error));
    QVERIFY(OpenIndicatorsFromHome());
    QComboBox* address = test::AddressBox(*s.main);
    const auto listed = [address](const char* name) {
      for (int i = 0; i < address->count(); ++i)
        if (address->itemText(i).endsWith(QLatin1Char('/') + QLatin1String(name) + ".mdb")) return address->itemText(i);
      return QString();
    };
    const QList<std::pair<QString, QString>> switches{{"Uneven", "Uneven"},
                                                      {"Sample", "Sample"},
                                                      {listed("Uneven"), "Uneven"},
                                                      {listed("Sample"), "Sample"}};
    for (const auto& [text, name] : switches) {
      QVERIFY2(!text.isEmpty(), qPrintable(name + " is not listed in the address box"));
      const QByteArray typedText = text.toUtf8();
      const char* typed = typedText.constData();
      address->setFocus();
      address->lineEdit()->selectAll();
      QTest::keyClicks(address, text);
      QTest::keyClick(address, Qt::Key_Return);
      QVERIFY2(App().sDatabasePath.endsWith(name + ".mdb"), qPrintable(App().sDatabasePath));
      // The windows of the other steps are made ahead, one at each turn of the event loop.
      for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
      QCOMPARE(s.main->ActiveChildName(), QString("frmIndicators"));
      const Listing listing = ListWindow(s.main.get());
      QVERIFY2(listing.faults.isEmpty(), qPrintable(QStringLiteral("after opening %1:\n").arg(QLatin1String(typed)) +
                                                    listing.faults.join("\n")));
      const QList<QWidget*> widgets = s.main->findChildren<QWidget*>();
      for (const char* step : {"frmIndicators", "frmTime", "frmAreas", "frmData"}) {
        const auto named = std::count_if(widgets.begin(), widgets.end(),
                                         [&](const QWidget* w) { return w->objectName() == QLatin1String(step); });
        const auto ofKind = std::count_if(widgets.begin(), widgets.end(), [&](const QWidget* w) {
          return QLatin1String(w->metaObject()->className()).endsWith(QLatin1String("::") + QLatin1String(step));
        });
        const QString what = QStringLiteral("after opening %1: %2").arg(QLatin1String(typed), QLatin1String(step));
        QVERIFY2(named == ofKind, qPrintable(what + " named " + QString::number(named) + ", of its kind " +
                                             QString::number(ofKind)));
        const bool shown = QLatin1String(step) == QLatin1String("frmIndicators");
        QVERIFY2(named == 1 || (named == 0 && !shown), qPrintable(what + ": " + QString::number(named) + " windows"));
      }
    }
    s.Exit();
  }

  void everyWindowInEnglishAndFrench_data() { SweepLanguages(); }
  void everyWindowInEnglishAndFrench() {
    QFETCH(QString, language);
    ListEveryWindow(language, Places(), AllPlaces());
  }

  // The calculation wizard of each kind, as far as Next leads with the first entry of each list
  // taken (the sweep's walk opens one kind only): the controls of every kind's own steps.
  void everyCalculationKindInEnglishAndFrench_data() { everyWindowInEnglishAndFrench_data(); }
  void everyCalculationKindInEnglishAndFrench() {
    QFETCH(QString, language);
    std::vector<Place> places;
    QStringList expected;
    for (const Place& place : Places())
      if (QString::fromLatin1(place.name) == "indicators step" || QString::fromLatin1(place.name) == "data view")
        places.push_back(place);
    for (const char* key : {"C0", "C1", "C2", "C3", "C4", "C5"}) {
      const QString name = QStringLiteral("calculation %1").arg(QLatin1String(key));
      expected << name + " step 1";
      places.push_back({"calculation kind", [key, name](Walk& k) {
                          frmData* data = k.Data();
                          if (!data) return;
                          data->lblDataOptions_MouseDown(6, Qt::LeftButton);
                          auto* list = data->findChild<ui::KeyedListView*>("lstCalculate");
                          if (!list) return;
                          for (int i = 1; i <= list->Items().Count(); ++i) {
                            list->SetSelectedItem(i);
                            if (list->SelectedKey() == QLatin1String(key)) break;
                          }
                          // A double click on the kind opens its wizard.
                          const QRect at = list->visualRect(list->currentIndex());
                          k.Dialog("frmCalculates", name,
                                   [list, at] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center()); },
                                   [&k, name](QWidget* d) { k.WizardSteps(name, d, TakeFirstEntries); });
                        }});
    }
    ListEveryWindow(language, places, expected);
  }

 private:
  // Lists every place of `places` as the user reaches it (see the top of this file); each of
  // `expected` must be reached.
  // A fault of the expected failures found is not one; one of them no longer found fails.
  void ListEveryWindow(const QString& language, const std::vector<Place>& places, const QStringList& expected) {
    KnownFaults known(kExpectedFailures, false);
    SweepStart s;
    QVERIFY2(s.Start(language), qPrintable(s.error));
    QStringList faults;
    int controls = 0;
    const QString busTool = qEnvironmentVariable("QUORVEL_ATSPI_LISTING");
    // Each wizard's Back and Next, as shown and as heard: one spelling in every window.
    QMap<QString, QSet<QString>> spellings;
    Walk walk(*s.main, s.answers, [&](const QString& place, QWidget* window) {
      if (!window->isVisible()) window->show();
      for (const char* name : {"CmdBack", "CmdNext"})
        for (QPushButton* b : window->findChildren<QPushButton*>(QLatin1String(name)))
          if (b->isVisible())
            spellings[QLatin1String(name)] << QStringLiteral("shown \"%1\", heard \"%2\"").arg(
                                                  b->text(), QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name));
      const Listing listing = ListWindow(window);
      controls += int(listing.lines.size());
      qInfo().noquote() << place + ":" << listing.lines.join(", ");
      for (const QString& fault : listing.faults)
        if (!known.Known(place, fault)) faults << place + ": " + fault;
      if (s.english)
        for (const QString& fault : EnglishHeard(listing, *s.english)) faults << place + ": " + fault;
      if (!busTool.isEmpty()) {
        const Listing bus = ListOnBus(busTool, window);
        qInfo().noquote() << place + " on the bus:\n" + bus.lines.join("\n");
        for (const QString& fault : bus.faults)
          if (!known.Known(place, fault)) faults << place + ": " + fault;
      }
    });
    const QStringList unreached = Unreached(walk, places, expected);
    const QStringList stale = known.Stale(s.english != nullptr);
    QVERIFY2(unreached.isEmpty(), qPrintable("not reached: " + unreached.join(", ")));
    QVERIFY(controls > 0);
    for (auto it = spellings.cbegin(); it != spellings.cend(); ++it)
      if (it.value().size() > 1)
        faults << QStringLiteral("%1 spelt %2 ways: %3")
                      .arg(it.key())
                      .arg(it.value().size())
                      .arg(QStringList(it.value().cbegin(), it.value().cend()).join(QLatin1String("; ")));
    faults.removeDuplicates();
    for (const QString& fault : faults) qInfo().noquote() << "FAULT" << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    QVERIFY2(stale.isEmpty(), qPrintable("mended, remove from the expected failures:\n" + stale.join("\n")));
    s.Exit();
  }
};

QTEST_MAIN(AccessibleTreeTest)
#include "AccessibleTreeTest.moc"
