// The data view's captions, its strip of option labels and the layout of its pages, in twips.
// The window sits in the main window's central area, above the status bar, so its own height
// is what the pages share.
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataViewSettings.h"
#include "dataview/frmData.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"

namespace qv {

namespace {

int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
int Tw(int px) { return PxToTwips(px); }

// Sets a geometry in twips; a negative size keeps the size the widget had, as the layout
// asks, and the position still follows.
void Place(QWidget* w, double left, double top, double width, double height) {
  const int wpx = width < 0 ? w->width() : Px(width);
  const int hpx = height < 0 ? w->height() : Px(height);
  w->setGeometry(Px(left), Px(top), wpx, hpx);
}

}  // namespace

void frmData::SetCaptions() {
  static const char* const keys[9] = {"VIEW", "STAT",      "Comm_Source", "Comm_Unit",          "Subpop",
                                      "Sort", "Calculate", "Present",     "FP_LBL_GALL_CAPTION"};
  for (int i = 0; i < 9; ++i) {
    // The caption's access-key mark, where it has one, makes Alt and that letter open the page.
    auto* l = static_cast<ui::TabLabel*>(lblDataOptions[static_cast<size_t>(i)]);
    l->SetCaption(SetCaption(QString::fromLatin1(keys[i])));
    l->adjustSize();
  }
  // The View page's tab shows the View menu's caption: it is heard by what it opens.
  lblDataOptions[0]->setAccessibleName(GetStringOr(QStringLiteral("VIEW TAB NAME"), QStringLiteral("View data")));
  // The grids are named apart from their pages' tabs.
  DataGrid->setAccessibleName(GetStringOr(QStringLiteral("DATA GRID NAME"), QStringLiteral("Data grid")));
  DataStats->setAccessibleName(GetStringOr(QStringLiteral("STAT GRID NAME"), QStringLiteral("Statistics grid")));
  chkFilters->setText(GetString(QStringLiteral("MOST RECENT DATA")));
  chkFilters->adjustSize();
  chkFilters->setToolTip(GetString(QStringLiteral("Filters")));
  cmdFilters->setToolTip(chkFilters->toolTip());
  chkFilters->setAccessibleName(chkFilters->text());
  cmdFilters->setAccessibleName(chkFilters->toolTip());
  ArrangeDataOptions();
}

void frmData::SetCaptionsForOtherFormControls() {
  DataGrid->hide();
  SetDataGridCaptions();
  DataGrid->show();
  SetStatsGridCaptions();
  struct Heads {
    ui::KeyedListView* list;
    QStringList keys;
  };
  const QList<Heads> heads{
      {lstAvailable[0], {"Comm_Indicator", "Comm_Unit", "Subpop", "Sources_Available"}},
      {lstSelected[0], {"Comm_Indicator", "Comm_Unit", "Subpop", "Sources_Selected"}},
      {lstAvailable[1], {"Comm_Indicator", "Units_Available"}},
      {lstSelected[1], {"Comm_Indicator", "Units_Selected"}},
      {lstAvailable[2], {"Comm_Indicator", "Subpop_Available"}},
      {lstSelected[2], {"Comm_Indicator", "Subpop_Selected"}},
      {lstAvailable[3], {"Available"}},
      {lstSelected[3], {"Selected"}},
  };
  for (const Heads& h : heads) {
    for (int c = 0; c < h.keys.size() && c < h.list->Items().ColumnCount(); ++c)
      h.list->Items().SetColumnText(c + 1, SetCaption(h.keys[c]));
    // Named by the heading that tells the available list from the selected one (the last).
    const int named = qMin(int(h.keys.size()), h.list->Items().ColumnCount());
    h.list->setAccessibleName(named > 0 ? h.list->Items().ColumnText(named) : QString());
  }
  lstCalculate->setAccessibleName(GetStringOr(QStringLiteral("CALC KIND LIST"), QStringLiteral("Calculation kinds")));
}

void frmData::ArrangeDataOptions() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenPx = screen ? screen->geometry().width() : 1024;
  const int gap = screenPx <= 640 ? 200 : 300;
  // The tabs, then the "most recent data" box with its button, run in rows across the strip,
  // each as large as its caption in its font: one that would pass the strip's right edge starts
  // the next row (a large font), and the strip grows to hold every row, so no caption is cut.
  const int right = Tw(picTop->width()) - 60;
  for (QFrame* f : Line1) f->hide();
  chkFilters->adjustSize();
  const QFontMetrics buttonText(cmdFilters->font());
  const int buttonW = std::max(360, Tw(buttonText.horizontalAdvance(cmdFilters->text()) + 12));
  const int buttonH = std::max(390, Tw(buttonText.height() + 8));
  int rowH = std::max(225, Tw(chkFilters->height()));
  std::array<bool, 9> shown{};
  for (int i = 0; i < 9; ++i) {
    QLabel* l = lblDataOptions[static_cast<size_t>(i)];
    l->hide();
    const PairRow& entry = DataViewSettingsRef().sDataTabs[static_cast<size_t>(i)];
    if (entry[0].trimmed().toUpper() != QLatin1String("TRUE")) continue;
    shown[static_cast<size_t>(i)] = true;
    l->adjustSize();
    rowH = std::max(rowH, Tw(l->height()));
  }
  // A row's separators and button run 30 twips above its captions and at least as far below.
  const int lineH = std::max({400, rowH + 90, buttonH + 10});
  int x = gap, top = 30;
  QFrame* lastLine = nullptr;
  const auto startRowIfFull = [&](int width) {
    if (x > gap && x + width > right) {
      // The separator that closed the full row goes with it.
      if (lastLine) lastLine->hide();
      lastLine = nullptr;
      x = gap;
      top += lineH + 30;
    }
  };
  for (int i = 0; i < 9; ++i) {
    if (!shown[static_cast<size_t>(i)]) continue;
    QLabel* l = lblDataOptions[static_cast<size_t>(i)];
    startRowIfFull(Tw(l->width()));
    l->move(Px(x), Px(top + 30));
    l->show();
    x += Tw(l->width()) + gap;
    lastLine = nullptr;
    if (i < 8) {
      QFrame* f = Line1[static_cast<size_t>(i)];
      f->setGeometry(Px(x), Px(top), 2, Px(lineH));
      f->show();
      lastLine = f;
      x += Tw(f->width()) + gap;
    }
  }
  // No separator after the last tab shown: the box follows it.
  if (lastLine) lastLine->hide();
  lastLine = nullptr;
  startRowIfFull(Tw(chkFilters->width()) + 60 + buttonW);
  chkFilters->move(Px(x), Px(top + 30));
  cmdFilters->setGeometry(chkFilters->x() + chkFilters->width() + Px(60), Px(top), Px(buttonW), Px(buttonH));
  const int stripH = std::max(465, top + lineH + 35);
  if (picTop->height() != Px(stripH)) {
    picTop->resize(picTop->width(), Px(stripH));
    LayoutPages();
  }
}

