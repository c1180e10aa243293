// The gallery window: listing, showing, deleting and folder navigation.
#include "gallery/frmGALMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "gallery/GallerySettings.h"
#include "ui/PopupOwners.h"
#include "gallery/GalleryFolder.h"
#include "gallery/GalleryNames.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/slides/Presentation.h"
#include "preferences/PreferenceChanges.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/WizardPreview.h"

namespace qv {

namespace {

// The list's items sort by text without case; folder texts begin with a blank, so folders come
// first.
class GalleryItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : text(0) < other.text(0);
  }
};

constexpr int kKeyRole = Qt::UserRole;
// The name of the file a workbook item was listed from: its list text loses every ".xls" in
// the name, so the text alone may not lead back to the file.
constexpr int kFileRole = Qt::UserRole + 1;

// The list's one column as wide as its widest name, at least the list's width: a narrow list
// (the slide pane open beside it) scrolls across rather than cutting names.
void FitNameColumn(QTreeWidget* list) {
  list->resizeColumnToContents(0);
  list->setColumnWidth(0, std::max(list->viewport()->width(), list->columnWidth(0)));
}

// The file `name` in the folder shown (found without case), when it is a file directly inside
// it; empty otherwise.
QString ItemPath(const QString& shownFolder, const QString& name) {
  if (name.isEmpty() || shownFolder.trimmed().isEmpty()) return {};
  const QString folder = fs::ResolvePath(shownFolder);
  const QString path =
      gallery::PathInsideFolder(folder, QFileInfo(fs::ResolvePath(folder + QLatin1Char('/') + name)).fileName());
  const QFileInfo info(path);
  return !path.isEmpty() && (info.isFile() || info.isSymLink()) ? path : QString();
}

// The folder as one absolute path, for telling whether two names are the same folder.
QString FolderKey(const QString& folder) {
  const QFileInfo info(fs::ResolvePath(folder));
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString KeyOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

// The file a workbook item stands for.
QString FileOf(const QTreeWidgetItem* item) {
  const QString file = item->data(0, kFileRole).toString();
  return file.isEmpty() ? gallery::ItemFileName(item->text(0)) : file;
}

QToolButton* GalleryButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setAutoRaise(true);
  return b;
}

// The window's caption in the interface language; a presentation shown follows it after " - ".
QString GalleryCaption() { return GetStringOr(QStringLiteral("GALLERY CAPTION"), QStringLiteral("Gallery")); }

}  // namespace

