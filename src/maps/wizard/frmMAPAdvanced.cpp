/*
 * Lets the user pick an indicator, subgroup, unit and base map from lists that depend on one
 * another, and hands the picks back as one value. Each handler refills the list below it by query
 * and calls the next handler down, so every path ends in cboMaps_Click, which decides whether OK
 * is enabled. The sLast members remember what the lists were last filled for, so a repeated signal
 * costs no query. The constructor runs the same handlers with bLoading set, top list first, to
 * show the theme's own values instead of first entries. Choice reads the widgets, so it has to be
 * called while the dialog object still exists.
 */
#include "maps/wizard/frmMAPAdvanced.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/MapState.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"

namespace qv::mapwizard {

namespace {

// Both map hashes are written and read through this key, so " World.shp" and "WORLD.SHP" name the
// same entry. A lookup with the raw name would miss.
QString Key(const QString& name) { return name.trimmed().toUpper(); }

QComboBox* List(QWidget* parent, const QString& name, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  // Enter in an editable combo box would otherwise add the typed text as an entry; here it stays
  // plain text and the entries remain those of the query.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(320);
  return c;
}

QGroupBox* Frame(QWidget* parent, const QString& name, QWidget* content, QWidget* beside = nullptr) {
  auto* f = new QGroupBox(parent);
  f->setObjectName(name);
  auto* row = new QHBoxLayout(f);
  row->addWidget(content, 1);
  if (beside) row->addWidget(beside);
  return f;
}

}  // namespace

// The filter, theme and folder are copied, but the connection is held by reference and must
// outlive the dialog, since the handlers query it later. The map table is read only here.
frmMAPAdvanced::frmMAPAdvanced(QWidget* owner, sql::Connection& cn, const DataFilter& filter, const MapTheme& theme,
                               const MapFileTable& maps, const QString& mapsFolder)
    : QDialog(owner), cn_(cn), filter_(filter), theme_(theme), mapsFolder_(mapsFolder) {
  setObjectName(QStringLiteral("frmMAPAdvanced"));
  setWindowTitle(GetStringOr(QStringLiteral("MAP ADVANCED TITLE"), QStringLiteral("Advanced Indicator Options")));
  setModal(true);
  lvIndicators = List(this, QStringLiteral("lvIndicators"), true);
  lvSubPops = List(this, QStringLiteral("lvSubPops"), true);
  lvUnits = List(this, QStringLiteral("lvUnits"), true);
  cboMaps = List(this, QStringLiteral("cboMaps"), false);
  cmdBrowse = new QPushButton(QStringLiteral("..."), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setFixedWidth(32);
  // Its caption is dots: a screen reader hears what it does.
  cmdBrowse->setAccessibleName(GetStringOr(QStringLiteral("BROWSE"), QStringLiteral("Browse")));
  framIndicator = Frame(this, QStringLiteral("framIndicator"), lvIndicators);
  framSubpop = Frame(this, QStringLiteral("framSubpop"), lvSubPops);
  framUnit = Frame(this, QStringLiteral("framUnit"), lvUnits);
  framBaseMap = Frame(this, QStringLiteral("framBaseMap"), cboMaps, cmdBrowse);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  CmdCancel = new QPushButton(GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  auto* column = new QVBoxLayout(this);
  for (QGroupBox* f : {framIndicator, framSubpop, framUnit, framBaseMap}) column->addWidget(f);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(CmdCancel);
  column->addLayout(buttons);

  // activated comes from a user's pick, not from setCurrentIndex or setEditText. Code that changes
  // a list therefore has to call the handler itself, as the handlers below do.
  connect(lvIndicators, &QComboBox::activated, this, [this] { lvIndicators_Click(); });
  connect(lvSubPops, &QComboBox::activated, this, [this] { lvSubPops_Click(); });
  connect(lvUnits, &QComboBox::activated, this, [this] { lvUnits_Click(); });
  // A text typed into a list counts once the user leaves it.
  for (QComboBox* c : {lvIndicators, lvSubPops, lvUnits})
    connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] {
      // Leaving a field sends this even when its text is unchanged, so the handlers must tolerate
      // repeats without resetting the lists below.
      if (c == lvIndicators) lvIndicators_Click();
      else if (c == lvSubPops) lvSubPops_Click();
      else lvUnits_Click();
    });
  connect(cboMaps, &QComboBox::activated, this, [this] { cboMaps_Click(); });
  connect(cmdBrowse, &QPushButton::clicked, this, &frmMAPAdvanced::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  bLoading = true;
  Hourglass wait;
  setTheFont(this);
  framIndicator->setTitle(GetString(QStringLiteral("Comm_Indicator")));
  framSubpop->setTitle(GetString(QStringLiteral("Subpop")));
  framUnit->setTitle(GetString(QStringLiteral("Comm_Unit")));
  framBaseMap->setTitle(GetString(QStringLiteral("Base Map")));
  // Each list is named by its frame's title, not by the value it shows; its edit field too.
  for (auto [list, frame] : {std::pair{lvIndicators, framIndicator}, std::pair{lvSubPops, framSubpop},
                             std::pair{lvUnits, framUnit}, std::pair{cboMaps, framBaseMap}}) {
    list->setAccessibleName(frame->title());
    if (list->lineEdit()) list->lineEdit()->setAccessibleName(frame->title());
    ui::HearComboByLabel(list);
  }
  // The two commands in the user's language (the tip texts are their plain names).
  if (!GetString(QStringLiteral("OK BUTTON")).isEmpty()) cmdOK->setText(GetString(QStringLiteral("OK BUTTON")));
  if (!GetString(QStringLiteral("CANCEL BUTTON")).isEmpty()) CmdCancel->setText(GetString(QStringLiteral("CANCEL BUTTON")));
  tips_ = AttachDialogTips(this, {{cmdBrowse, GetString(QStringLiteral("BROWSE"))},
                                  {cmdOK, GetString(QStringLiteral("OK BUTTON"))},
                                  {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});
  // The order matters from here on: each query uses the text of the list above, so that text is
  // set and its handler run before the next list gets its value.
  FillList(lvIndicators, SelectionDataQuery(QStringLiteral("IUS.[Indicator]")).Distinct().Filter(filter_).Statement());
  lvIndicators->setEditText(theme_.ThemeIndicator);
  lvIndicators_Click();
  lvSubPops->setEditText(theme_.ThemeSubgroup);
  lvSubPops_Click();
  lvUnits->setEditText(theme_.ThemeUnit);
  lvUnits_Click();
  cboMaps->clear();
  for (const MapFileRow& row : maps) {
    if (row.file.trimmed().isEmpty() || row.folder.trimmed().isEmpty()) continue;
    // When two rows name the same file, the later row's folder and levels replace the earlier
    // ones, while the list keeps the first spelling.
    vMapFolders.insert(Key(row.file), row.folder.trimmed());
    vMapLevels.insert(Key(row.file), row.levels);
    if (cboMaps->findText(row.file.trimmed(), Qt::MatchFixedString) < 0) cboMaps->addItem(row.file.trimmed());
  }
  if (!theme_.BaseMapFile.trimmed().isEmpty()) {
    int at = cboMaps->findText(theme_.BaseMapFile.trimmed(), Qt::MatchFixedString);
    // A theme map that is not in the table is still offered, with no folder recorded; Choice then
    // looks for it in the maps folder.
    if (at < 0) {
      cboMaps->addItem(theme_.BaseMapFile.trimmed());
      at = cboMaps->count() - 1;
    }
    cboMaps->setCurrentIndex(at);
  }
  // The call made through lvUnits_Click ran while the map list was still empty, so the comparison
  // with the theme is made again.
  cboMaps_Click();
  bLoading = false;
}

// Defined here because the header only declares clsToolTip, and unique_ptr needs the complete type
// to delete it.
frmMAPAdvanced::~frmMAPAdvanced() = default;

QString frmMAPAdvanced::Text(const QComboBox* list) const { return list->currentText(); }

// Clearing the list also clears its edit field, and adding entries may select the first, so the
// text is saved and put back. It need not be among the new entries; callers that want a valid pick
// select one afterwards. A recordset that is not open leaves the list empty.
void frmMAPAdvanced::FillList(QComboBox* list, const SelectionStatement& query) {
  const QString text = list->currentText();
  list->clear();
  sql::Recordset rs = cn_.Query(query.sql, query.bindings);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) list->addItem(rs.Value(0).toString());
  list->setEditText(text);
}

void frmMAPAdvanced::lvIndicators_Click() {
  const QString indicator = Text(lvIndicators);
  // A null string compares equal to an empty one, so the isNull test makes the first call fill the
  // subgroups even when the indicator is blank.
  if (indicator == sLastIndicator && !sLastIndicator.isNull()) return;
  FillList(lvSubPops, SelectionDataQuery(QStringLiteral("IUS.Subpop"))
                          .Distinct()
                          .Where(QStringLiteral("IUS.[Indicator] = :indicator"), {{QStringLiteral(":indicator"), indicator}})
                          .Filter(filter_)
                          .Statement());
  // Only the subgroups themselves: one classification of every subgroup together would show one
  // area's women beside another's men, and an area without a value in its latest row as without
  // data. Another indicator starts from its first subgroup.
  sLastIndicator = indicator;
  if (!bLoading) {
    lvSubPops->setCurrentIndex(lvSubPops->count() > 0 ? 0 : -1);
    // Two indicators can both begin with a subgroup such as "Total". Without a marker that differs
    // from it, lvSubPops_Click would see no change and keep the old indicator's units.
    sLastSubgroup = QStringLiteral("\x01");  // the units are filled again for the new indicator
    lvSubPops_Click();
  }
}

void frmMAPAdvanced::lvSubPops_Click() {
  const QString indicator = Text(lvIndicators), subgroup = Text(lvSubPops).trimmed();
  if (indicator != sLastIndicator || subgroup != sLastSubgroup || sLastSubgroup.isNull()) {
    SelectionDataQuery units(QStringLiteral("IUS.[Unit]"));
    units.Distinct().Where(QStringLiteral("IUS.[Indicator] = :indicator"), {{QStringLiteral(":indicator"), indicator}});
    // With no subgroup the condition is left out, which lists the units of all the indicator's
    // subgroups.
    if (!subgroup.isEmpty())
      units.Where(QStringLiteral("IUS.SubPop = :subgroup"), {{QStringLiteral(":subgroup"), subgroup}});
    FillList(lvUnits, units.Filter(filter_).Statement());
    sLastSubgroup = subgroup;
    // During loading the chain stops here, because the constructor sets the theme's unit itself
    // and then calls lvUnits_Click.
    if (!bLoading) {
      lvUnits->setCurrentIndex(lvUnits->count() > 0 ? 0 : -1);
      // The same kind of marker: even if the first unit is again "Percent", lvUnits_Click sees a
      // change and puts the base map back to its first entry.
      sLastUnit = QStringLiteral("\x01");
      lvUnits_Click();
    }
    return;
  }
  lvUnits_Click();
}

// Only a changed unit resets the base map. A repeat, such as focus leaving the field, keeps the
// map the user has picked and just checks OK again.
void frmMAPAdvanced::lvUnits_Click() {
  const QString unit = Text(lvUnits);
  if (unit != sLastUnit) {
    if (!bLoading && cboMaps->count() > 0) cboMaps->setCurrentIndex(0);
    sLastUnit = unit;
  }
  cboMaps_Click();
}

// Going back to the theme's values disables OK again. The map name is compared without regard to
// case, so "world.shp" matches "World.SHP", whereas indicator and unit must match exactly.
void frmMAPAdvanced::cboMaps_Click() {
  const bool same = Text(lvIndicators) == theme_.ThemeIndicator && Text(lvSubPops).trimmed() == theme_.ThemeSubgroup &&
                    Text(lvUnits) == theme_.ThemeUnit &&
                    cboMaps->currentText().compare(theme_.BaseMapFile, Qt::CaseInsensitive) == 0;
  cmdOK->setEnabled(!same);
}

void frmMAPAdvanced::cmdBrowse_Click() {
  maps::MapModuleState& m = maps::MapModule();
  const QString start = m.sMapLayerFile.trimmed().isEmpty() ? mapsFolder_.trimmed() : m.sMapLayerFile.trimmed();
  const QString path = responder::GetOpenFileName(QStringLiteral("dlgCommonDialog"), this,
                                                  maps::NewLayerTitle(), start, maps::ShapeFileFilter());
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  const QString folder = QDir::cleanPath(info.absolutePath()).trimmed();
  const QString name = info.fileName();
  // Despite its name this holds a folder: the next Browse starts there. It is module state written
  // at once, so cancelling this dialog does not undo it.
  m.sMapLayerFile = folder;
  // The browsed file is the one the map loads: its folder is always recorded for its name.
  int at = cboMaps->findText(name, Qt::MatchFixedString);
  // An unlisted file takes the place of the selected entry instead of adding one: with A.shp and
  // B.shp listed and B.shp selected, browsing to C.shp leaves A.shp and C.shp. The replaced name
  // loses its folder record too.
  if (at < 0) {
    if (cboMaps->currentIndex() >= 0) {
      at = cboMaps->currentIndex();
      vMapFolders.remove(Key(cboMaps->itemText(at)));
      cboMaps->setItemText(at, name);
    } else {
      cboMaps->addItem(name);
      at = cboMaps->count() - 1;
    }
  }
  vMapFolders.insert(Key(name), folder);
  cboMaps->setCurrentIndex(at);
  cboMaps_Click();
}

// Returns a row for every entry of the list, not just the selected one, so the result can stand as
// a whole map table.
AdvancedChoice frmMAPAdvanced::Choice() const {
  AdvancedChoice c{Text(lvIndicators).trimmed(), Text(lvSubPops).trimmed(), Text(lvUnits).trimmed(),
                   cboMaps->currentText().trimmed(), {}};
  for (int i = 0; i < cboMaps->count(); ++i) {
    MapFileRow row;
    row.file = cboMaps->itemText(i);
    row.levels = vMapLevels.value(Key(row.file));
    // A recorded folder, from the table or from Browse, wins over the search in the maps folder. A
    // name found neither way still gets its row, with the folder left empty.
    if (const auto it = vMapFolders.constFind(Key(row.file)); it != vMapFolders.constEnd()) {
      row.folder = it.value();
    } else if (const QString resolved = ResolveMapFile(row.file, mapsFolder_); !resolved.isEmpty()) {
      row.file = resolved;
      row.folder = mapsFolder_;
    }
    c.maps.push_back(row);
  }
  return c;
}

}  // namespace qv::mapwizard
