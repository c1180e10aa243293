// The keyed tree on the offscreen platform: keys, positions, children read on first
// expansion, node pictures, expand and collapse, the selection events, and what a screen reader
// is told of the focused cell.
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/StateReset.h"
#include "ui/KeyedTreeView.h"

using qv::ui::KeyedTreeModel;
using qv::ui::KeyedTreeView;

namespace {

QIcon Swatch(Qt::GlobalColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return QIcon(p);
}

// The cells of `tree` a screen reader is told are focused, by their text.
QStringList FocusedCells(KeyedTreeView& tree) {
  QStringList focused;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&tree);
  for (int i = 0; iface && i < iface->childCount(); ++i)
    if (QAccessibleInterface* cell = iface->child(i); cell && cell->state().focused)
      focused << cell->text(QAccessible::Name);
  return focused;
}

// A window holding a field and two trees of two nodes, each tree on a page of its own.
struct TwoTrees {
  QWidget window;
  QLineEdit* field = new QLineEdit(&window);
  QWidget* pages[2] = {new QWidget(&window), new QWidget(&window)};
  KeyedTreeView* trees[2] = {new KeyedTreeView(pages[0]), new KeyedTreeView(pages[1])};
  TwoTrees() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    for (int t = 0; t < 2; ++t) {
      (new QVBoxLayout(pages[t]))->addWidget(trees[t]);
      layout->addWidget(pages[t]);
      for (const char* key : {"THM", "SRC"})
        static_cast<void>(trees[t]->Nodes().AddNode("", key, QString::fromLatin1(key)));
    }
  }
};

}  // namespace

class KeyedTreeTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void addingIsRefusedForADuplicateKeyOrAMissingParent_data();
  void addingIsRefusedForADuplicateKeyOrAMissingParent();
  void childrenAddedTogetherHoldConsecutivePositions();
  void pendingChildrenAreReadOnceOnFirstExpansion();
  void theSelectedNodeShowsItsSelectedPicture();
  void expandCollapseAndEnsureVisible();
  void onlyATreeWithTheKeyboardReportsAFocusedCell();
  void theSelectedNodeSurvivesItsPageHiddenAndShown();
};

void KeyedTreeTest::addingIsRefusedForADuplicateKeyOrAMissingParent_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("code");
  QTest::newRow("duplicate root key") << ""
                                      << "___" << 35602;
  QTest::newRow("duplicate child key") << "___"
                                       << "A1" << 35602;
  QTest::newRow("duplicate key under another parent") << "A1"
                                                      << "A2" << 35602;
  QTest::newRow("missing parent") << "A9"
                                  << "A5" << 35601;
  QTest::newRow("new child") << "A1"
                             << "A5" << 0;
  QTest::newRow("keys compare exactly") << "___"
                                        << "a1" << 0;
}

void KeyedTreeTest::addingIsRefusedForADuplicateKeyOrAMissingParent() {
  QFETCH(QString, parent);
  QFETCH(QString, key);
  QFETCH(int, code);
  KeyedTreeModel m;
  QVERIFY(m.AddNode("", "___", "World").ok());
  QVERIFY(m.AddNode("___", "A1", "Africa").ok());
  QVERIFY(m.AddNode("___", "A2", "Asia").ok());
  m.SetTag("A1", "AFR");
  const qv::Error e = m.AddNode(parent, key, "New");
  QCOMPARE(e.code, code);
  QCOMPARE(m.Count(), code == 0 ? 4 : 3);
  QCOMPARE(m.Text("A1"), QString("Africa"));
  QCOMPARE(m.Tag("A1"), QString("AFR"));
  QCOMPARE(m.Parent("A2"), QString("___"));
}

void KeyedTreeTest::childrenAddedTogetherHoldConsecutivePositions() {
  KeyedTreeModel m;
  QVERIFY(m.AddNode("", "SEC", "Sector").ok());
  QVERIFY(m.AddNode("", "GLS", "Goals").ok());
  for (int i = 1; i <= 3; ++i) QVERIFY(m.AddNode("SEC", QString("s%1").arg(i), QString("Sector %1").arg(i)).ok());
  QVERIFY(m.AddNode("GLS", "g1", "Goal 1").ok());
  QCOMPARE(m.Position("SEC"), 1);
  QCOMPARE(m.KeyAt(1), QString("SEC"));
  QCOMPARE(m.ChildCount("SEC"), 3);
  const QString first = m.Child("SEC");
  QCOMPARE(first, QString("s1"));
  QCOMPARE(m.FirstSibling("s2"), QString("s1"));
  QCOMPARE(m.LastSibling("s1"), QString("s3"));
  // A walk by position from the first sibling to the last meets every child, in order.
  QStringList walked;
  for (int p = m.Position(m.FirstSibling(first)); p <= m.Position(m.LastSibling(first)); ++p) walked << m.KeyAt(p);
  QCOMPARE(walked, QStringList({"s1", "s2", "s3"}));
  QCOMPARE(m.Position("g1"), 6);
  QCOMPARE(m.FirstSibling("SEC"), QString("SEC"));
  QCOMPARE(m.LastSibling("SEC"), QString("GLS"));
  QCOMPARE(m.Child("g1"), QString());
  m.Clear();
  QCOMPARE(m.Count(), 0);
  QCOMPARE(m.Position("SEC"), 0);
}