frmGALMain::frmGALMain(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGALMain"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(TwipsToPx(9480), TwipsToPx(6825));

  frameTop = new QFrame(this);
  frameTop->setObjectName(QStringLiteral("frameTop"));
  txtPresFolder = new QLineEdit(frameTop);
  txtPresFolder->setObjectName(QStringLiteral("txtPresFolder"));
  txtPresFolder->setReadOnly(true);
  picGallButtons = new QWidget(frameTop);
  picGallButtons->setObjectName(QStringLiteral("picGallButtons"));
  cmdBrowse = new QToolButton(picGallButtons);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setText(QStringLiteral("..."));
  cmdBrowse->setGeometry(TwipsToPx(45), 0, TwipsToPx(345), TwipsToPx(345));
  cmdBrowseUp = GalleryButton(picGallButtons, QStringLiteral("cmdBrowseUp"), QStyle::SP_FileDialogToParent);
  cmdDelete = GalleryButton(picGallButtons, QStringLiteral("cmdDelete"), QStyle::SP_TrashIcon);
  cmdCopyToPPT[0] = GalleryButton(picGallButtons, QStringLiteral("cmdCopyToPPT0"), QStyle::SP_ArrowForward);
  cmdCopyToPPT[1] = GalleryButton(picGallButtons, QStringLiteral("cmdCopyToPPT1"), QStyle::SP_DialogCloseButton);
  {
    int left = 45 + 345 + 120;
    for (QToolButton* b : {cmdBrowseUp, cmdDelete, cmdCopyToPPT[0], cmdCopyToPPT[1]}) {
      b->setGeometry(TwipsToPx(left), 0, TwipsToPx(345), TwipsToPx(345));
      left += 345 + (b == cmdDelete ? 120 : 60);
    }
  }

  FrameSplitter = new QFrame(this);
  FrameSplitter->setObjectName(QStringLiteral("FrameSplitter"));
  SSSplitter1 = new QSplitter(Qt::Horizontal, FrameSplitter);
  SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
  picPresentationList = new QWidget;
  picPresentationList->setObjectName(QStringLiteral("picPresentationList"));
  SSPanelPresentations = new QLabel(picPresentationList);
  SSPanelPresentations->setObjectName(QStringLiteral("SSPanelPresentations"));
  SSPanelPresentations->setFrameShape(QFrame::Panel);
  SSPanelPresentations->setFrameShadow(QFrame::Raised);
  lstPresentations = new QTreeWidget(picPresentationList);
  lstPresentations->setObjectName(QStringLiteral("lstPresentations"));
  // The workbook pane: maximised, it offers printing as the spreadsheet's toolbars did.
  excelPane_ = new ui::WizardPreview(nullptr, QStringLiteral("excelPane"), QStringLiteral("PicExcel"));
  PicExcel = excelPane_->View();
  PicExcel->SetEditable(false);
  PicExcel->SetFormulaBarVisible(false);
  PicExcel->SetStatusBarVisible(true);
  PicExcel->SetZoomCaption(GetString(QStringLiteral("SHEET ZOOM")));
  SSSplitter1->addWidget(picPresentationList);
  SSSplitter1->addWidget(excelPane_);
  SSSplitter1->setStretchFactor(1, 3);
  SSSplitter1->setSizes({TwipsToPx(2800), TwipsToPx(6000)});

  SplitterFrame = new QFrame(this);
  SplitterFrame->setObjectName(QStringLiteral("SplitterFrame"));
  SplitterFrame->setFrameShape(QFrame::VLine);
  SplitterFrame->setCursor(Qt::SplitHCursor);
  framePPT = new QFrame(this);
  framePPT->setObjectName(QStringLiteral("framePPT"));
  PicPPT = new QListWidget(framePPT);
  PicPPT->setObjectName(QStringLiteral("PicPPT"));
  PicPPT->setViewMode(QListView::IconMode);
  PicPPT->setFlow(QListView::TopToBottom);
  PicPPT->setWrapping(false);
  PicPPT->setIconSize(QSize(192, 144));
  PicPPT->setMovement(QListView::Static);
  SplitterFrame->hide();
  framePPT->hide();

  lstPresentations->installEventFilter(this);
  picPresentationList->installEventFilter(this);
  SplitterFrame->installEventFilter(this);
  lstPresentations->viewport()->installEventFilter(this);
  connect(lstPresentations, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { CurrentItemChanged(current); });
  connect(lstPresentations, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (item == shownOnPress_) {
      shownOnPress_ = nullptr;
      return;
    }
    lstPresentations_ItemClick(item);
  });
  connect(lstPresentations, &QTreeWidget::itemDoubleClicked, this, [this] { lstPresentations_DblClick(); });
  connect(cmdDelete, &QToolButton::clicked, this, &frmGALMain::cmdDelete_Click);
  connect(cmdBrowse, &QToolButton::clicked, this, &frmGALMain::cmdBrowse_Click);
  connect(cmdBrowseUp, &QToolButton::clicked, this, &frmGALMain::cmdBrowseUp_Click);
  connect(cmdCopyToPPT[0], &QToolButton::clicked, this, [this] { cmdCopyToPPT_Click(0); });
  connect(cmdCopyToPPT[1], &QToolButton::clicked, this, [this] { cmdCopyToPPT_Click(1); });
  connect(SSSplitter1, &QSplitter::splitterMoved, this, [this] { PicExcel->update(); });

  // Load.
  {
    Hourglass wait;
    FallBackFromMissingFolder();
    InitGalleryWindow();
    GetPresentationsFromGallery();
  }
  // An empty list alone would not say that the folder is gone.
  if (!fs::DirExists(sShownFolder))
    gallery::TellGalleryFolderMissing(QStringLiteral("GALLERY FOLDER MISSING"), sShownFolder,
                                      QStringLiteral("Form_Load"));
  cmdDelete->setEnabled(false);
  cmdCopyToPPT[0]->setEnabled(false);
  cmdCopyToPPT[1]->setEnabled(false);
  ArrangeGalleryControls();
}

