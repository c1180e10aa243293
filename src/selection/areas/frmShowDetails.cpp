/*
 * Shows a details dialog as a staircase of labels joined by short vertical lines, either for an
 * area and its hierarchy or for an indicator below its sector and class. The constructor builds
 * both frames on the same rectangle, and the two display methods show one and hide the other. Text
 * set from the database is measured by FitToWords, placed, and followed by MakeRoomFor, which
 * enlarges the frame and the dialog. Positions are held in twips and turned into pixels when a
 * widget is placed. The area view builds on the first row made by the constructor, so it expects a
 * fresh dialog for each area.
 */
#include "selection/areas/frmShowDetails.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/sql/Connection.h"
#include "selection/areas/AreaQueries.h"
#include "selection/autoselect/StepErrors.h"
#include "ui/Captions.h"
#include "ui/WindowTips.h"

namespace qv::areas {

namespace {

// These are twips. A first row of one line ends at 390 + 270 = 660, where the first connector
// starts.
constexpr int kFirstTop = 390;
constexpr int kRowHeight = 270;
constexpr int kLabelWidth = 1065;
constexpr int kFrameWidth = 6000;
constexpr int kRightRoom = 300;  // between a label's right end and the frame's

// The width (twips) a label of `box` takes for its text: the text on one line when it fits the
// frame, else wrapped at its words, never narrower than its longest word nor than `least`; and
// the height its lines need, one row at least. The label wraps at words from now on.
void FitToWords(QLabel* label, frmShowDetails::Box& box, int least) {
  label->setWordWrap(true);
  const QFontMetrics metrics(label->font());
  // Pixels the label needs around its text: margin and frame on both sides, and 4 to spare.
  const int room = 2 * (label->margin() + label->frameWidth()) + 4;
  int longestWord = 0;
  for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
  // For a row at left 300 this is 6000 - 300 - 300 = 5400. A text of 4000 keeps 4000, one of 7000
  // wraps at 5400, and one of 600 gets `least`.
  const int most = kFrameWidth - box.left - kRightRoom;
  int width = std::min(PxToTwips(metrics.horizontalAdvance(label->text()) + room), most);
  // The longest word goes beyond `most` if it must, since a word cannot be wrapped; MakeRoomFor
  // then widens the frame. The extra twip makes up for rounding on the way back to pixels.
  width = std::max({width, least, PxToTwips(longestWord + room) + 1});
  box.width = width;
  // A row is one line high as set; each further line of a wrapped text adds its height.
  const int oneLine = label->heightForWidth(QWIDGETSIZE_MAX);
  // Despite the name this is a height in pixels, not a count. With 16 for one line and 32 here,
  // the 16 pixels of difference are turned into twips and added to the 270 of a plain row.
  const int lines = label->heightForWidth(TwipsToPx(width));
  box.height = kRowHeight + (lines > oneLine ? PxToTwips(lines - oneLine) + 1 : 0);
}

QFrame* NewLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setLineWidth(1);
  return line;
}

}  // namespace

