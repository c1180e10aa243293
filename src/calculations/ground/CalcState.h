// The values the calculation wizard shares with the calculation procedures for one run: the
// time stamp and paths the wizard's set-up derives from the settings, and the files the previews and outputs leave behind. Owned by the
// calculation subsystem and put back by ResetApp. The kind is the wizard's own, chosen in the data
// view and handed to the wizard as it opens. The data view raises the rebuild flag through
// dataview/DataViewRequery.h, which the program's wiring binds here.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace qv::calc {

// One result of a calculation as the preview leaves it and the data entry step reads it: the
// value is text, provisional after the preview and settled (formatted to the new indicator's
// decimals) by the data entry step.
struct CalcLogRow {
  QString timePeriod;
  QString areaId;
  QString areaName;
  QString value;
  QString subgroup;
  QString source;
  // The source's identifier (SourceGId) where another source of the database shares its name,
  // so the row keeps its own source on the way to the new database; empty otherwise.
  QString sourceId = {};
};

struct CalcState {
  bool bCalcDataChanged = false;  // the data view queried anew since the wizard last copied its rows into _Data
  QByteArray sCalcDataKey;        // DataViewKey (CalcData.h) of the rows _Data holds; empty before the first copy
  QString sCalcParameter;      // time stamp of this calculation: now, formatted with CALC_TIME_STAMP
  QString sCalcOutputFolder;   // application folder + "/" + Spreadsheets Folder
  QString sExcelTemplatePath;  // the data entry template
  QString sCalcLogTemplate;    // the log template
  QString sDbTempTemplate;     // the empty database template
  int iCalcOption = 0;         // subtotal: area-code length of the lowest checked level
  QString sCalcLogFile;        // log workbook of the last preview
  QString sCalcOutputFile;     // data entry spreadsheet of the last output
  std::vector<CalcLogRow> vCalcLog;  // result rows of the last preview
};

// The one CalcState of the process.
CalcState& Calc();

}  // namespace qv::calc
