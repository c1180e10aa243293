// frmInformationSheets; see frmInformationSheets.h.
#include "preferences/frmInformationSheets.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Database.h"
#include "core/State.h"
#include "core/Twips.h"
#include "core/ValueFormats.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "preferences/frmInformationSheet.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"

namespace qv {

namespace {

// The one shared window. A QPointer turns null by itself when the window is deleted, for instance
// along with its parent, so Instance never hands out a dangling pointer.
QPointer<frmInformationSheets>& TheWindow() {
  static QPointer<frmInformationSheets> window;
  return window;
}

constexpr int kGidRole = Qt::UserRole;


}  // namespace

// The parent is whichever window is active at the first use; later calls return the same window
// until ShowModal has ended it.
frmInformationSheets& frmInformationSheets::Instance() {
  if (!TheWindow()) TheWindow() = new frmInformationSheets(QApplication::activeWindow());
  return *TheWindow();
}

frmInformationSheets::frmInformationSheets(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInformationSheets"));
  const QString caption = SetCaption(QStringLiteral("INFO SHEETS CAPTION"));
  setWindowTitle(caption.trimmed().isEmpty() ? QStringLiteral("Information Sheets") : caption);
  if (parent) setWindowIcon(parent->windowIcon());
  resize(TwipsToPx(8640), TwipsToPx(6855));

  spliter = new QSplitter(Qt::Horizontal, this);
  spliter->setObjectName(QStringLiteral("spliter"));
  auto* left = new QWidget(spliter);
  auto* strip = new QWidget(left);
  strip->setObjectName(QStringLiteral("SSPanel1"));
  cmdPrintAll = new QToolButton(strip);
  cmdPrintAll->setObjectName(QStringLiteral("cmdPrintAll"));
  cmdPrintAll->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  cmdPrintAll->setIconSize(QSize(32, 32));
  cmdPrintAll->setToolTip(SetCaption(QStringLiteral("INFO SHEETS PRINT ALL")));
  cmdPrintAll->setAccessibleName(cmdPrintAll->toolTip());
  lstSource = new QTreeWidget(left);
  lstSource->setObjectName(QStringLiteral("lstSource"));
  lstSource->setRootIsDecorated(false);
  lstSource->setColumnCount(1);
  // A header has no access key: the "&" of the caption is left out.
  lstSource->setHeaderLabels({SetCaption(QStringLiteral("FAV NAME")).remove(QLatin1Char('&'))});
  lstSource->setAccessibleName(lstSource->headerItem()->text(0));
  lstSource->header()->setSectionsClickable(true);
  lstSource->header()->setSortIndicatorShown(true);
  lstSource->header()->setSortIndicator(0, Qt::AscendingOrder);
  auto* stripLayout = new QVBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  stripLayout->addWidget(cmdPrintAll, 0, Qt::AlignLeft);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(strip);
  leftLayout->addWidget(lstSource);
  InfoSheet = new ctlWord(spliter);
  InfoSheet->setObjectName(QStringLiteral("InfoSheet"));
  InfoSheet->ShowReadonly();
  InfoSheet->setAccessibleName(windowTitle());
  // Width gained by enlarging the window goes to the document, not to the list.
  spliter->setStretchFactor(1, 1);
  spliter->setSizes({TwipsToPx(3870), TwipsToPx(8640 - 3870)});
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  PB_Child = new QProgressBar(StatusBar1);
  PB_Child->setObjectName(QStringLiteral("PB_Child"));
  PB_Child->hide();
  StatusBar1->addWidget(PB_Child, 1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(spliter, 1);
  top->addWidget(StatusBar1);
  setTheFont(this);

  // Both signals are needed: currentItemChanged follows the keyboard, while itemClicked also
  // reloads the document when the row clicked is already the current one.
  connect(lstSource, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lstSource_ItemClick(item); });
  connect(lstSource, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The new current item is null when the list loses its current row.
    if (item) lstSource_ItemClick(item);
  });
  connect(lstSource->header(), &QHeaderView::sectionClicked, this, [this] { lstSource_ColumnClick(); });
  connect(cmdPrintAll, &QToolButton::clicked, this, &frmInformationSheets::PrintAllSheets);
}

frmInformationSheets::~frmInformationSheets() = default;

void frmInformationSheets::BlankSheet() { InfoSheet->ClearContent(); }

