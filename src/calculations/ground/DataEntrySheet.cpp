#include "calculations/ground/DataEntrySheet.h"

#include "calculations/ground/CalcGroundSettings.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/ground/CalcProgress.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sheet/Workbook.h"

#include <algorithm>

namespace qv::calc {

namespace {

// Rows put in the sheet between two figures told of the building's progress.
constexpr size_t kEntryRowsTold = 256;
// The writer's asks while it assembles the file (one about every 10 ms) between two creeps of
// the bar.
constexpr qint64 kAsksACreep = 25;

}  // namespace

QString CleanFileName(const QString& text) {
  QString out = text;
  for (const QChar c : QStringLiteral("\\/:*?\"<>|")) out.replace(c, QLatin1Char('_'));
  return out;
}

std::unique_ptr<sheet::Workbook> BuildDataEntryWorkbook(const std::vector<CalcLogRow>& rows,
                                                         const DataEntryHeader& header, CalcFeedback* feedback) {
  CalcFeedback untold;
  CalcStages stages(feedback ? *feedback : untold);
  // The rows, then the columns fitted to them.
  stages.Stage(75);
  auto wb = std::make_unique<sheet::Workbook>();
  // The sheet is read back as the first sheet, never by its name: named in the user's language.
  sheet::Sheet* s = wb->AddSheet(GetStringOr(QStringLiteral("SHEET DATA ENTRY"), QStringLiteral("Sheet1"))).value();
  wb->SetActiveSheet(0);
  const AppState& a = App();
  const auto label = [&](int row, int col, const char* key) { s->SetRawValue(row, col, sheet::Value::Str(GetString(QLatin1String(key)))); };
  label(1, 1, "Data Entry Spreadsheet");
  label(3, 1, "Comm_Sector");
  label(4, 1, "Comm_Class");
  label(5, 1, "Comm_Indicator");
  label(7, 1, "Comm_Unit");
  // Two sources of one name: a seventh column names each row's source by its identifier.
  const bool sourceIds = std::any_of(rows.cbegin(), rows.cend(), [](const CalcLogRow& r) { return !r.sourceId.isEmpty(); });
  const int columns = sourceIds ? 7 : 6;
  const char* const headings[7] = {"Comm_Time", "Comm_Area Id", "Comm_Area Name", "Comm_Datavalue", "Subpop",
                                   "Comm_Source", "CALC SOURCE ID"};
  for (int c = 0; c < columns; ++c) label(9, c + 1, headings[c]);

  const int first = kDataEntryFirstRow;
  const int last = first + std::max<int>(0, static_cast<int>(rows.size()) - 1);
  const sheet::Range top{1, 1, 9, columns};
  const sheet::Range block{first, 1, last, columns};
  const auto column = [&](int col) { return sheet::Range{first, col, last, col}; };
  if (!PrefsRef().sFontName.isEmpty()) {
    s->SetFontName(top, PrefsRef().sFontName);
    s->SetFontName(block, PrefsRef().sFontName);
  }
  if (PrefsRef().iFontSize > 0) {
    s->SetFontSize(top, PrefsRef().iFontSize);
    s->SetFontSize(block, PrefsRef().iFontSize);
  }
  const bool english = a.sLanguageCode.compare(CalcGroundSettingsRef().sEnglishColumn, Qt::CaseInsensitive) == 0;
  const bool defaultSize =
      !english && CalcGroundSettingsRef().bUseDefaultFontSize && CalcGroundSettingsRef().iDefaultFontSize > 0;
  QList<int> defaultFontColumns{1, 4};
  if (!english) defaultFontColumns << 2 << 6;
  for (int col : defaultFontColumns) {
    if (!CalcGroundSettingsRef().sDefaultFont.isEmpty())
      s->SetFontName(column(col), CalcGroundSettingsRef().sDefaultFont);
    if (defaultSize) s->SetFontSize(column(col), CalcGroundSettingsRef().iDefaultFontSize);
  }
  s->SetHAlign(block, sheet::HAlign::General);
  // Periods and area IDs are identifiers: text before anything is written.
  s->SetNumberFormat(column(1), QStringLiteral("@"));
  s->SetNumberFormat(column(2), QStringLiteral("@"));

  const auto text = [&](int row, int col, const QString& value) {
    if (!value.isEmpty()) s->SetRawValue(row, col, sheet::Value::Str(value));
  };
  text(3, 2, header.sector);
  text(4, 2, header.className);
  text(5, 2, header.indicator);
  text(7, 2, header.unit);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i % kEntryRowsTold == 0) stages.Set(qint64(i), qint64(rows.size()));
    const CalcLogRow& r = rows[i];
    const int row = first + static_cast<int>(i);
    text(row, 1, r.timePeriod);
    text(row, 2, r.areaId);
    text(row, 3, r.areaName);
    if (const std::optional<double> v = ReadCalcNumber(r.value)) {
      s->SetRawValue(row, 4, sheet::Value::Num(*v));
      const int n = DecimalsShown(r.value);
      if (n > 0) s->SetNumberFormat(sheet::Range::Cell(row, 4), QStringLiteral("0.") + QString(n, QLatin1Char('0')));
    } else {
      text(row, 4, r.value);
    }
    text(row, 5, r.subgroup);
    text(row, 6, r.source);
    text(row, 7, r.sourceId);
  }
  stages.Stage(100);
  s->AutoFitAllColumns();
  stages.EndStage();
  wb->SetModified(false);
  return wb;
}

