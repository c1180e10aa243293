// The gallery window's slide pane: the picker at the first copy, one picture slide appended
// per copy, and the presentation saved when the pane closes.
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "gallery/frmGALMain.h"
#include "gallery/frmGalPPT.h"
#include "platform/slides/Presentation.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/SaveFileNames.h"
#include "ui/WizardPreview.h"

namespace qv {

void frmGALMain::cmdCopyToPPT_Click(int index) {
  if (index == 0) {
    const ExcelInstance& x = Excel();
    if (!x.oExcelApp || x.oExcelApp->Count() == 0) return;
    if (!bPPTOpen) {
      const int listWidth = picPresentationList->width();
      MakeRoomForSlidePane(listWidth);
      bPPTOpen = true;
      ArrangeGalleryControls();
      KeepListWidth(listWidth);
      if (!ShowPPT()) {
        SplitterFrame->hide();
        framePPT->hide();
        bPPTOpen = false;
        ArrangeGalleryControls();
        return;
      }
    }
    CopyPres();
    InsertSlide_PasteClipboard();
    cmdCopyToPPT[1]->setEnabled(true);
    lstPresentations->setFocus();
    return;
  }
  if (!bPPTOpen) return;
  {
    Hourglass wait;
    if (!QuitPPT(true)) return;  // the presentation could not be saved: the pane stays open
    bPPTOpen = false;
    ArrangeGalleryControls();
  }
  cmdCopyToPPT[1]->setEnabled(false);
  lstPresentations->setFocus();
}

// The gallery panes get half the window while the slide pane is open: a window too narrow for
// the list as wide as it is and the workbook pane at its least grows to hold both (as far as the
// screen allows), rather than the list being squeezed to a sliver.
void frmGALMain::MakeRoomForSlidePane(int listWidth) {
  if (isMaximized() || isFullScreen()) return;
  const int gallery = listWidth + SSSplitter1->handleWidth() + excelPane_->minimumSizeHint().width();
  // The window's width whose half, less the margins the layout keeps, holds `gallery`.
  const int needed = 2 * (gallery + TwipsToPx(60 + 15)) + TwipsToPx(80 + 105 + 15) + 4;
  if (width() >= needed) return;
  const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
  const int wide = screenArea.isValid() ? std::min(needed, screenArea.width() - (frameGeometry().width() - width()))
                                        : needed;
  if (wide <= width()) return;
  resize(wide, height());
  // Kept on the screen: grown to the right as far as it can, then moved left.
  if (screenArea.isValid() && frameGeometry().right() > screenArea.right())
    move(std::max(screenArea.left(), x() - (frameGeometry().right() - screenArea.right())), y());
}

// The list keeps the width it had before the gallery panes narrowed, while the workbook pane
// can keep its own least width.
void frmGALMain::KeepListWidth(int listWidth) {
  const int total = SSSplitter1->width() - SSSplitter1->handleWidth();
  const int list = std::min(listWidth, total - excelPane_->minimumSizeHint().width());
  if (list > picPresentationList->width()) SSSplitter1->setSizes({list, total - list});
}

bool frmGALMain::ShowPPT() {
  frmGalPPT::ShowModal(this);
  if (frmGalPPT::CancelPPT()) return false;
  if (frmGalPPT::NewPPT()) {
    oPresentation = slides::Presentation::New();
  } else {
    auto opened = slides::Presentation::Open(frmGalPPT::GetPPTFileName());
    // A presentation that cannot be opened is said so, rather than slides going elsewhere.
    if (!opened.ok()) {
      oPresentation.reset();
      ReportFailure({opened.error(), QStringLiteral("ShowPPT"), QStringLiteral("GALLERY PPT OPEN FAILED"),
                     msg::kExclamation, opened.error().description});
      return false;
    }
    oPresentation = std::move(opened).value();
  }
  ShowSlides();
  return true;
}

void frmGALMain::CopyPres() {
  clipboard_ = {};
  if (sShownPresentation.trimmed().isEmpty()) return;
  const sheet::Workbook* wb = Excel().oExcelApp ? Excel().oExcelApp->ActiveWorkbook() : nullptr;
  if (!wb) return;
  // The picture is cut to what fits the presentation's own slides, whatever their size.
  clipboard_ = gallery::CopyPres(*wb, GetPresentationType(sShownPresentation),
                                 oPresentation ? oPresentation->SlideSize() : gallery::kDefaultSlideSize);
}

void frmGALMain::InsertSlide_PasteClipboard() {
  if (!oPresentation) oPresentation = slides::Presentation::New();
  // An item with nothing to draw adds no slide, and the user is told why.
  if (clipboard_.image.isNull()) {
    ShowMessage(QStringLiteral("GALLERY EMPTY PICTURE"), msg::kOK, msg::kInformation);
    return;
  }
  if (const Error e = oPresentation->AppendPictureSlide(clipboard_.image, clipboard_.naturalSize); !e.ok())
    ReportFailure({e, QStringLiteral("InsertSlide_PasteClipboard"), QStringLiteral("GALLERY SLIDE NOT ADDED"),
                   msg::kExclamation, e.description});
  ShowSlides();
  PicPPT->setCurrentRow(PicPPT->count() - 1);
  clipboard_ = {};
}

// The slide pane lists the presentation's slides with a small picture of each.
void frmGALMain::ShowSlides() {
  PicPPT->clear();
  if (!oPresentation) return;
  const auto slideList = oPresentation->Slides();
  const QSizeF page = oPresentation->SlideSize();
  for (int i = 0; i < slideList.size(); ++i) {
    QImage thumb(PicPPT->iconSize(), QImage::Format_RGB32);
    thumb.fill(Qt::white);
    {
      QPainter p(&thumb);
      const double s = std::min(thumb.width() / page.width(), thumb.height() / page.height());
      for (const slides::SlidePicture& pic : slideList[i].pictures) {
        const QImage img = QImage::fromData(pic.imageData);
        if (!img.isNull())
          p.drawImage(QRectF(pic.box.x() * s, pic.box.y() * s, pic.box.width() * s, pic.box.height() * s), img);
      }
      p.setPen(Qt::gray);
      p.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
    }
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), QString::number(i + 1), PicPPT);
    item->setData(Qt::AccessibleTextRole,
                  GetStringOr(QStringLiteral("GALLERY SLIDE NUMBER"), QStringLiteral("Slide %1")).arg(i + 1));
  }
}