frmGALMain::~frmGALMain() { CloseWindow(); }

void frmGALMain::ShowModal(QWidget* parent) {
  frmGALMain window(parent);
  responder::Exec(QStringLiteral("frmGALMain"), &window);
  window.CloseWindow();
}

void frmGALMain::FallBackFromMissingFolder() {
  const QString folder = PrefsRef().sGalleryCustomFolder;
  if (!folder.trimmed().isEmpty() && fs::DirExists(folder)) return;
  const QString fallBack = gallery::DefaultGalleryFolder();
  if (fs::DirExists(fallBack)) prefs::SetGalleryFolder(fallBack);
}

void frmGALMain::InitGalleryWindow() {
  AppState& a = App();
  PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("GALL");
  QFont captionFont = SSPanelPresentations->font();
  if (!PrefsRef().sFontName.isEmpty()) captionFont.setFamily(PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) captionFont.setPointSize(PrefsRef().iFontSize);
  ApplyFontStyle(captionFont, PrefsRef().iFontStyle);
  SSPanelPresentations->setFont(captionFont);
  SSPanelPresentations->setText(SetCaption(QStringLiteral("Present")));
  const QString icon = a.sAppPath + QLatin1Char('/') + GallerySettingsRef().sCommonGraphicsFolder + QLatin1Char('/') +
                       GallerySettingsRef().sAppIcon;
  if (fs::FileExists(icon))
    setWindowIcon(QIcon(fs::ResolvePath(icon)));
  else if (parentWidget())
    setWindowIcon(parentWidget()->window()->windowIcon());
  setWindowTitle(GalleryCaption());
  sShownFolder = PrefsRef().sGalleryCustomFolder;
  txtPresFolder->setText(sShownFolder);
  QFont listFont = lstPresentations->font();
  if (!GallerySettingsRef().sDefaultFont.isEmpty()) listFont.setFamily(GallerySettingsRef().sDefaultFont);
  if (GallerySettingsRef().iDefaultFontSize > 0) listFont.setPointSize(GallerySettingsRef().iDefaultFontSize);
  lstPresentations->setFont(listFont);
  lstPresentations->setAccessibleName(SSPanelPresentations->text());
  // The folder box apart from the list of the presentations in it.
  txtPresFolder->setAccessibleName(GetStringOr(QStringLiteral("GALLERY FOLDER NAME"), QStringLiteral("Presentations folder")));
  PicPPT->setAccessibleName(GetStringOr(QStringLiteral("GALLERY SLIDES"), QStringLiteral("Slides")));
  SetToolTipParam();
  StartExcel(true);
}

void frmGALMain::GetPresentationsFromGallery() {
  Hourglass wait;
  const QScopedValueRollback placing(placingCurrent_, true);
  shownOnPress_ = nullptr;
  lstPresentations->setUpdatesEnabled(false);
  lstPresentations->setSortingEnabled(false);
  lstPresentations->clear();
  lstPresentations->setColumnCount(1);
  lstPresentations->setHeaderLabels(
      {GetStringOr(QStringLiteral("GALLERY AVAILABLE"), QStringLiteral("Available Presentations"))});
  lstPresentations->setHeaderHidden(true);
  lstPresentations->setRootIsDecorated(false);
  lstPresentations->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstPresentations->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QString folder = sShownFolder;
  QDir dir(fs::ResolvePath(folder));
  // A missing or unreadable folder lists nothing.
  if (!folder.trimmed().isEmpty() && dir.exists()) {
    for (const QString& sub :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
      const QString key = QStringLiteral("F") + sub;
      if (!lstPresentations->findItems(QLatin1Char(' ') + sub, Qt::MatchExactly).isEmpty()) continue;
      auto* item = new GalleryItem(lstPresentations, {QLatin1Char(' ') + sub});
      item->setData(0, kKeyRole, key);
      item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) AddFile(name);
  }
  lstPresentations->setSortingEnabled(true);
  lstPresentations->sortItems(0, Qt::AscendingOrder);
  FitNameColumn(lstPresentations);
  lstPresentations->setUpdatesEnabled(true);
  // Up leads nowhere from the gallery folder itself.
  cmdBrowseUp->setEnabled(!folder.trimmed().isEmpty() &&
                          FolderKey(folder) != FolderKey(PrefsRef().sGalleryCustomFolder));
}