// Stores the option before anything is read, since GetInfoSheet and AllSheets query with option_
// later on. Rows are added in the query's order and sorted only by a click on the header.
void frmInformationSheets::SetTheListForThisOption(int option) {
  option_ = option;
  // Keeps clear and setCurrentItem from firing currentItemChanged while the list is being filled;
  // the first document is loaded explicitly at the end instead.
  const QSignalBlocker quiet(lstSource);
  lstSource->clear();
  order_ = Qt::AscendingOrder;
  lstSource->header()->setSortIndicator(0, order_);
  const AppState& a = App();
  if (!a.bDatabaseReady || a.sDatabasePath.trimmed().isEmpty()) return;
  InfoSheet->ClearContent();
  QList<InfoSheetItem> items;
  ReadInfoSheetItems(cnQuorSel(), option, &items);
  // Stays invalid unless the global colour is switched on; the loop tests isValid to decide
  // whether to colour a row.
  QColor global;
  if (PrefsRef().bShowGlobalColor) {
    int r = 0, g = 0, b = 0;
    SplitColor(PrefsRef().lGlobalColor, r, g, b);
    global = QColor(r, g, b);
  }
  for (const InfoSheetItem& element : items) {
    auto* item = new QTreeWidgetItem(lstSource, QStringList{element.label});
    // The identifier travels with the row, because after a sort the row's position no longer
    // matches its place in the query.
    item->setData(0, kGidRole, element.gid);
    // Global elements (identifiers beginning with "-") in the global colour, when that is on.
    if (global.isValid() && element.gid.startsWith(QLatin1Char('-'))) item->setForeground(0, global);
  }
  if (lstSource->topLevelItemCount() > 0) {
    lstSource->setCurrentItem(lstSource->topLevelItem(0));
    // The first item belongs to the top row here, as nothing has sorted the list since it was
    // filled.
    GetInfoSheet(items.first().gid);
  }
}

void frmInformationSheets::GetInfoSheet(const QString& gid) {
  QString info;
  // Returns before the editor is touched, so a failed read keeps the previous document on screen.
  if (!ReadInfoSheet(cnQuorSel(), option_, gid, &info)) return;
  InfoSheet->DOCText(info);
  InfoSheet->ShowReadonly();
}

void frmInformationSheets::lstSource_ItemClick(QTreeWidgetItem* item) {
  if (item) GetInfoSheet(item->data(0, kGidRole).toString());
}

// Flips the order kept in order_: a freshly filled list starts as ascending, so the first click
// sorts descending and the second ascending. The arrow is then set from order_, to keep the two in
// step.
void frmInformationSheets::lstSource_ColumnClick() {
  order_ = order_ == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
  lstSource->sortItems(0, order_);
  lstSource->header()->setSortIndicator(0, order_);
}

int frmInformationSheets::ShowModal() {
  const int result = responder::Exec(QStringLiteral("frmInformationSheets"), this);
  // Closed, the window is gone; the next use makes it afresh.
  deleteLater();
  // Cleared at once, because the QPointer would stay set until the deferred deletion runs and
  // Instance could return the closed window.
  TheWindow() = nullptr;
  return result;
}

// Reads the list again and takes each document from the items themselves, without a query per
// element. Returns an empty string when no database is ready or the list has no rows.
QString frmInformationSheets::AllSheets() {
  QList<InfoSheetItem> items;
  if (!App().bDatabaseReady || lstSource->topLevelItemCount() == 0) return QString();
  // Print-all follows the list's query, whatever order the list shows.
  ReadInfoSheetItems(cnQuorSel(), option_, &items);
  PB_Child->setRange(0, static_cast<int>(items.size()));
  PB_Child->setValue(0);
  PB_Child->show();
  QStringList documents;
  for (int i = 0; i < items.size(); ++i) {
    documents << items[i].info;
    // Counts finished documents: with three items the bar goes 1, 2, 3 and ends full.
    PB_Child->setValue(i + 1);
  }
  PB_Child->hide();
  return CombineDocuments(documents);
}

void frmInformationSheets::PrintAllSheets() {
  QString all;
  {
    // The inner scope ends the hourglass before the sheet opens, so it does not last while the
    // user reads the modal window.
    const Hourglass busy;
    all = AllSheets();
  }
  if (all.isEmpty()) return;
  // Parented to this window rather than the active one, so the sheet opens over the browser, which
  // stays open behind it.
  frmInformationSheet sheet(this);
  sheet.SetInformation(all);
  sheet.ShowModal();
}

}  // namespace qv
