// What the three log workbooks of this folder share: the file name, the header block, the
// inputs sheet's header row and area blocks, the fonts by language, and showing a saved log in
// the wizard's preview container.
//
// A log is built in memory, saved through the workbook layer's pending file (an existing log
// stays whole when a save fails) and read back from disk before it is shown, so what the user
// sees is what the next step reads.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/sheet/Workbook.h"

class QWidget;

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// "<sCalcOutputFolder>/Log_<word> (<stamp>).xlsx"; characters a file name cannot hold in the
// stamp become "-".
QString LogFilePath(const QString& word);
QString LogFileName(const QString& word);

// An empty log: the result sheet and the inputs sheet.
std::unique_ptr<sheet::Workbook> NewLogWorkbook();

// A1 (the kind's text, with " " and the "LOG_LOG" text on the inputs sheet), A3:B5; A1 bold,
// italic, 14 points; B4:B5 in the fallback font for a language listed for it.
void WriteLogHeader(sheet::Sheet& sheet, const QString& kindKey, const QString& word, bool withLogWord);

// The interface font (and size) on a range.
void InterfaceFont(sheet::Sheet& sheet, const sheet::Range& range);
// The fallback font on a range when the interface language is not English (its size too when
// the settings ask for it).
void FallbackFontWhenNotEnglish(sheet::Sheet& sheet, const sheet::Range& range);

// The inputs sheet's column headers in A9:H9 (value column right-aligned), over the header block.
void WriteInputsHeader(sheet::Sheet& sheet, const QString& kindKey, const QString& word);

// One input row of an area block: indicator, subgroup, period, value, unit, source.
struct InputRow {
  QString areaId, areaName;
  QString indicator, subgroup, timePeriod;
  QVariant value;
  QString unit, source;
};

// The blocks of the inputs sheet from row 11: the rows of each area in the given order, the
// area's code and name on its first row only, `gap` empty rows after each block. Codes and
// periods are text; `allText` makes every column text. Returns the row after the last block.
int WriteInputBlocks(sheet::Sheet& sheet, const QList<InputRow>& rows, int gap, bool allText);

// Reads the input rows of a query selecting AreaId, AreaName, Indicator, Subpop, TimePeriod,
// DataValue, Unit, Source.
QList<InputRow> ReadInputRows(sql::Connection& cn, const QString& sql, const QVariantList& params = {});

// Saves `wb` as `path` and reads it back; the workbook read, or null with `error` set.
std::unique_ptr<sheet::Workbook> SaveAndReopen(sheet::Workbook& wb, const QString& path, QString* error);

// The preview frame inside `container` (made on first use) showing `wb` (null: nothing).
void ShowInContainer(QWidget* container, sheet::Workbook* wb);

}  // namespace qv::calc
