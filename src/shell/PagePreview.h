// The print preview's page view: the pages of a page source one under another on a grey desk,
// with a row of controls for the page (first, previous, a page number, next, last) and the zoom.
// A page is drawn only when it comes into view and dropped again when it is far away, so the
// memory held does not grow with the number of pages.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPageLayout>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/error/Error.h"

class QLabel;
class QSpinBox;
class QToolButton;

namespace qv {
namespace sheet {
class PageSource;
}

class PageCanvas;

class PagePreview : public QWidget {
  Q_OBJECT

 public:
  enum class ZoomMode { FitToWidth, FitInView, Custom };

  explicit PagePreview(QWidget* parent = nullptr);
  ~PagePreview() override;

  // The pages shown; null shows none. The preview lays them out on the default paper.
  void SetSource(std::shared_ptr<sheet::PageSource> source);
  sheet::PageSource* Source() const { return source_.get(); }
  // Lays the pages out again (the content changed) and draws those in view anew.
  void updatePreview();

  int pageCount() const { return pageCount_; }
  int currentPage() const { return current_; }  // from 1; 0 without pages
  void setCurrentPage(int page);
  ZoomMode zoomMode() const { return mode_; }
  void setZoomMode(ZoomMode mode);
  double zoomFactor() const { return zoom_; }  // screen pixels per point
  void zoomIn();
  void zoomOut();
  // The paper the pages are laid out on: the default paper with the source's page setup.
  QPageLayout PageLayout() const { return layout_; }

  // For measuring and tests: pages drawn so far, and those held drawn now.
  int PagesDrawn() const { return drawn_; }
  int PagesHeld() const { return int(held_.size()); }

  QToolButton* FirstButton() const { return first_; }
  QToolButton* PreviousButton() const { return previous_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* LastButton() const { return last_; }
  QSpinBox* PageBox() const { return pageBox_; }
  QToolButton* ZoomInButton() const { return zoomIn_; }
  QToolButton* ZoomOutButton() const { return zoomOut_; }
  QToolButton* FitWidthButton() const { return fitWidth_; }
  QToolButton* FitPageButton() const { return fitPage_; }
  QWidget* Canvas() const;

 signals:
  void currentPageChanged(int page);
  // A page could not be drawn (told once per source): it shows blank.
  void pageFailed(const qv::Error& error);

 private:
  friend class PageCanvas;
  QSize PagePixels() const;                  // one page at the current zoom
  int Gap() const { return 10; }             // between pages and around them
  // The page's picture: held, or drawn now if `mayDraw`. Null for a page not drawn yet, shown
  // blank; `mayDraw` is cleared by a costly step taken (a page drawn, a picture made), and
  // `later` set when a page that could be drawn waits for the next paint.
  const QImage* PageImage(int index, bool& mayDraw, bool& later);
  void DropFarPages();                       // keeps the pages near the view only
  void ApplyZoom(double zoom, ZoomMode mode);  // keeps the page in view
  void FitZoom();
  void UpdateScrollRange();
  void UpdateCurrentFromScroll();
  void UpdateControls();
  void DropHeldPages();
  // Keeps a dropped page's picture for the next page drawn.
  void GiveBack(QImage image);

  std::shared_ptr<sheet::PageSource> source_;
  QPageLayout layout_;
  int pageCount_ = 0;
  int current_ = 0;
  ZoomMode mode_ = ZoomMode::FitToWidth;
  double zoom_ = 1.0;
  int drawn_ = 0;
  bool drawFailed_ = false;
  // Pages held drawn, by index, most recently wanted first.
  std::list<int> recent_;
  struct Held {
    QImage image;
    std::list<int>::iterator at;
  };
  std::unordered_map<int, Held> held_;
  // Pictures made or given back, of the current page size, for the next pages drawn.
  static constexpr size_t kSparePictures = 4;
  std::vector<QImage> spare_;
  PageCanvas* canvas_ = nullptr;
  QToolButton *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* ofPages_ = nullptr;
  QToolButton *zoomIn_ = nullptr, *zoomOut_ = nullptr, *fitWidth_ = nullptr, *fitPage_ = nullptr;
};

}  // namespace qv