// Child widgets belong to their Qt parents, so the plain pointers kept here are not deleted by
// hand. Row 0 of the area view, with its box and connector, is made here because
// DisplayHeirarchyForThisArea starts by filling it.
frmShowDetails::frmShowDetails(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShowDetails"));
  setWindowTitle(QStringLiteral("Details"));
  frmArea = new QFrame(this);
  frmArea->setObjectName(QStringLiteral("frmArea"));
  frmArea->setFrameShape(QFrame::Box);
  lblAreaNames.push_back(new QLabel(QStringLiteral("  AreaName"), frmArea));
  lblAreaNames[0]->setObjectName(QStringLiteral("lblAreaNames_0"));
  boxes_.push_back({540, kFirstTop, kLabelWidth, kRowHeight});
  PlaceLabel(lblAreaNames[0], boxes_[0]);
  lineConnector.push_back(NewLine(frmArea));
  lineConnector[0]->setObjectName(QStringLiteral("lineConnector_0"));
  lines_.push_back({810, 660, 860, true});
  PlaceLine(lineConnector[0], 810, 660, 860);

  frmIndicators = new QFrame(this);
  frmIndicators->setObjectName(QStringLiteral("frmIndicators"));
  frmIndicators->setFrameShape(QFrame::Box);
  lblSectors = new QLabel(QStringLiteral("Sector"), frmIndicators);
  lblClass = new QLabel(QStringLiteral("Class"), frmIndicators);
  lblIndicatorName = new QLabel(QStringLiteral("Indicator Name"), frmIndicators);
  PlaceLabel(lblSectors, {540, 435, 3000, kRowHeight});
  PlaceLabel(lblClass, {810, 905, 3000, kRowHeight});
  PlaceLabel(lblIndicatorName, {1180, 1370, 4000, kRowHeight});
  for (QLabel* label : {lblSectors, lblClass, lblIndicatorName}) label->setWordWrap(true);
  lblSectors->setObjectName(QStringLiteral("lblSectors"));
  lblClass->setObjectName(QStringLiteral("lblClass"));
  lblIndicatorName->setObjectName(QStringLiteral("lblIndicatorName"));
  lnIndicator = {NewLine(frmIndicators), NewLine(frmIndicators)};
  lnIndicator[0]->setObjectName(QStringLiteral("lnIndicator_0"));
  lnIndicator[1]->setObjectName(QStringLiteral("lnIndicator_1"));
  PlaceLine(lnIndicator[0], 810, 705, 905);
  PlaceLine(lnIndicator[1], 1180, 1170, 1370);

  // Names from the database are shown as they stand, never read as markup.
  for (QLabel* label : {lblAreaNames[0], lblSectors, lblClass, lblIndicatorName}) label->setTextFormat(Qt::PlainText);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setAccessibleName(QStringLiteral("OK"));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  setTheFont(this);
  if (QWidget* main = parent ? parent->window() : nullptr) setWindowIcon(main->windowIcon());
  // The style is applied after setTheFont, which would otherwise have the last word on the
  // button's font.
  QFont ok = cmdOK->font();
  ApplyFontStyle(ok, PrefsRef().iFontStyle);
  cmdOK->setFont(ok);
  SetToolTipParam();

  const QRect frame(TwipsToPx(120), TwipsToPx(120), TwipsToPx(kFrameWidth), TwipsToPx(2000));
  frmArea->setGeometry(frame);
  frmIndicators->setGeometry(frame);
  cmdOK->setGeometry(frame.right() - 90, frame.bottom() + 10, 90, 26);
  // The 46 pixels below the frame are a gap of 10, the button's 26 and another 10; MakeRoomFor
  // repeats these offsets.
  resize(frame.right() + 12, frame.bottom() + 46);
}

frmShowDetails::~frmShowDetails() = default;

void frmShowDetails::PlaceLabel(QLabel* label, const Box& box) {
  label->setGeometry(TwipsToPx(box.left), TwipsToPx(box.top), TwipsToPx(box.width), TwipsToPx(box.height));
}

void frmShowDetails::PlaceLine(QFrame* line, int x, int y1, int y2) {
  line->setGeometry(TwipsToPx(x), TwipsToPx(y1), 2, TwipsToPx(y2 - y1));
}

// Both getters answer an index past the end with a default value instead of reading outside the
// vector; for a connector that is an invisible line. They cover the area rows, not the indicator
// ones.
frmShowDetails::Box frmShowDetails::LabelBox(size_t i) const { return i < boxes_.size() ? boxes_[i] : Box{}; }
frmShowDetails::Line frmShowDetails::ConnectorLine(size_t i) const {
  return i < lines_.size() ? lines_[i] : Line{0, 0, 0, false};
}