void KeyedTreeTest::pendingChildrenAreReadOnceOnFirstExpansion() {
  KeyedTreeView view;
  view.resize(300, 300);
  KeyedTreeModel& m = view.Nodes();
  QVERIFY(m.AddNode("", "___", "World").ok());
  QVERIFY(m.AddNode("___", "A1", "Africa").ok());
  QVERIFY(m.AddNode("___", "A2", "Asia").ok());
  m.SetChildrenPending("A1", true);
  QStringList asked;
  connect(&m, &KeyedTreeModel::childrenNeeded, &view, [&](const QString& key) {
    asked << key;
    m.AddNode(key, key + "01", "Kenya");
    m.AddNode(key, key + "02", "Uganda");
  });
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetExpanded("___", true);
  // An expander shows before anything is read.
  QVERIFY(m.hasChildren(m.IndexOf("A1")));
  QVERIFY(!m.hasChildren(m.IndexOf("A2")));
  QCOMPARE(m.ChildCount("A1"), 0);
  QVERIFY(asked.isEmpty());

  // The user opens the node from the keyboard.
  view.SetSelectedNode("A1");
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_Right);
  QTRY_COMPARE(asked, QStringList({"A1"}));
  QVERIFY(view.IsExpanded("A1"));
  QCOMPARE(m.Children("A1"), QStringList({"A101", "A102"}));
  QCOMPARE(m.Position("A101"), 4);
  // Closed and opened again: nothing is read twice.
  QTest::keyClick(&view, Qt::Key_Left);
  QVERIFY(!view.IsExpanded("A1"));
  QTest::keyClick(&view, Qt::Key_Right);
  QVERIFY(view.IsExpanded("A1"));
  QCoreApplication::processEvents();
  QCOMPARE(asked, QStringList({"A1"}));
  QCOMPARE(m.ChildCount("A1"), 2);
  // A pending node whose reader adds nothing stops showing an expander.
  m.SetChildrenPending("A2", true);
  disconnect(&m, &KeyedTreeModel::childrenNeeded, &view, nullptr);
  view.SetExpanded("A2", true);
  QCoreApplication::processEvents();
  QVERIFY(!m.ChildrenPending("A2"));
  QVERIFY(!m.hasChildren(m.IndexOf("A2")));
}

void KeyedTreeTest::theSelectedNodeShowsItsSelectedPicture() {
  KeyedTreeView view;
  const QIcon closed = Swatch(Qt::gray), open = Swatch(Qt::yellow);
  KeyedTreeModel& m = view.Nodes();
  m.SetImageList({closed, open});
  QVERIFY(m.AddNode("", "THM", "Themes", 1, 2).ok());
  QVERIFY(m.AddNode("", "SRC", "Sources", 1, 2).ok());
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QStringList events;
  connect(&view, &KeyedTreeView::selectionLeaving, &view, [&](const QString& k) { events << "leave " + k; });
  connect(&view, &KeyedTreeView::selectionEntered, &view, [&](const QString& k) { events << "enter " + k; });
  QSignalSpy clicks(&view, &KeyedTreeView::nodeClicked);

  auto picture = [&](const QString& key) {
    return m.data(m.IndexOf(key), Qt::DecorationRole).value<QIcon>().cacheKey();
  };
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(m.IndexOf("THM")).center());
  QCOMPARE(view.SelectedNode(), QString("THM"));
  QCOMPARE(clicks.count(), 1);
  QCOMPARE(clicks.at(0).at(0).toString(), QString("THM"));
  QCOMPARE(picture("THM"), open.cacheKey());
  QCOMPARE(picture("SRC"), closed.cacheKey());
  events.clear();
  QTest::keyClick(&view, Qt::Key_Down);
  QCOMPARE(view.SelectedNode(), QString("SRC"));
  QCOMPARE(events, QStringList({"leave THM", "enter SRC"}));
  QCOMPARE(picture("THM"), closed.cacheKey());
  QCOMPARE(picture("SRC"), open.cacheKey());
  // Pictures taken away and given back (as around a drag).
  m.SetImage("SRC", 0);
  m.SetSelectedImage("SRC", 0);
  QVERIFY(m.data(m.IndexOf("SRC"), Qt::DecorationRole).isNull());
  m.SetImage("SRC", 1);
  m.SetSelectedImage("SRC", 2);
  QCOMPARE(picture("SRC"), open.cacheKey());
}