int frmGALMain::AddFile(const QString& name) {
  const auto text = gallery::ListTextOfFile(name);
  if (!text) return 0;
  const QString key = QStringLiteral("X") + *text;
  // A key already listed is not added again: the first file of that name wins.
  for (int i = 0; i < lstPresentations->topLevelItemCount(); ++i)
    if (KeyOf(lstPresentations->topLevelItem(i)) == key) return 0;
  auto* item = new GalleryItem(lstPresentations, {*text});
  item->setData(0, kKeyRole, key);
  item->setData(0, kFileRole, name);
  item->setToolTip(0, *text);
  item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
  return lstPresentations->indexOfTopLevelItem(item) + 1;
}

QString frmGALMain::GetPresentationType(const QString& name) const { return gallery::GetPresentationType(name); }

void frmGALMain::lstPresentations_ItemClick(QTreeWidgetItem* item) {
  cmdDelete->setEnabled(false);
  if (!item || KeyOf(item).startsWith(QLatin1Char('F'))) return;
  const Qt::WindowStates state = windowState();
  {
    Hourglass wait;
    iShownIndex = lstPresentations->indexOfTopLevelItem(item) + 1;
    ShowCurrentPresentation(FileOf(item));
  }
  cmdDelete->setEnabled(true);
  cmdCopyToPPT[0]->setEnabled(true);
  setWindowState(state);
  lstPresentations->setFocus();
}

void frmGALMain::ShowCurrentPresentation(const QString& name) {
  if (lstPresentations->topLevelItemCount() == 0) return;
  if (QTreeWidgetItem* item = lstPresentations->topLevelItem(iShownIndex - 1)) {
    // Already current (the user moved to it), it keeps the selection the user is making with
    // Shift or Ctrl; it is selected all the same.
    const QScopedValueRollback placing(placingCurrent_, true);
    if (lstPresentations->currentItem() != item)
      lstPresentations->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    else
      item->setSelected(true);
  }
  sShownPresentation = name;
  setWindowTitle(GalleryCaption() + QStringLiteral(" - ") + name);
  // With an empty name the workbook shown is closed and the workbook pane stays empty.
  if (name.isEmpty()) {
    PicExcel->hide();
    CloseShownWorkbook();
    return;
  }
  const QString path = ItemPath(sShownFolder, name);
  PicExcel->hide();
  if (!CloseShownWorkbook()) return;
  // An item whose file went away since the listing shows nothing, rather than leaving the item
  // shown before in the pane (and on the next slide) under this one's name.
  if (path.isEmpty()) {
    PicExcel->show();
    ShowMessage(QStringLiteral("GALLERY ITEM MISSING"), msg::kOK, msg::kExclamation);
    return;
  }
  // Shown before the workbook goes in: sheet tabs added to a hidden pane get no room.
  PicExcel->show();
  ShowXLS(path);
}

void frmGALMain::ShowXLS(const QString& path) {
  ExcelInstance& x = Excel();
  if (!x.oExcelApp) StartExcel(true);
  const qv::Result<sheet::Workbook*> opened = x.oExcelApp->Open(path);
  sheet::Workbook* wb = opened.value();
  x.vExcelWorkbook = wb;
  if (!opened.ok()) {
    // A damaged item is said so rather than left as an empty pane.
    PicExcel->SetWorkbook(nullptr);
    ReportFailure({opened.error(), QStringLiteral("ShowXLS"), QStringLiteral("GALLERY ITEM DAMAGED"),
                   msg::kExclamation, opened.error().description});
    return;
  }
  wb->SetModified(false);
  PicExcel->SetWorkbook(wb);
  PicExcel->SetCurrentSheet(0);
}

