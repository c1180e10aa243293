// The values the calculation wizard shares with the calculation procedures for one run: the
// time stamp and paths the wizard's set-up derives from the settings, the source indicator of
// the calculation, and the files the previews and outputs leave behind. Owned by the
// calculation subsystem and put back by ResetApp; the kind (iCalcType) and the rebuild flag
// (bCalcDataChanged) stay in the core's state, since the data view sets them.
#pragma once

#include <QString>

namespace qv::calc {

struct CalcState {
  QString sCalcParameter;      // time stamp of this calculation: now, formatted with CALC_TIME_STAMP
  QString sCalcOutputFolder;   // application folder + "/" + Spreadsheets Folder
  QString sExcelTemplatePath;  // the data entry template
  QString sCalcLogTemplate;    // the log template
  QString sDbTempTemplate;     // the empty database template
  QString sCalcName;           // indicator of the calculation's source
  QString sCalcSubgroup;       // subgroup of the calculation's source
  QString sCalcCaption;        // subtotal: sector of its indicator
  QString sCalcCaption2;       // subtotal: class of its indicator
  int iCalcOption = 0;         // subtotal: area-code length of the lowest checked level
  QString sCalcLogFile;        // log workbook of the last preview
  QString sCalcOutputFile;     // data entry spreadsheet of the last output
};

// The one CalcState of the process.
CalcState& Calc();

}  // namespace qv::calc
