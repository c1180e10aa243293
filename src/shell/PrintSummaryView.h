// The selection summary workbook: what the user chose in the indicator, time or area step,
// written to a workbook in the temporary folder and shown in the print preview.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "ui/SelectionSummary.h"

class QWidget;

namespace qv {
namespace sheet {
class Workbook;
}

// The summary template: one empty worksheet, written from A1.
std::unique_ptr<sheet::Workbook> InterfaceIndTimeAreaDataTemplate();

// The indicator query of a classification (0..6) for `keyCount` selected keys, one "?" per key;
// by IUS row when `byRow`. Empty for an unknown classification.
QString SummaryIndicatorQuery(int classificationIndex, bool byRow, int keyCount);

// Fills and formats the first sheet of `wb` for "IND", "TIME" or "AREA". A query that fails is
// reported (silently) and leaves the sheet with its headers only.
void FillSummarySheet(sheet::Workbook& wb, const QString& summaryKind, const SummaryList& selectedList,
                      int classificationIndex);

// Writes the summary under a unique name in the temporary folder; the path, or "" on failure.
QString WriteSummaryWorkbook(const QString& summaryKind, const SummaryList& selectedList, int classificationIndex);

// Writes the summary, shows it modally in the print preview, then empties the temporary folder.
void PrintSummaryView(const QString& summaryKind, const SummaryList& selectedList, QWidget* callerForm,
                      int classificationIndex);

}  // namespace qv