void frmData::Form_Resize() {
  Place(picTop, -30, -30, Tw(width()), -1);
  LayoutPages();
  ArrangeDataOptions();
}

void frmData::LayoutPages() {
  const int windowW = Tw(width()), windowH = Tw(height());
  // The pages start below the strip of tabs, however many rows it holds.
  const int top = Tw(picTop->height()) + 10;
  for (int i = 0; i < 8; ++i) {
    QWidget* page = PicDataOptions[static_cast<size_t>(i)];
    const int pageH = windowH - top - 100;
    const int pageW = (i == 0 || i == 2 || i == 4) ? windowW - 60 : windowW - 10;
    Place(page, 10, top, pageW, pageH);
    const int w = Tw(page->width()), h = Tw(page->height());
    switch (i) {
      case 0: Place(DataGrid, -10, -10, w - 70, h - 120); break;
      case 1: Place(DataStats, 0, 0, w - 120, h - 120); break;
      case 2:
      case 3:
      case 4:
      case 5: Place(SSSplitterAvl[static_cast<size_t>(i - 2)], 0, 0, w - 90, h - 150); break;
      case 6:
        Place(lstCalculate, 0, 0, w - 60, h - 60);
        if (lstCalculate->Items().ColumnCount() > 0)
          lstCalculate->Items().SetColumnWidth(lstCalculate->Items().ColumnCount(), Tw(lstCalculate->width()));
        break;
      default: break;
    }
  }
  ArrangePresentationOptions();
}

void frmData::SizeOptionListColumns(int pair, ui::KeyedListView* list) {
  static const int divisor[4] = {4, 2, 2, 1};
  static const int less[4] = {10, 0, 0, 10};
  if (pair < 0 || pair > 3 || !list) return;
  ui::KeyedListModel& items = list->Items();
  // The width inside the list's frame: columns that add up to the frame's outer width would
  // always show a horizontal scroll bar.
  const int width = Tw(list->contentsRect().width()) / divisor[pair] - less[pair];
  if (width <= 0) return;
  for (int c = 1; c <= items.ColumnCount(); ++c)
    if (items.ColumnWidth(c) != width) items.SetColumnWidth(c, width);
}

void frmData::ArrangePresentationOptions() {
  QWidget* page = PicDataOptions[7];
  const int gap = 1200;
  const int n = static_cast<int>(picPresentationOptions.size());
  const int picW = Tw(picPresentationOptions[0]->width()), picH = Tw(picPresentationOptions[0]->height());
  const int pageW = Tw(page->width()), pageH = Tw(page->height());
  const int top = static_cast<int>(std::nearbyint(pageH / 2.0 - picH / 2.0 - 500));
  const int totalGap = gap * (n - 1);
  double x = std::nearbyint(pageW / 2.0 - n * picW / 2.0 - totalGap / (n / 2.0));
  QFont captionFont = lblMiddle[0]->font();
  captionFont.setBold(true);
  const int productSize = PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : 8;
  captionFont.setPointSizeF(productSize * 1.5);
  for (int i = 0; i < n; ++i) {
    QLabel* pic = picPresentationOptions[static_cast<size_t>(i)];
    QLabel* cap = lblMiddle[static_cast<size_t>(i)];
    pic->move(Px(x), Px(top));
    cap->setFont(captionFont);
    cap->adjustSize();
    cap->move(pic->x() + pic->width() / 2 - cap->width() / 2, pic->y() + pic->height() + Px(120));
    cap->show();
    x = std::nearbyint(x + picW + gap);
  }
}

}  // namespace qv
