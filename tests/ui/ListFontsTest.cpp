// The list helpers that stand in for Windows subclassing and the shell's folder dialog.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/responder/Responder.h"
#include "support/StateReset.h"
#include "ui/FolderBrowse.h"
#include "ui/ListFonts.h"

// Checks which font a list column is drawn in, and what the folder prompt returns, with no user at
// the screen. Probe calls initStyleOption and hands back the font it set, so nothing has to be
// painted. The prompt tests queue an answer or an action under "BrowseForFolder" before the call
// that uses it up, then compare the returned path and, in places, what the responder recorded.
class Probe : public qv::ColumnFontDelegate {
 public:
  QFont Drawn(const QModelIndex& index) const {
    QStyleOptionViewItem opt;
    initStyleOption(&opt, index);
    return opt.font;
  }
};

class ListFontsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void flaggedColumnTakesTheWesternFont() {
    QStandardItemModel model(2, 4);
    Probe d;
    QFont language("Liberation Serif", 14), western("Liberation Sans", 9);
    d.SetFonts(language, western);
    d.SetFlaggedColumns({1});
    // Column 1 alone is flagged, so columns 0, 2 and 3 must keep the language font.
    for (int c = 0; c < 4; ++c) QCOMPARE(d.Drawn(model.index(1, c)), c == 1 ? western : language);
    // An empty set clears the earlier flag, so column 1 goes back to the language font.
    d.SetFlaggedColumns({});
    QCOMPARE(d.Drawn(model.index(0, 1)), language);
  }

  void browseForFolderAnswersByMode() {
    qv::responder::ScopedResponder r;
    QTemporaryDir dir;
    r.Queue("BrowseForFolder", dir.path());
    QCOMPARE(qv::BrowseForFolder(nullptr, "Locate Gallery Folder", "", dir.path()), dir.path());
    QCOMPARE(r.Shown().last().kind, QString("folder"));
    r.Queue("BrowseForFolder", QVariant());  // cancelled
    // The start folder is passed here too, so an empty result shows that cancelling does not fall
    // back to it.
    QCOMPARE(qv::BrowseForFolder(nullptr, "Locate Gallery Folder", "", dir.path()), QString());
    r.Queue("BrowseForFolder", dir.path() + "/a.txt");
    QCOMPARE(qv::BrowseForFolder(nullptr, "Pick", "FILES", dir.path()), dir.path() + "/a.txt");
    // The recorded kind stays "folder" in "FILES" mode; only the "mode" detail tells the two
    // apart.
    QCOMPARE(r.Shown().last().kind, QString("folder"));
    QCOMPARE(r.Shown().last().details.value("mode").toString(), QString("FILES"));
  }

  // In "FILES" mode the dialog lists files and folders, starts at the start folder, and gives
  // back whichever the user chose: a folder as well as a file.
  void filesModeReturnsAFolderOrAFile() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Gallery/Old"));
    QFile file(dir.path() + "/Gallery/list.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& chosen : {dir.path() + "/Gallery/Old", dir.path() + "/Gallery/list.txt"}) {
      qv::responder::ScopedResponder r;
      QString startedAt;
      r.QueueAction("BrowseForFolder", [&](QWidget* w) {
        auto* tree = w->findChild<QTreeView*>("tree");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // Read before the next line moves the current index, or it would give the chosen path
        // instead of the starting one.
        startedAt = model->filePath(tree->currentIndex());
        tree->setCurrentIndex(model->index(chosen));
        auto* ok = w->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok);
        if (!ok->isEnabled()) return QVariant();
        // The action itself returns an empty QVariant, so the path compared below has to come from
        // the dialog being accepted.
        ok->click();
        return QVariant();
      });
      QCOMPARE(qv::BrowseForFolder(nullptr, "Pick", "FILES", dir.path() + "/Gallery"), chosen);
      QCOMPARE(startedAt, dir.path() + "/Gallery");
    }
    // Cancelled: nothing.
    qv::responder::ScopedResponder r;
    r.QueueAction("BrowseForFolder", [](QWidget* w) {
      w->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel)->click();
      return QVariant();
    });
    QCOMPARE(qv::BrowseForFolder(nullptr, "Pick", "FILES", dir.path()), QString());
  }
};

QTEST_MAIN(ListFontsTest)
#include "ListFontsTest.moc"
