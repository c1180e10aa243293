// The look of the time period step: colours, pictures, the sort buttons, fonts, captions, the
// auto-select button's tip, and the layout in twips that follows the window's size and the
// splitter.
#include <QEvent>
#include <QIcon>
#include <QPalette>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/Twips.h"
#include "selection/time/TimeSettings.h"
#include "selection/time/frmTime.h"
#include "ui/Captions.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {

// A colour setting of three numbers "r,g,b"; invalid when it is not one.
QColor SettingColour(const QStringList& parts) {
  if (parts.size() < 3) return {};
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return {};
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

void Paint(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
  if (!colour.isValid()) return;
  QPalette p = w->palette();
  p.setColor(role, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// A placement in twips; one that comes out negative is not made and the others still are.
void Place(QWidget* w, int left, int top, int width, int height) {
  if (width < 0 || height < 0) return;
  w->setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

int Tw(int px) { return PxToTwips(px); }

QIcon Picture(const QString& fileName) {
  const QPixmap pm = LoadPicture(fileName);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace

void frmTime::ApplyColours() {
  const QColor back = SettingColour(TimeSettingsRef().vAppBackColor);
  Paint(this, back);
  // Every control but the command buttons and the 3D panels takes the window's colour.
  Paint(picTop, back);
  for (QWidget* pane : picLVContainer) Paint(pane, back);
  Paint(lstAvailable, back, QPalette::Base);
  Paint(lstSelected, SettingColour(TimeSettingsRef().vSelectedListBackColor), QPalette::Base);
}

void frmTime::LoadPictures() {
  cmdAllFilter->setIcon(Picture(TimeSettingsRef().sSelectWithData));
  const QSize size(TimeSettingsRef().iListImgWidth > 0 ? TimeSettingsRef().iListImgWidth : 16,
                   TimeSettingsRef().iListImgHeight > 0 ? TimeSettingsRef().iListImgHeight : 16);
  // Image 1 is the selected list's picture and image 2 the available list's (each inserted at
  // the front); available items show image 1 and selected items image 2.
  const QList<QIcon> images{Picture(TimeSettingsRef().sTimeSelIcon), Picture(TimeSettingsRef().sTimeAvlIcon)};
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    list->Items().SetImageLists({}, images, {});
    list->setIconSize(size);
  }
}

void frmTime::ApplySortState() {
  bAvailableAscending = false;
  bSelectedAscending = false;
  lstAvailable->Items().SetSortOrder(1);
  lstSelected->Items().SetSortOrder(1);
  const QIcon descending = Picture(TimeSettingsRef().sSortDesIcon);
  for (QPushButton* b : {cmdAvailableIcon, cmdSelectedIcon}) {
    b->setIcon(descending);
    b->setProperty("picture", TimeSettingsRef().sSortDesIcon);
  }
}

void frmTime::SortToggle(int index) {
  if (index != 0 && index != 1) return;
  bool& ascending = index == 0 ? bAvailableAscending : bSelectedAscending;
  ui::KeyedListView* list = index == 0 ? lstAvailable : lstSelected;
  QPushButton* icon = index == 0 ? cmdAvailableIcon : cmdSelectedIcon;
  ascending = !ascending;
  list->Items().SetSortOrder(ascending ? 0 : 1);
  // The order changes whether or not the picture can be shown; a missing picture leaves the
  // button as it was.
  const QString file = ascending ? TimeSettingsRef().sSortAscIcon : TimeSettingsRef().sSortDesIcon;
  const QIcon picture = Picture(file);
  if (!picture.isNull()) icon->setIcon(picture);
  icon->setProperty("picture", file);
  list->viewport()->update();
  list->setFocus();
}

void frmTime::SetFontCaptions() {
  SetCaption(QStringLiteral("AVAILABLE"), cmdSortButtons[0]);
  SetCaption(QStringLiteral("SELECTED"), cmdSortButtons[1]);
  cmdSortButtons[0]->setAccessibleName(cmdSortButtons[0]->text());
  cmdSortButtons[1]->setAccessibleName(cmdSortButtons[1]->text());
  // The picture buttons: what they do, and the list they sort.
  const QString sort = GetString(QStringLiteral("Sort")).remove(QLatin1Char('&'));
  cmdAvailableIcon->setAccessibleName(QStringLiteral("%1 (%2)").arg(sort, cmdSortButtons[0]->text()));
  cmdSelectedIcon->setAccessibleName(QStringLiteral("%1 (%2)").arg(sort, cmdSortButtons[1]->text()));
  cmdAllFilter->setAccessibleName(GetString(QStringLiteral("Auto Select")));
  ApplyListFonts();
}

void frmTime::ApplyListFonts() {
  const AppState& a = App();
  const bool useDefaultSize = a.sLanguageCode.toUpper() != TimeSettingsRef().sEnglishColumn.toUpper() &&
                              TimeSettingsRef().bUseDefaultFontSize && TimeSettingsRef().iDefaultFontSize > 0;
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    QFont f = list->font();
    if (!TimeSettingsRef().sDefaultFont.isEmpty()) f.setFamily(TimeSettingsRef().sDefaultFont);
    if (useDefaultSize) f.setPointSize(TimeSettingsRef().iDefaultFontSize);
    list->setFont(f);
  }
}

void frmTime::SetToolTipParam() {
  oToolTip.reset();
  ClearToolTips(this);
  const QString text = GetString(QStringLiteral("Auto Select"));
  if (App().bUseCustomControls) {
    cmdAllFilter->setProperty("Tag", text);
    // The window works without its tip.
    auto tip = std::make_unique<clsToolTip>();
    if (SetUpWindowTips(*tip, this, {{cmdAllFilter, text}}).ok()) oToolTip = std::move(tip);
  } else {
    cmdAllFilter->setToolTip(text);
  }
}

void frmTime::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

bool frmTime::eventFilter(QObject* watched, QEvent* event) {
  // The splitter's panes changed size.
  if (event->type() == QEvent::Resize && (watched == picLVContainer[0] || watched == picLVContainer[1]) && !arranging_)
    ArrangeListPanes();
  return QWidget::eventFilter(watched, event);
}

void frmTime::Form_Resize() {
  if (!SSSplitter1) return;
  arranging_ = true;
  SSSplitter1->hide();
  ArrangeSplitter();
  arranging_ = false;
  ArrangeListPanes();
  SSSplitter1->show();
}

void frmTime::ArrangeSplitter() {
  const int W = Tw(width()), H = Tw(height());
  Place(picTop, -30, -30, W, 465);
  // The window is the main window's central area, which ends above its status bar.
  Place(SSSplitter1, -10, 480, W - 80, H - 650);
  if (W / 2 > 0) SSSplitter1->setSizes({TwipsToPx(W / 2), TwipsToPx(W / 2)});
  SetToolTipParam();
}

void frmTime::ArrangeListPanes() {
  {
    const int P = Tw(picLVContainer[0]->width()), PH = Tw(picLVContainer[0]->height());
    const int iconW = 490, iconH = 360;
    const int headingW = P - iconW - iconW - 35, headingH = 350;
    Place(cmdSortButtons[0], 10, 0, headingW, headingH);
    const int headingLeft = Tw(cmdSortButtons[0]->x()), headingWidth = Tw(cmdSortButtons[0]->width());
    Place(lstAvailable, 0, Tw(cmdSortButtons[0]->height()), P - 30, PH - Tw(cmdSortButtons[0]->height()) - 50);
    Place(cmdAvailableIcon, headingLeft + headingWidth - 10, 0, iconW, iconH);
    cmdAvailableIcon->lower();
    Place(cmdAllFilter, Tw(cmdAvailableIcon->x()) + iconW - 3, 0, iconW, iconH);
    cmdAllFilter->raise();
  }
  {
    const int P = Tw(picLVContainer[1]->width()), PH = Tw(picLVContainer[1]->height());
    const int iconW = 490, iconH = 360;
    Place(cmdSortButtons[1], 10, 0, P - iconW - 55, 350);
    const int headingLeft = Tw(cmdSortButtons[1]->x()), headingWidth = Tw(cmdSortButtons[1]->width());
    Place(lstSelected, 0, Tw(cmdSortButtons[1]->height()), P - 30, PH - Tw(cmdSortButtons[1]->height()) - 50);
    Place(cmdSelectedIcon, headingLeft + headingWidth + 7, 0, iconW, iconH);
    cmdSelectedIcon->lower();
  }
  // The single column is 100 twips narrower than its list.
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    if (list->Items().ColumnCount() > 0) {
      list->Items().SetColumnWidth(1, std::max(0, Tw(list->width()) - 100));
      list->ApplyColumnWidths();
    }
  }
  SetFontCaptions();
  SetToolTipParam();
  update();
}

}  // namespace qv