// Each record becomes one row, in the order the query returns them, 200 twips further right than
// the row above. Label i goes with box i, and connector i joins rows i and i + 1.
void frmShowDetails::DisplayHeirarchyForThisArea(const QString& areaId) {
  frmIndicators->hide();
  frmArea->show();
  const AreaQuery q = HierarchyQuery(areaId);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  if (!rs.IsOpen()) {
    ReportStepError(cnQuorSel().LastError(), QStringLiteral("DisplayHeirarchyForThisArea"), false);
    return;
  }
  int left = 300;
  size_t i = 0;
  while (!rs.Eof()) {
    QLabel* label = lblAreaNames[i];
    // A label without a buddy shows its text as it stands: "&" stays one "&".
    label->setText(QStringLiteral("  ") + SetCaption(rs.Value(QStringLiteral("AreaName")).toString(), nullptr, true) +
                   QStringLiteral("  "));
    boxes_[i].left = left;
    FitToWords(label, boxes_[i], kLabelWidth);
    PlaceLabel(label, boxes_[i]);
    left += 200;
    rs.MoveNext();
    // The step to the next record is taken before the next row is made, so the last area gets no
    // connector or empty label below it. A lone area hides the connector made by the constructor.
    if (rs.Eof()) {
      if (i == 0) {
        lineConnector[0]->hide();
        lines_[0].visible = false;
      }
      break;
    }
    // Refers into boxes_, whose push_back further down may move the elements, so b must not be
    // read after that call.
    const Box& b = boxes_[i];
    if (i == 0) {
      // From the bottom of the first row (its lines wrapped or not) to the next.
      lines_[0] = {b.left + 200, b.top + b.height, b.top + b.height + 200, true};
      PlaceLine(lineConnector[0], lines_[0].x, lines_[0].y1, lines_[0].y2);
    } else {
      lineConnector.push_back(NewLine(frmArea));
      lineConnector.back()->setObjectName(QStringLiteral("lineConnector_%1").arg(lineConnector.size() - 1));
      lines_.push_back({b.left + 200, b.top + b.height, b.top + b.height + 200, true});
      PlaceLine(lineConnector.back(), lines_.back().x, lines_.back().y1, lines_.back().y2);
      lineConnector.back()->show();
    }
    lblAreaNames.push_back(new QLabel(frmArea));
    lblAreaNames.back()->setObjectName(QStringLiteral("lblAreaNames_%1").arg(lblAreaNames.size() - 1));
    lblAreaNames.back()->setTextFormat(Qt::PlainText);
    boxes_.push_back({b.left + 200, b.top + b.height + 200, kLabelWidth, kRowHeight});
    PlaceLabel(lblAreaNames.back(), boxes_.back());
    // Rows made after the constructor missed setTheFont, so they copy the font of row 0. It must
    // be set before the next pass, where FitToWords measures with it.
    lblAreaNames.back()->setFont(lblAreaNames[0]->font());
    // Qt keeps a child hidden when it is added to a parent already on screen, hence the explicit
    // show.
    lblAreaNames.back()->show();
    ++i;
  }
  // Room for every row.
  MakeRoomFor(frmArea, boxes_);
}

// Grows the frame, never shrinks it, and moves the button and dialog edge along. A row at left 700
// whose longest word takes 5400 needs 700 + 5400 + 300 = 6400 twips, more than the 6000 set.
void frmShowDetails::MakeRoomFor(QFrame* frame, const std::vector<Box>& boxes) {
  int needW = 0, needH = 0;
  for (const Box& b : boxes) {
    needW = std::max(needW, TwipsToPx(b.left + b.width + kRightRoom));
    needH = std::max(needH, TwipsToPx(b.top + b.height + kRightRoom));
  }
  if (needW <= frame->width() && needH <= frame->height()) return;
  frame->resize(std::max(needW, frame->width()), std::max(needH, frame->height()));
  cmdOK->move(frame->geometry().right() - cmdOK->width(), frame->geometry().bottom() + 10);
  resize(frame->geometry().right() + 12, frame->geometry().bottom() + 46);
}