void KeyedTreeTest::expandCollapseAndEnsureVisible() {
  KeyedTreeView view;
  view.resize(200, 120);
  KeyedTreeModel& m = view.Nodes();
  QVERIFY(m.AddNode("", "___", "World").ok());
  for (int i = 0; i < 40; ++i) QVERIFY(m.AddNode("___", QString("A%1").arg(i), QString("Area %1").arg(i)).ok());
  QVERIFY(m.AddNode("A39", "A39x", "Deep").ok());
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QVERIFY(!view.IsExpanded("___"));
  view.EnsureVisible("A39x");
  QVERIFY(view.IsExpanded("___"));
  QVERIFY(view.IsExpanded("A39"));
  QVERIFY(view.viewport()->rect().intersects(view.visualRect(m.IndexOf("A39x"))));
  view.SetExpanded("___", false);
  QVERIFY(!view.IsExpanded("___"));
}

// A tree the user is not in (another control has the keyboard, or its page is not shown) tells a
// screen reader of no focused cell, or the reader announces that tree's node; the tree the user
// is in tells of its selected node.
void KeyedTreeTest::onlyATreeWithTheKeyboardReportsAFocusedCell() {
  TwoTrees w;
  w.window.show();
  w.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window));
  w.trees[0]->setFocus();
  QTest::keyClick(w.trees[0], Qt::Key_Down);
  QCOMPARE(w.trees[0]->SelectedNode(), QString("SRC"));
  QCOMPARE(FocusedCells(*w.trees[0]), QStringList({"SRC"}));
  w.trees[1]->SetSelectedNode("THM");
  w.pages[1]->hide();
  QCOMPARE(FocusedCells(*w.trees[1]), QStringList());
  w.field->setFocus();
  QVERIFY(w.field->hasFocus());
  QCOMPARE(FocusedCells(*w.trees[0]), QStringList());
  QCOMPARE(w.trees[0]->SelectedNode(), QString("SRC"));
  // A page hidden while its tree keeps the keyboard (nothing else in the window takes it), and a
  // tree given the keyboard on a page not shown: neither is the tree the user is in until it shows.
  w.trees[0]->setFocus();
  w.field->setEnabled(false);
  w.pages[0]->hide();
  QVERIFY2(w.trees[0]->hasFocus(), "the keyboard went elsewhere: the case is not made");
  QCOMPARE(FocusedCells(*w.trees[0]), QStringList());
  w.pages[0]->show();
  QCOMPARE(FocusedCells(*w.trees[0]), QStringList({"SRC"}));
  w.trees[1]->setFocus();
  QVERIFY(w.trees[1]->hasFocus());
  QCOMPARE(FocusedCells(*w.trees[1]), QStringList());
  QCOMPARE(w.trees[1]->SelectedNode(), QString("THM"));
  w.pages[1]->show();
  QCOMPARE(FocusedCells(*w.trees[1]), QStringList({"THM"}));
  QCOMPARE(FocusedCells(*w.trees[0]), QStringList());
}

// Leaving a tree and hiding its page, then showing it and going back, finds the node the user
// left selected, without a move of the selection told to the window.
void KeyedTreeTest::theSelectedNodeSurvivesItsPageHiddenAndShown() {
  TwoTrees w;
  KeyedTreeView& tree = *w.trees[0];
  w.window.show();
  w.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window));
  tree.setFocus();
  QTest::keyClick(&tree, Qt::Key_Down);
  QCOMPARE(tree.SelectedNode(), QString("SRC"));
  QSignalSpy leaving(&tree, &KeyedTreeView::selectionLeaving);
  QSignalSpy entered(&tree, &KeyedTreeView::selectionEntered);
  w.pages[0]->hide();
  QVERIFY(!tree.hasFocus());
  QCOMPARE(tree.SelectedNode(), QString("SRC"));
  w.pages[0]->show();
  tree.setFocus();
  QVERIFY(tree.hasFocus());
  QCOMPARE(tree.SelectedNode(), QString("SRC"));
  QCOMPARE(tree.currentIndex(), tree.Nodes().IndexOf("SRC"));
  QCOMPARE(tree.selectionModel()->selectedIndexes(), QModelIndexList({tree.Nodes().IndexOf("SRC")}));
  QCOMPARE(leaving.count() + entered.count(), 0);
  // The keyboard goes on from there.
  QTest::keyClick(&tree, Qt::Key_Up);
  QCOMPARE(tree.SelectedNode(), QString("THM"));
}

QTEST_MAIN(KeyedTreeTest)
#include "KeyedTreeTest.moc"