Error Fill_VALUES_IN_EXCEL(const std::vector<CalcLogRow>& rows, const DataEntryHeader& header,
                           const QString& fileIndicator, const QString& fileUnit, const QString& folder,
                           QString* path, CalcFeedback* feedback) {
  CalcFeedback untold;
  CalcFeedback& told = feedback ? *feedback : untold;
  const QString base = QStringLiteral("Data_") + CleanFileName(fileIndicator.trimmed()) + QLatin1Char('_') +
                       CleanFileName(fileUnit.trimmed());
  if (!fs::MakePath(folder))
    return Error(kErrPathNotFound, QStringLiteral("The folder %1 cannot be created.").arg(folder));
  const QString name = GetUniqueXlsName(base, folder);
  if (name.isEmpty())
    return Error(kErrPathFileAccess, QStringLiteral("No free file name for %1 is left in %2.").arg(base, folder));
  const QString file = fs::NormalizePath(folder) + QLatin1Char('/') + name;
  // Built in memory, then written: its rows, then the file assembled and zipped.
  CalcStages stages(told);
  stages.Stage(45);
  StageFeedback building(stages);
  std::unique_ptr<sheet::Workbook> wb = BuildDataEntryWorkbook(rows, header, &building);
  stages.Stage(90);
  // The writer asks whether to stop before each row of the sheet, then about every 10 ms while
  // it assembles the file: the asks tell how far it has come.
  const qint64 sheetRows = kDataEntryFirstRow + qint64(rows.size());
  qint64 asked = 0;
  const auto stopped = [&] {
    ++asked;
    if (asked < sheetRows) {
      stages.Set(asked, sheetRows);
    } else if (asked == sheetRows) {
      stages.Stage(100);
    } else if ((asked - sheetRows) % kAsksACreep == 0) {
      stages.Creep();
    }
    return told.Cancelled();
  };
  if (Error e = wb->SaveAs(file, stopped); !e.ok()) return e;
  stages.EndStage();
  *path = file;
  return {};
}

CalcEntry ReadDataEntrySheet(const sheet::Sheet& sheet) {
  CalcEntry entry;
  const auto value = [&](int row, int col) {
    const sheet::Value v = sheet.GetValue(row, col);
    switch (v.kind) {
      case sheet::Value::Kind::Number: return QVariant(v.number);
      case sheet::Value::Kind::Boolean: return QVariant(v.number != 0);
      case sheet::Value::Kind::Empty: return QVariant();
      default: return QVariant(v.text);
    }
  };
  entry.sector = value(3, 2);
  entry.className = value(4, 2);
  entry.indicator = value(5, 2);
  entry.unit = value(7, 2);
  // The last row holding anything, in any column.
  int last = 0;
  for (const auto& [key, cell] : sheet.Cells()) {
    const int row = sheet::Sheet::KeyRow(key);
    if (row > last && (cell.HasFormula() || !sheet.GetValue(row, sheet::Sheet::KeyCol(key)).IsEmpty())) last = row;
  }
  for (int row = kDataEntryFirstRow; row <= last; ++row) {
    QVector<QVariant> r(7);
    for (int c = 0; c < 7; ++c) r[c] = value(row, c + 1);
    entry.data << r;
  }
  return entry;
}

}  // namespace qv::calc
