#include "selection/areas/frmShowDetails.h"

#include <QApplication>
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

constexpr int kFirstTop = 390;
constexpr int kRowHeight = 270;
constexpr int kLabelWidth = 1065;

QFrame* NewLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setLineWidth(1);
  return line;
}

}  // namespace

frmShowDetails::frmShowDetails(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShowDetails"));
  setWindowTitle(QStringLiteral("Details"));
  frmArea = new QFrame(this);
  frmArea->setObjectName(QStringLiteral("frmArea"));
  frmArea->setFrameShape(QFrame::Box);
  lblAreaNames.push_back(new QLabel(QStringLiteral("  AreaName"), frmArea));
  boxes_.push_back({540, kFirstTop, kLabelWidth, kRowHeight});
  PlaceLabel(lblAreaNames[0], boxes_[0]);
  lineConnector.push_back(NewLine(frmArea));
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
  lnIndicator = {NewLine(frmIndicators), NewLine(frmIndicators)};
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
  QFont ok = cmdOK->font();
  ApplyFontStyle(ok, PrefsRef().iFontStyle);
  cmdOK->setFont(ok);
  SetToolTipParam();

  const QRect frame(TwipsToPx(120), TwipsToPx(120), TwipsToPx(6000), TwipsToPx(2000));
  frmArea->setGeometry(frame);
  frmIndicators->setGeometry(frame);
  cmdOK->setGeometry(frame.right() - 90, frame.bottom() + 10, 90, 26);
  resize(frame.right() + 12, frame.bottom() + 46);
}

frmShowDetails::~frmShowDetails() = default;

void frmShowDetails::PlaceLabel(QLabel* label, const Box& box) {
  label->setGeometry(TwipsToPx(box.left), TwipsToPx(box.top), TwipsToPx(box.width), TwipsToPx(box.height));
}

void frmShowDetails::PlaceLine(QFrame* line, int x, int y1, int y2) {
  line->setGeometry(TwipsToPx(x), TwipsToPx(y1), 2, TwipsToPx(y2 - y1));
}

frmShowDetails::Box frmShowDetails::LabelBox(size_t i) const { return i < boxes_.size() ? boxes_[i] : Box{}; }
frmShowDetails::Line frmShowDetails::ConnectorLine(size_t i) const {
  return i < lines_.size() ? lines_[i] : Line{0, 0, 0, false};
}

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
    boxes_[i].width = std::max(kLabelWidth, PxToTwips(label->sizeHint().width()));
    PlaceLabel(label, boxes_[i]);
    left += 200;
    rs.MoveNext();
    if (rs.Eof()) {
      if (i == 0) {
        lineConnector[0]->hide();
        lines_[0].visible = false;
      }
      break;
    }
    const Box& b = boxes_[i];
    if (i == 0) {
      lines_[0].x = b.left + 200;
      PlaceLine(lineConnector[0], lines_[0].x, lines_[0].y1, lines_[0].y2);
    } else {
      lineConnector.push_back(NewLine(frmArea));
      lines_.push_back({b.left + 200, b.top + b.height, b.top + b.height + 200, true});
      PlaceLine(lineConnector.back(), lines_.back().x, lines_.back().y1, lines_.back().y2);
      lineConnector.back()->show();
    }
    lblAreaNames.push_back(new QLabel(frmArea));
    lblAreaNames.back()->setTextFormat(Qt::PlainText);
    boxes_.push_back({b.left + 200, b.top + b.height + 200, kLabelWidth, kRowHeight});
    PlaceLabel(lblAreaNames.back(), boxes_.back());
    lblAreaNames.back()->setFont(lblAreaNames[0]->font());
    lblAreaNames.back()->show();
    ++i;
  }
  // Room for every row.
  const Box& last = boxes_.back();
  const int needW = TwipsToPx(last.left + last.width + 300), needH = TwipsToPx(last.top + last.height + 300);
  if (needW > frmArea->width() || needH > frmArea->height()) {
    frmArea->resize(std::max(needW, frmArea->width()), std::max(needH, frmArea->height()));
    cmdOK->move(frmArea->geometry().right() - cmdOK->width(), frmArea->geometry().bottom() + 10);
    resize(frmArea->geometry().right() + 12, frmArea->geometry().bottom() + 46);
  }
}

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
  lblIndicatorName->setText(SetCaption(rs.Value(0).toString(), nullptr, true));
  lblSectors->setText(QStringLiteral("  ") + SetCaption(rs.Value(1).toString(), nullptr, true) + QStringLiteral("  "));
  lblClass->setText(QStringLiteral("  ") + SetCaption(rs.Value(2).toString(), nullptr, true) + QStringLiteral("  "));
}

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