bool frmGALMain::CloseShownWorkbook() {
  ExcelInstance& x = Excel();
  if (!x.oExcelApp || x.oExcelApp->Count() == 0) return true;
  sheet::Workbook* wb = x.oExcelApp->ActiveWorkbook();
  PicExcel->SetWorkbook(nullptr);
  // Items are shown read-only: only a workbook changed here would be written back.
  if (const qv::Error e = x.oExcelApp->Close(wb, wb && wb->Modified()); !e.ok()) {
    ReportFailure({e, QStringLiteral("CloseShownWorkbook"), QStringLiteral("GALLERY ITEM NOT CLOSED"),
                   msg::kExclamation, e.description});
    PicExcel->SetWorkbook(wb);
    return false;
  }
  if (x.vExcelWorkbook == wb) x.vExcelWorkbook = nullptr;
  return true;
}

void frmGALMain::cmdDelete_Click() {
  QStringList texts;
  for (QTreeWidgetItem* item : lstPresentations->selectedItems()) texts << item->text(0);
  if (!texts.join(QString()).trimmed().isEmpty()) {
    if (ShowMessage(QStringLiteral("315"), msg::kYesNo, msg::kQuestion) != msg::kYes) return;
    if (!CloseShownWorkbook()) return;
    lstPresentations->hide();
    QStringList kept, reasons;
    for (const QString& text : texts) {
      for (int i = 0; i < lstPresentations->topLevelItemCount(); ++i)
        if (lstPresentations->topLevelItem(i)->text(0) == text) {
          if (const Error e = DeleteGalleryItem(lstPresentations->topLevelItem(i)); !e.ok()) {
            kept << text;
            reasons << e.description;
          }
          break;
        }
    }
    // An item whose file stays is still listed; the user is told in one box, with the reason for
    // each, which is recorded and logged with it.
    if (!kept.isEmpty()) {
      lstPresentations->show();
      const QString why = reasons.join(QLatin1Char('\n'));
      ReportFailure({Error(kErrPathFileAccess, why, QStringLiteral("DeleteGalleryItem")),
                     QStringLiteral("DeleteGalleryItem"), QStringLiteral("GALLERY DELETE FAILED"), msg::kExclamation,
                     why});
    }
  }
  lstPresentations->show();
  lstPresentations->setFocus();
  iItemCount = lstPresentations->topLevelItemCount();
  if (iItemCount != 0) {
    iShownIndex = 1;
    ShowCurrentPresentation(QString());
  } else {
    setWindowTitle(GalleryCaption());
  }
  cmdDelete->setEnabled(false);
  cmdCopyToPPT[0]->setEnabled(false);
}

Error frmGALMain::DeleteGalleryItem(QTreeWidgetItem* item) {
  if (!item) return {};
  // A folder item never goes; a workbook's file goes only when it lies in the gallery folder.
  if (KeyOf(item).startsWith(QLatin1Char('F'))) return {};
  QString path = ItemPath(sShownFolder, FileOf(item));
  if (path.isEmpty()) path = ItemPath(sShownFolder, item->text(0) + QStringLiteral(".xls"));
  if (path.isEmpty())
    return Error(kErrPathFileAccess,
                 QStringLiteral("%1 is no longer a file in %2").arg(FileOf(item), sShownFolder),
                 QStringLiteral("DeleteGalleryItem"));
  QFile file(path);
  if (!file.remove())
    return Error(kErrPathFileAccess, QStringLiteral("%1 could not be deleted: %2").arg(path, file.errorString()),
                 QStringLiteral("DeleteGalleryItem"));
  delete item;
  return {};
}

void frmGALMain::CurrentItemChanged(QTreeWidgetItem* current) {
  if (placingCurrent_ || !current) return;
  lstPresentations_ItemClick(current);
  shownOnPress_ = pressing_ ? current : nullptr;
}

void frmGALMain::lstPresentations_DblClick() {
  QTreeWidgetItem* item = lstPresentations->currentItem();
  if (!item || !KeyOf(item).startsWith(QLatin1Char('F'))) return;
  QString folder = sShownFolder;
  const QString sub = item->text(0).trimmed();
  folder = folder.endsWith(QLatin1Char('/')) ? folder + sub : folder + QLatin1Char('/') + sub;
  if (!fs::DirExists(folder)) return;
  // The item shown belongs to the folder left behind.
  ForgetShownItem();
  // On purpose the sub-folder is only listed, never made the gallery folder: the wizards save
  // into the gallery folder, and looking into a sub-folder must not move where they save (only
  // "..." chooses another gallery folder).
  ShowFolder(folder);
}

