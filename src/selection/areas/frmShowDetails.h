// Where one area or indicator stands in its hierarchy: a small modal window with a staircase of
// labels joined by short vertical lines. The area step shows an area and its ancestors; the
// indicator step an indicator with the sector and class it is filed under.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

namespace qv {
class clsToolTip;
}

namespace qv::areas {

class frmShowDetails : public QDialog {
  Q_OBJECT

 public:
  explicit frmShowDetails(QWidget* parent = nullptr);
  ~frmShowDetails() override;

  // The area of code `areaId` and its ancestors, the region first: row k at left 300 + 200 k.
  void DisplayHeirarchyForThisArea(const QString& areaId);
  // The indicator of `indicatorKey` (an IndicatorGId, or an IUSNId when the indicator step lists
  // indicator-unit-subgroups): its sector, class and name.
  void DisplayINDDetails(const QString& indicatorKey);
  // The OK button's tip, in a language other than English only.
  void SetToolTipParam();
  clsToolTip* ToolTip() const { return oToolTip.get(); }

  // Positions in twips, as laid out (for the staircase).
  struct Box {
    int left, top, width, height;
  };
  Box LabelBox(size_t i) const;
  // x, y1, y2 of a connector line in twips.
  struct Line {
    int x, y1, y2;
    bool visible;
  };
  Line ConnectorLine(size_t i) const;
  // The indicator rows as laid out: sector, class, indicator.
  const std::vector<Box>& IndicatorBoxes() const { return indicatorBoxes_; }

 private:
  QFrame* frmArea;
  std::vector<QLabel*> lblAreaNames;
  std::vector<QFrame*> lineConnector;
  QFrame* frmIndicators;
  QLabel* lblSectors;
  QLabel* lblClass;
  QLabel* lblIndicatorName;
  std::vector<QFrame*> lnIndicator;
  QPushButton* cmdOK;

  void PlaceLabel(QLabel* label, const Box& box);
  void PlaceLine(QFrame* line, int x, int y1, int y2);
  void LayOutIndicatorRows();
  // The frame, and the window with it, grown to hold `boxes` with room to their right and below.
  void MakeRoomFor(QFrame* frame, const std::vector<Box>& boxes);
  std::vector<Box> boxes_;
  std::vector<Box> indicatorBoxes_;
  std::vector<Line> lines_;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::areas
