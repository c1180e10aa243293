// frmGALMain: the presentation gallery. Lists the sub-folders and workbooks of the gallery
// folder, shows the chosen workbook in the workbook pane, deletes items after a question, moves
// through the folders, and copies the shown item (a table's used range, a graph's chart, a
// map's picture) as a picture onto a new slide of a new or existing presentation shown in the
// slide pane.
//
// The window owns the shared spreadsheet host from its load to its close. Items are shown
// read-only, so closing one writes nothing back to the gallery. The window moves through the
// sub-folders of the gallery folder and never above it; the folder shown is the window's own and
// never becomes the gallery folder (only "..." chooses another). Deleting removes only plain
// files directly inside the folder shown. A new presentation is saved when the slide pane
// closes, under a name the user chooses; a save that fails, or slides about to be lost
// unsaved, say so and keep the pane (and the window) open.
#pragma once

#include <QDialog>

#include <memory>

#include "gallery/SlideExport.h"
#include "platform/error/Error.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class clsToolTip;
namespace sheet {
class SheetView;
}
namespace slides {
class Presentation;
}
namespace ui {
class WizardPreview;
}

class frmGALMain : public QDialog {
  Q_OBJECT

 public:
  explicit frmGALMain(QWidget* parent = nullptr);
  ~frmGALMain() override;

  // Shows the gallery modally (responder key "frmGALMain").
  static void ShowModal(QWidget* parent);

  // Listing and showing.
  void GetPresentationsFromGallery();
  int AddFile(const QString& name);
  QString GetPresentationType(const QString& name) const;
  void ShowCurrentPresentation(const QString& name);
  void ShowXLS(const QString& path);
  bool CloseShownWorkbook();
  // Deletes the file of a workbook item and the item; the error when the file stays (a folder
  // item stays without one).
  Error DeleteGalleryItem(QTreeWidgetItem* item);
  // A gallery folder that is gone gives way to the gallery's own "Presentations" folder where
  // that folder is there.
  void FallBackFromMissingFolder();
  void InitGalleryWindow();

  // Events of the list and the buttons.
  void lstPresentations_ItemClick(QTreeWidgetItem* item);
  void lstPresentations_DblClick();
  void cmdDelete_Click();
  void cmdBrowse_Click();
  void cmdBrowseUp_Click();

  // Layout and tips.
  void ArrangeGalleryControls();
  void SetToolTipParam();

  // Slides.
  void cmdCopyToPPT_Click(int index);
  bool ShowPPT();
  void CopyPres();
  void InsertSlide_PasteClipboard();
  bool QuitPPT(bool mayKeepOpen);

  const QString& ShownPresentation() const { return sShownPresentation; }
  const QString& ShownFolder() const { return sShownFolder; }
  bool SlidePaneOpen() const { return bPPTOpen; }
  slides::Presentation* CurrentPresentation() const { return oPresentation.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QFrame* frameTop = nullptr;
  QLineEdit* txtPresFolder = nullptr;
  QWidget* picGallButtons = nullptr;
  QToolButton* cmdBrowse = nullptr;
  QToolButton* cmdBrowseUp = nullptr;
  QToolButton* cmdDelete = nullptr;
  QToolButton* cmdCopyToPPT[2] = {nullptr, nullptr};
  QFrame* FrameSplitter = nullptr;
  QSplitter* SSSplitter1 = nullptr;
  QWidget* picPresentationList = nullptr;
  QLabel* SSPanelPresentations = nullptr;
  QTreeWidget* lstPresentations = nullptr;
  sheet::SheetView* PicExcel = nullptr;
  QFrame* SplitterFrame = nullptr;
  QFrame* framePPT = nullptr;
  QListWidget* PicPPT = nullptr;

  void ShowSlides();
  void CloseWindow();
  // Closes the item shown and turns off the buttons that act on it.
  void ForgetShownItem();
  // The preview follows the current item, whatever made it current (a click, the arrow keys,
  // Home, End, a typed name).
  void CurrentItemChanged(QTreeWidgetItem* current);
  // Lists `folder` (inside the gallery folder) and shows it in the location box.
  void ShowFolder(const QString& folder);
  // Ends the slide pane before the window closes; false when the user keeps it open.
  bool MayClose();
  // Before the slide pane takes half the window: room for the list (`listWidth` wide) and the
  // workbook pane, and the list keeping that width once the panes are laid out.
  void MakeRoomForSlidePane(int listWidth);
  void KeepListWidth(int listWidth);

  int iItemCount = 0;
  int iShownIndex = 0;
  QString sShownPresentation;
  QString sShownFolder;  // the folder listed: the gallery folder or one of its sub-folders
  bool bPPTOpen = false;
  int iSplitterStart = 0;
  bool closed_ = false;
  // While the window itself moves the current item (listing, selecting the item shown), the
  // preview does not follow it.
  bool placingCurrent_ = false;
  // The item a mouse press made current and showed; the click that press ends shows it no more.
  QTreeWidgetItem* shownOnPress_ = nullptr;
  bool pressing_ = false;
  std::unique_ptr<slides::Presentation> oPresentation;
  gallery::ItemPicture clipboard_;
  std::unique_ptr<clsToolTip> oToolTip;
  ui::WizardPreview* excelPane_ = nullptr;  // holds PicExcel
};

}  // namespace qv
