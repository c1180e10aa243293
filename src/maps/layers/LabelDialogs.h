// The label dialogs of the map: frmMapLabels, the labels of one layer of the layer table (on or
// off, the field, the font and colour), and frmMAPAdvLbl, the theme's labels composed of several
// fields of _MapData, with WriteAdvancedLabels, the update that fills _MapData.AdvancedLabels.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

#include "maps/layers/MapWindowLink.h"
#include "platform/error/Error.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qv {
class clsToolTip;
}
namespace qv::sql {
class Connection;
}

namespace qv::maps {

class LayerCustomizer;

// The label fields a layer offers, as shown: the area code and name; for the theme layer also
// the data value, subgroup, unit and period, and "Advanced Labels" while advanced labels are on.
QStringList LabelFieldEntries(bool themeLayer, bool advancedLabels);

class frmMapLabels : public QDialog {
  Q_OBJECT

 public:
  // Works on the layer of `layers`' current row.
  explicit frmMapLabels(LayerCustomizer& layers, QWidget* parent = nullptr);
  ~frmMapLabels() override;

  void chkLabel_Click();
  void cmdLabelColor_Click();
  void cmdLabelFont_Click();
  void cmdOKLabel_Click();

 private:
  QCheckBox* chkLabel = nullptr;
  QLabel* lblField = nullptr;
  QComboBox* cmbLabelField = nullptr;
  QLabel* lblColor = nullptr;
  QPushButton* cmdLabelColor = nullptr;
  QPushButton* cmdLabelFont = nullptr;
  QPushButton* cmdOKLabel = nullptr;

  void ShowColour();
  LayerCustomizer& layers_;
  int index_ = -1;
  std::unique_ptr<clsToolTip> oToolTip;
};

// One field of the advanced labels: the _MapData column and the caption key of its text.
struct AdvancedFieldDef {
  const char* key;
  const char* caption;
};
const std::vector<AdvancedFieldDef>& AdvancedFieldCatalogue();

// The label expression of `fields` as kept for the label drawing:
// Trim(k1)+'  '+Trim(k2)+'  '... (empty without fields).
QString AdvancedLabelExpression(const std::vector<AdvancedField>& fields);
// Fills _MapData.AdvancedLabels with each row's chosen fields, trimmed, each followed by two
// blanks; a row missing one of them gets no label. Only the catalogue's columns are taken, quoted
// as names; the separator is bound.
Error WriteAdvancedLabelsTo(sql::Connection& cn, const std::vector<AdvancedField>& fields);

class frmMAPAdvLbl : public QDialog {
  Q_OBJECT

 public:
  explicit frmMAPAdvLbl(MapWindowLink link, QWidget* parent = nullptr);
  ~frmMAPAdvLbl() override;

  void LVAvailable_DblClick();
  void LVSelected_DblClick();
  void LVSelected_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
  void Lst_AVL_PopUpMenuOptions(int index);
  void Lst_SEL_PopUpMenuOptions(int index);
  void cmdOK_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* LVAvailable = nullptr;
  QListWidget* LVSelected = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

  void AddAvailableFields(bool highlightedOnly);
  void AddSelectedField(const QString& text, const QString& key);
  void RemoveSelectedFields(bool highlightedOnly);
  void WriteAdvancedLabels();
  // The list's popup at `at` (on the screen), prepared for it, from a right press or the menu keys.
  void OpenPopup(bool available, const QPoint& at);
  void ShowPopup(bool available, const QPoint& at);

  MapWindowLink link_;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::maps
