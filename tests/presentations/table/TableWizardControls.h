// The table wizard's controls and its colour panel's, as their tests reach them: each found in the
// window by its object name (support/FindChild.h), as the user's tools know it. `tw::LVRows(t)`
// is the row list of the wizard `t`; `tw::cmdAddOK(panel)` the colour panel's OK.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QWidget>

#include "platform/sheetview/SheetView.h"
#include "support/FindChild.h"
#include "ui/KeyedListView.h"
#include "ui/WizardPreview.h"

namespace qv::test::tw {

#define QV_TABLE_WIZARD_CONTROL(Type, name) \
  inline Type* name(const QObject& window) { return Child<Type>(window, QStringLiteral(#name)); } \
  inline Type* name(const QObject* window) { return Child<Type>(window, QStringLiteral(#name)); }

// The wizard's: the field lists and layout buttons (step 1), the texts, fonts, sort and colour
// coding (step 2), the preview (step 3).
QV_TABLE_WIZARD_CONTROL(QSplitter, SSSplitter)
QV_TABLE_WIZARD_CONTROL(ui::KeyedListView, LVAvailable)
QV_TABLE_WIZARD_CONTROL(ui::KeyedListView, LVColumns)
QV_TABLE_WIZARD_CONTROL(ui::KeyedListView, LVRows)
QV_TABLE_WIZARD_CONTROL(ui::KeyedListView, LVDetails)
QV_TABLE_WIZARD_CONTROL(QWidget, picLoadSettings)
QV_TABLE_WIZARD_CONTROL(QPushButton, CmdReset)
QV_TABLE_WIZARD_CONTROL(QPushButton, CmdSave)
QV_TABLE_WIZARD_CONTROL(QPushButton, CmdLoad)
QV_TABLE_WIZARD_CONTROL(QWidget, Picture2)
QV_TABLE_WIZARD_CONTROL(QLabel, lblTitle)
QV_TABLE_WIZARD_CONTROL(QLabel, lblSubTitle)
QV_TABLE_WIZARD_CONTROL(QLabel, lblBody)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtTitle)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtSubTitle)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtBody)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdTitleFont)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdSubTitleFont)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdBodyFont)
QV_TABLE_WIZARD_CONTROL(QGroupBox, FrameSort)
QV_TABLE_WIZARD_CONTROL(QCheckBox, chkSort)
QV_TABLE_WIZARD_CONTROL(QPushButton, CmdSort)
QV_TABLE_WIZARD_CONTROL(QGroupBox, FrameAddcolor)
QV_TABLE_WIZARD_CONTROL(QCheckBox, chkAddColor)
QV_TABLE_WIZARD_CONTROL(QWidget, Picture1)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdAddColor)
QV_TABLE_WIZARD_CONTROL(QCheckBox, chkFormatTable)
QV_TABLE_WIZARD_CONTROL(ui::WizardPreview, fraExcel)
QV_TABLE_WIZARD_CONTROL(sheet::SheetView, preview)

// The colour panel's ("frmAddColor").
QV_TABLE_WIZARD_CONTROL(QComboBox, cmbIndicator)
QV_TABLE_WIZARD_CONTROL(QComboBox, cmbBreak)
QV_TABLE_WIZARD_CONTROL(QComboBox, cmbHighIsGood)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtMinValue)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtMaxValue)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtDec)
QV_TABLE_WIZARD_CONTROL(QTableWidget, grdAddColor)
QV_TABLE_WIZARD_CONTROL(QLineEdit, txtFill)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdApply)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdAddOK)
QV_TABLE_WIZARD_CONTROL(QPushButton, cmdCancelOK)

#undef QV_TABLE_WIZARD_CONTROL

}  // namespace qv::test::tw
