// The list helpers that stand in for Windows subclassing and the shell's folder dialog.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "core/FolderBrowse.h"
#include "core/ListFonts.h"
#include "platform/responder/Responder.h"

// Checks which font a column delegate hands to the painter, and how the folder question answers in
// its two modes. Probe reaches initStyleOption from a derived class, so the font is read without
// painting a view, and the dialog test queues each answer in a responder before the call.
class Probe : public qv::ColumnFontDelegate {
 public:
  QFont Drawn(const QModelIndex& index) const {
    QStyleOptionViewItem opt;
    initStyleOption(&opt, index);
    return opt.font;
  }
};

class ListFontsTest : public QObject {
  Q_OBJECT
 private slots:
  void flaggedColumnTakesTheWesternFont() {
    QStandardItemModel model(2, 4);
    Probe d;
    QFont language("Liberation Serif", 14), western("Liberation Sans", 9);
    d.SetFonts(language, western);
    d.SetFlaggedColumns({1});
    for (int c = 0; c < 4; ++c) QCOMPARE(d.Drawn(model.index(1, c)), c == 1 ? western : language);
    // An empty set replaces the earlier flags instead of adding to them, so column 1 returns to
    // the language font.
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
    QCOMPARE(qv::BrowseForFolder(nullptr, "Locate Gallery Folder", "", dir.path()), QString());
    r.Queue("BrowseForFolder", dir.path() + "/a.txt");
    // With "FILES" the same call answers a file's path.
    QCOMPARE(qv::BrowseForFolder(nullptr, "Pick", "FILES", dir.path()), dir.path() + "/a.txt");
    QCOMPARE(r.Shown().last().kind, QString("open-file"));
  }
};

QTEST_MAIN(ListFontsTest)
#include "ListFontsTest.moc"