void frmGALMain::cmdBrowse_Click() {
  const QString folder = gallery::ChooseGalleryFolder(this);
  if (folder.isEmpty()) return;
  ShowFolder(folder);
}

void frmGALMain::cmdBrowseUp_Click() {
  ForgetShownItem();
  // On purpose never above the gallery folder: Delete removes the files of the folder listed,
  // and what lies outside the gallery (the user's other files) is not the gallery's to list or
  // delete. "..." reaches any other folder, and makes it the gallery folder.
  const QString folder = fs::ResolvePath(sShownFolder);
  if (FolderKey(folder) == FolderKey(PrefsRef().sGalleryCustomFolder)) return;
  QDir dir(folder);
  if (!dir.exists() || dir.isRoot() || !dir.cdUp()) return;
  ShowFolder(dir.absolutePath());
}

void frmGALMain::ShowFolder(const QString& folder) {
  sShownFolder = folder;
  txtPresFolder->setText(folder);
  GetPresentationsFromGallery();
}

void frmGALMain::ForgetShownItem() {
  CloseShownWorkbook();
  // The pane stays in its place, empty: hidden, the splitter would give its room to the list.
  PicExcel->SetWorkbook(nullptr);
  PicExcel->show();
  sShownPresentation.clear();
  setWindowTitle(GalleryCaption());
  cmdDelete->setEnabled(false);
  cmdCopyToPPT[0]->setEnabled(false);
}

bool frmGALMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstPresentations && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      cmdDelete_Click();
      return true;
    }
    // Return opens a folder as a double click does.
    QTreeWidgetItem* current = lstPresentations->currentItem();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current && KeyOf(current).startsWith(QLatin1Char('F'))) {
      lstPresentations_DblClick();
      return true;
    }
  }
  if (watched == lstPresentations->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      pressing_ = true;
      shownOnPress_ = nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      pressing_ = false;
    }
  }
  if (watched == picPresentationList && event->type() == QEvent::Resize) {
    const int w = PxToTwips(picPresentationList->width()), h = PxToTwips(picPresentationList->height());
    SSPanelPresentations->setGeometry(TwipsToPx(10), 0, TwipsToPx(std::max(0, w - 60)), TwipsToPx(345));
    lstPresentations->setGeometry(0, TwipsToPx(360), TwipsToPx(std::max(0, w - 30)),
                                  TwipsToPx(std::max(0, h - 360 - 90)));
    FitNameColumn(lstPresentations);
  }
  const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                     event->type() == QEvent::MouseButtonRelease;
  if (watched == SplitterFrame && mouse) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
      iSplitterStart = SplitterFrame->x();
      return true;
    }
    if (event->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
      const int left = SplitterFrame->x() + int(me->position().x());
      if (left >= TwipsToPx(500) && left <= width() - TwipsToPx(1000)) SplitterFrame->move(left, SplitterFrame->y());
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
      const int moved = SplitterFrame->x() - iSplitterStart;
      if (moved != 0) {
        const int right = framePPT->x() + framePPT->width();
        framePPT->setGeometry(SplitterFrame->x() + SplitterFrame->width(), framePPT->y(),
                              right - SplitterFrame->x() - SplitterFrame->width(), framePPT->height());
        PicPPT->setGeometry(TwipsToPx(30), TwipsToPx(150), std::max(0, framePPT->width() - TwipsToPx(60)),
                            std::max(0, framePPT->height() - TwipsToPx(180)));
        FrameSplitter->resize(SplitterFrame->x() - FrameSplitter->x(), FrameSplitter->height());
        SSSplitter1->setGeometry(0, TwipsToPx(180), std::max(0, FrameSplitter->width() - TwipsToPx(60)),
                                 std::max(0, FrameSplitter->height() - TwipsToPx(180 + 175)));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmGALMain::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ArrangeGalleryControls();
}

void frmGALMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("GALL");
  }
  if (event->type() == QEvent::WindowStateChange) excelPane_->ShowToolbars(isMaximized());
  QDialog::changeEvent(event);
}

