// frmMAPAdvanced ("Advanced Indicator Options"): the map theme chosen by hand: an indicator,
// one of its subgroups or all of them, a unit, and the base map (the data layer's map file),
// which may also be a shapefile browsed to anywhere on disk.
//
// The lists are chained: another indicator refills the subgroups (an empty top entry meaning all
// of them) and resets the subgroup to its first subgroup, unit and base map to their first
// entries; another subgroup refills the units. The base-map list names each map file once. OK is enabled only while the choice differs from the wizard's theme. The
// dialog only chooses; the wizard applies the choice (new theme data, layers, classes).
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "core/SelectionData.h"
#include "maps/display/LayerLoading.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapWizardModel.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace qv {
class clsToolTip;
namespace sql {
class Connection;
}
}  // namespace qv

namespace qv::mapwizard {

class frmMAPAdvanced : public QDialog {
  Q_OBJECT

 public:
  // `filter`: the rows the data view leaves out.
  frmMAPAdvanced(QWidget* owner, sql::Connection& cn, const DataFilter& filter, const MapTheme& theme,
                 const MapFileTable& maps, const QString& mapsFolder);
  ~frmMAPAdvanced() override;

  void lvIndicators_Click();
  void lvSubPops_Click();
  void lvUnits_Click();
  void cboMaps_Click();
  void cmdBrowse_Click();

  // What OK chose: the four texts trimmed and the map-file table built from the base-map list.
  AdvancedChoice Choice() const;

 private:
  QGroupBox* framIndicator = nullptr;
  QGroupBox* framSubpop = nullptr;
  QGroupBox* framUnit = nullptr;
  QGroupBox* framBaseMap = nullptr;
  QComboBox* lvIndicators = nullptr;
  QComboBox* lvSubPops = nullptr;
  QComboBox* lvUnits = nullptr;
  QComboBox* cboMaps = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

  void FillList(QComboBox* list, const SelectionStatement& query);
  QString Text(const QComboBox* list) const;

  sql::Connection& cn_;
  DataFilter filter_;
  MapTheme theme_;
  QString mapsFolder_;
  QString sLastIndicator, sLastSubgroup, sLastUnit;
  bool bLoading = false;
  QHash<QString, QString> vMapFolders;  // name (upper case, trimmed) -> folder
  QHash<QString, std::vector<int>> vMapLevels;  // name (upper case, trimmed) -> the levels it serves
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv::mapwizard
