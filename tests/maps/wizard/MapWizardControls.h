// The map wizard's controls as its tests reach them: each found in the window by its object name,
// as the user and a screen reader know it, and the legend as the grid shows it (its model).
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <array>

#include "maps/display/MapTools.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/mapcontrol/MapControl.h"
#include "support/FindChild.h"
#include "ui/WizardPreview.h"

namespace qv::test {

struct MapWizardControls {
  explicit MapWizardControls(const mapwizard::frmMapWizard& w)
      : frmRange(Child<QGroupBox>(&w, "frmRange")),
        lblMoBreak(Child<QLabel>(&w, "lblMoBreak")),
        cboBBreak(Child<QComboBox>(&w, "cboBBreak")),
        txtBreakCount(Child<QLineEdit>(&w, "txtBreakCount")),
        txtDec(Child<QLineEdit>(&w, "txtDec")),
        txtMinValue(Child<QLineEdit>(&w, "txtMinValue")),
        txtMaxValue(Child<QLineEdit>(&w, "txtMaxValue")),
        cmdApply(Child<QPushButton>(&w, "cmdApply")),
        cmdAdvanced(Child<QPushButton>(&w, "cmdAdvanced")),
        grdClassBreaks(Child<QTableView>(&w, "grdClassBreaks")),
        txtLegendTitle(Child<QLineEdit>(&w, "txtLegendTitle")),
        cmdLegendTitleFont(Child<QPushButton>(&w, "cmdLegendTitleFont")),
        SSCmdSavePalette(Child<QPushButton>(&w, "SSCmdSavePalette")),
        SSCmdLoadPalette(Child<QPushButton>(&w, "SSCmdLoadPalette")),
        txtMapTitle(Child<QLineEdit>(&w, "txtMapTitle")),
        txtMapSubTitle(Child<QLineEdit>(&w, "txtMapSubTitle")),
        txtDisclaimer(Child<QPlainTextEdit>(&w, "txtDisclaimer")),
        cmdMapTitleFont(Child<QPushButton>(&w, "cmdMapTitleFont")),
        cmdMapSubTitleFont(Child<QPushButton>(&w, "cmdMapSubTitleFont")),
        cmdDisclaimerFont(Child<QPushButton>(&w, "cmdDisclaimerFont")),
        cmbLabelField(Child<QComboBox>(&w, "cmbLabelField")),
        cmdLabelFont(Child<QPushButton>(&w, "cmdLabelFont")),
        lblMapLabelPreview(Child<QLabel>(&w, "lblMapLabelPreview")),
        cmdAdvField(Child<QPushButton>(&w, "cmdAdvField")),
        SSRibLayout{Child<QPushButton>(&w, "SSRibLayout0"), Child<QPushButton>(&w, "SSRibLayout1"),
                    Child<QPushButton>(&w, "SSRibLayout2")},
        Map1(Child<mapcontrol::MapControl>(&w, "Map1")),
        picMapOptions(Child<QWidget>(&w, "picMapOptions")),
        tools(Child<mapdisplay::MapTools>(&w, "tools")),
        SSCmdCustomize(Child<QPushButton>(&w, "SSCmdCustomize")),
        cmdExport(Child<QPushButton>(&w, "cmdExport")),
        fraExcel(Child<ui::WizardPreview>(&w, "fraExcel")),
        Frame{w.Page(1), w.Page(2), w.Page(3), w.Page(4)} {}

  // The legend the grid shows.
  mapwizard::MapLegend& legend() const { return *static_cast<mapwizard::MapLegend*>(grdClassBreaks->model()); }

  // A press of the left button on the legend's cell at (row, col), numbered as the legend numbers
  // them (row 0 its header): the cell brought into view first, as the user scrolls to it.
  void PressCell(int row, int col) const {
    const QModelIndex cell = legend().index(row - 1, col);
    grdClassBreaks->scrollTo(cell);
    QTest::mouseClick(grdClassBreaks->viewport(), Qt::LeftButton, {}, grdClassBreaks->visualRect(cell).center());
  }

  QGroupBox* frmRange;
  QLabel* lblMoBreak;
  QComboBox* cboBBreak;
  QLineEdit* txtBreakCount;
  QLineEdit* txtDec;
  QLineEdit* txtMinValue;
  QLineEdit* txtMaxValue;
  QPushButton* cmdApply;
  QPushButton* cmdAdvanced;
  QTableView* grdClassBreaks;
  QLineEdit* txtLegendTitle;
  QPushButton* cmdLegendTitleFont;
  QPushButton* SSCmdSavePalette;
  QPushButton* SSCmdLoadPalette;
  QLineEdit* txtMapTitle;
  QLineEdit* txtMapSubTitle;
  QPlainTextEdit* txtDisclaimer;
  QPushButton* cmdMapTitleFont;
  QPushButton* cmdMapSubTitleFont;
  QPushButton* cmdDisclaimerFont;
  QComboBox* cmbLabelField;
  QPushButton* cmdLabelFont;
  QLabel* lblMapLabelPreview;
  QPushButton* cmdAdvField;
  std::array<QPushButton*, 3> SSRibLayout;
  mapcontrol::MapControl* Map1;
  QWidget* picMapOptions;
  mapdisplay::MapTools* tools;  // the map tool bar's buttons and the tool they set
  QPushButton* SSCmdCustomize;
  QPushButton* cmdExport;
  ui::WizardPreview* fraExcel;
  std::array<QWidget*, 4> Frame;
};

}  // namespace qv::test