// Saves the presentation when it changed (asking for a name when it has none yet), then ends
// the slide pane. A new presentation left without a name is thrown away only once the user
// says so. False when `mayKeepOpen` and the save failed or the user keeps the slides: the pane
// stays as it was.
bool frmGALMain::QuitPPT(bool mayKeepOpen) {
  if (oPresentation && oPresentation->IsModified() && oPresentation->SlideCount() > 0) {
    QString path = oPresentation->Path();
    if (path.isEmpty())
      path =
          AskSaveFileName(QStringLiteral("frmGALMain.SavePresentation"), this,
                          GetStringOr(QStringLiteral("GALLERY PPT SAVE TITLE"), QStringLiteral("Save the slide presentation")),
                          PrefsRef().sGalleryCustomFolder, QStringLiteral("*.pptx (*.pptx)"), QStringLiteral(".pptx"));
    if (path.isEmpty() && mayKeepOpen &&
        ShowMessage(QStringLiteral("GALLERY PPT DISCARD"), msg::kYesNo, msg::kQuestion) != msg::kYes)
      return false;
    if (!path.isEmpty()) {
      if (const Error e = oPresentation->Save(path); !e.ok()) {
        ReportFailure({e, QStringLiteral("QuitPPT"), QStringLiteral("GALLERY PPT SAVE FAILED"), msg::kExclamation,
                       e.description});
        if (mayKeepOpen) return false;
      }
    }
  }
  oPresentation.reset();
  PicPPT->clear();
  return true;
}

}  // namespace qv