// The layout in twips: the top bar across the window, the gallery panes below it taking the
// whole width, or half of it while the slide pane is open beside them.
void frmGALMain::ArrangeGalleryControls() {
  const int w = PxToTwips(width()), h = PxToTwips(height());
  const int topWidth = std::max(0, w - 80);
  frameTop->setGeometry(0, 0, TwipsToPx(topWidth), TwipsToPx(675 - 90));
  const int buttonsWidth = 2490;
  const int folderWidth = std::max(300, topWidth - buttonsWidth - 260);
  txtPresFolder->setGeometry(TwipsToPx(45), TwipsToPx(120), TwipsToPx(folderWidth), TwipsToPx(345));
  picGallButtons->setGeometry(TwipsToPx(45 + folderWidth + 30), TwipsToPx(125), TwipsToPx(buttonsWidth),
                              TwipsToPx(375));
  const int splitterTop = 480;
  const int splitterHeight = std::max(0, h - splitterTop - 175);
  int splitterWidth = topWidth;
  if (bPPTOpen) {
    splitterWidth = topWidth / 2;
    SplitterFrame->show();
    framePPT->show();
    const int barLeft = splitterWidth + 15;
    SplitterFrame->setGeometry(TwipsToPx(barLeft), TwipsToPx(splitterTop), TwipsToPx(105), TwipsToPx(splitterHeight));
    const int pptLeft = barLeft + 105 + 15;
    const int pptWidth = std::max(0, topWidth / 2 - (105 + 15));
    framePPT->setGeometry(TwipsToPx(pptLeft), TwipsToPx(splitterTop), TwipsToPx(pptWidth), TwipsToPx(splitterHeight));
    PicPPT->setGeometry(TwipsToPx(30), TwipsToPx(150), TwipsToPx(std::max(0, pptWidth - 60)),
                        TwipsToPx(std::max(0, splitterHeight - 180)));
  } else {
    SplitterFrame->hide();
    framePPT->hide();
  }
  FrameSplitter->setGeometry(0, TwipsToPx(splitterTop), TwipsToPx(splitterWidth), TwipsToPx(splitterHeight));
  SSSplitter1->setGeometry(0, TwipsToPx(180), TwipsToPx(std::max(0, splitterWidth - 60)),
                           TwipsToPx(std::max(0, splitterHeight - 180 - 200)));
  excelPane_->ShowToolbars(isMaximized());
  SetToolTipParam();
}

void frmGALMain::SetToolTipParam() {
  oToolTip.reset();
  const QList<DialogTip> tips = {{cmdBrowse, SetCaption(QStringLiteral("BROWSE"))},
                                 {cmdDelete, SetCaption(QStringLiteral("GALLERY DELETE"))},
                                 {cmdCopyToPPT[0], SetCaption(QStringLiteral("GALLERY Copy To PPT"))},
                                 {cmdCopyToPPT[1], SetCaption(QStringLiteral("GALLERY CLOSE PPT"))},
                                 {cmdBrowseUp, SetCaption(QStringLiteral("Up One Level"))}};
  // Picture buttons are named by their tips; the plain tips serve until the tip library takes over.
  for (const DialogTip& t : tips) {
    t.control->setAccessibleName(QString(t.text).remove(QLatin1Char('&')));
    t.control->setToolTip(t.text);
  }
  oToolTip = AttachDialogTips(this, tips);
}

void frmGALMain::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    event->ignore();
    return;
  }
  CloseWindow();
  QDialog::closeEvent(event);
}

void frmGALMain::reject() {
  if (!MayClose()) return;
  CloseWindow();
  QDialog::reject();
}

// The slide pane ends first, saving its presentation; a save that fails, or slides the user
// would rather not lose, keep the window open.
bool frmGALMain::MayClose() {
  if (closed_ || !bPPTOpen) return true;
  if (!QuitPPT(true)) return false;
  bPPTOpen = false;
  return true;
}

// Closing ends the slide pane (saving its presentation) and the spreadsheet host; it is never refused.
void frmGALMain::CloseWindow() {
  if (closed_) return;
  closed_ = true;
  Hourglass wait;
  PicExcel->SetWorkbook(nullptr);
  CloseShownWorkbook();
  CloseExcel();
  if (bPPTOpen) QuitPPT(false);
  bPPTOpen = false;
}

}  // namespace qv