void frmShowDetails::LayOutIndicatorRows() {
  // The staircase as set, each row moved down by what the rows above it grew: a long name wraps
  // at its words and keeps the line to the row below clear.
  Box sector{540, 435, 3000, kRowHeight}, kind{810, 905, 3000, kRowHeight}, name{1180, 1370, 4000, kRowHeight};
  FitToWords(lblSectors, sector, 3000);
  FitToWords(lblClass, kind, 3000);
  FitToWords(lblIndicatorName, name, 4000);
  // If the sector grows by 240, the class moves from 905 to 1145 and its line spans 945 to 1145.
  // If the class then grows by 100, the name moves by 340, from 1370 to 1710.
  const int below1 = sector.height - kRowHeight;
  kind.top += below1;
  const int below2 = below1 + kind.height - kRowHeight;
  name.top += below2;
  PlaceLabel(lblSectors, sector);
  PlaceLabel(lblClass, kind);
  PlaceLabel(lblIndicatorName, name);
  PlaceLine(lnIndicator[0], 810, 705 + below1, 905 + below1);
  PlaceLine(lnIndicator[1], 1180, 1170 + below2, 1370 + below2);
  indicatorBoxes_ = {sector, kind, name};
  MakeRoomFor(frmIndicators, indicatorBoxes_);
}

// The key is an IUSNId number or an IndicatorGId text, depending on lIndicatorSelectBy; the extra
// join, the type of the bound value and the WHERE clause must agree on which.
void frmShowDetails::DisplayINDDetails(const QString& indicatorKey) {
  frmIndicators->show();
  frmArea->hide();
  QString sql = QStringLiteral(
      "SELECT I.Indicator, SectorLabel1.SectorLabel1, SectorLabel2.SectorLabel2 FROM Indicator AS I "
      "INNER JOIN Indicator_Sector AS S ON I.IndicatorGId = S.IndicatorGId ");
  QVariant key = indicatorKey;
  if (PrefsRef().lIndicatorSelectBy != 0) {
    sql += QStringLiteral("INNER JOIN Indicator_Unit_Subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId ");
    key = indicatorKey.trimmed().toLongLong();
  }
  sql += QStringLiteral(
      "INNER JOIN Sector ON S.SectorLabel2GId = Sector.SectorLabel2GId "
      "INNER JOIN SectorLabel1 ON Sector.SectorLabel1GId = SectorLabel1.SectorLabel1GId "
      "INNER JOIN SectorLabel2 ON Sector.SectorLabel2GId = SectorLabel2.SectorLabel2GId WHERE ");
  sql += PrefsRef().lIndicatorSelectBy != 0 ? QStringLiteral("IUS.IUSNId = ?") : QStringLiteral("I.IndicatorGId = ?");
  sql::Recordset rs = cnQuorSel().Query(sql, {key});
  if (!rs.IsOpen()) {
    ReportStepError(cnQuorSel().LastError(), QStringLiteral("DisplayINDDetails"), false);
    return;
  }
  if (rs.Eof()) return;
  // The texts are set before LayOutIndicatorRows because it measures what the labels hold. Of
  // several rows the first is shown.
  lblIndicatorName->setText(SetCaption(rs.Value(0).toString(), nullptr, true));
  lblSectors->setText(QStringLiteral("  ") + SetCaption(rs.Value(1).toString(), nullptr, true) + QStringLiteral("  "));
  lblClass->setText(QStringLiteral("  ") + SetCaption(rs.Value(2).toString(), nullptr, true) + QStringLiteral("  "));
  LayOutIndicatorRows();
}

// The old tips are dropped first, so an English interface ends up with none. The new object is
// built locally and stored after its setup succeeds; on failure oToolTip stays empty.
void frmShowDetails::SetToolTipParam() {
  oToolTip.reset();
  if (InterfaceIsEnglish()) return;
  ClearToolTips(this);
  cmdOK->setProperty("Tag", GetString(QStringLiteral("OK BUTTON")));
  auto tip = std::make_unique<clsToolTip>();
  if (const Error e = SetUpWindowTips(*tip, this, {{cmdOK, cmdOK->property("Tag").toString()}}); !e.ok()) {
    ReportError(e, QStringLiteral("SetToolTipParam"));
    return;
  }
  oToolTip = std::move(tip);
}

}  // namespace qv::areas
