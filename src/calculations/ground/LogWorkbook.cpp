// The log workbook frame: file name, the two sheets, the header block, the decimals row, fonts
// and saving.
#include "calculations/ground/LogWorkbook.h"

#include "calculations/ground/CalcGroundSettings.h"
#include "calculations/ground/CalcKind.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace qv::calc {

LogWorkbook::LogWorkbook(const QString& kindKey, const QString& fileWord, LogPlace place)
    : kindKey_(kindKey), fileWord_(fileWord), place_(std::move(place)), book_(std::make_unique<sheet::Workbook>()) {
  // The log template: two worksheets, the result sheet first, named as a new workbook's sheets
  // in the interface language. Every reader takes them by their place, never by name.
  (void)book_->AddSheet(GetStringOr(QStringLiteral("SHEET LOG RESULT"), QStringLiteral("Sheet1")));
  (void)book_->AddSheet(GetStringOr(QStringLiteral("SHEET LOG INPUTS"), QStringLiteral("Sheet2")));
  book_->SetActiveSheet(0);
}

LogWorkbook::LogWorkbook(const QString& kindKey, const QString& fileWord, std::unique_ptr<sheet::Workbook> book,
                         LogPlace place)
    : kindKey_(kindKey), fileWord_(fileWord), place_(std::move(place)), book_(std::move(book)) {}

std::unique_ptr<sheet::Workbook> LogWorkbook::TakeBook() && { return std::move(book_); }

LogWorkbook::LogWorkbook(LogWorkbook&&) noexcept = default;
LogWorkbook& LogWorkbook::operator=(LogWorkbook&&) noexcept = default;
LogWorkbook::~LogWorkbook() = default;

QString LogWorkbook::FileName(const QString& fileWord, const QString& stamp) {
  QString safe = stamp;
  for (QChar& c : safe)
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  // In the interface language; the file is found again only through the path kept when it was
  // written.
  const QString word = GetStringOr(QStringLiteral("LOG FILE ") + fileWord, fileWord);
  return GetStringOr(QStringLiteral("LOG FILE PREFIX"), QStringLiteral("Log_")) + word + QStringLiteral(" (") + safe +
         QStringLiteral(").xlsx");
}

QString LogWorkbook::Path() const {
  return QDir(place_.folder).filePath(FileName(fileWord_, place_.stamp));
}

sheet::Sheet& LogWorkbook::Result() const { return *book_->SheetAt(0); }
sheet::Sheet& LogWorkbook::Inputs() const { return *book_->SheetAt(1); }

void LogWorkbook::WriteLogHeader(sheet::Sheet& s, bool withLogWord) const {
  const QString title = GetString(kindKey_);
  s.SetValue(1, 1, withLogWord ? title + QStringLiteral(" ") + GetString(QStringLiteral("LOG_LOG")) : title);
  s.SetValue(3, 1, GetString(QStringLiteral("LOG_MODULE")));
  s.SetValue(3, 2, title);
  s.SetValue(4, 1, GetString(QStringLiteral("LOG_DATE_TIME")));
  s.SetNumberFormat(sheet::Range::Cell(4, 2), QStringLiteral("@"));
  s.SetValue(4, 2, place_.stamp);
  s.SetValue(5, 1, GetString(QStringLiteral("LOG_LOG_FILENAME")));
  s.SetValue(5, 2, FileName(fileWord_, place_.stamp));
  InterfaceFont(s, {1, 1, 5, 2});
  const AppState& a = App();
  if (!a.sLanguageCode.trimmed().isEmpty() &&
      CalcGroundSettingsRef().sCustomToolTip.contains(a.sLanguageCode.trimmed()) &&
      !CalcGroundSettingsRef().sDefaultFont.isEmpty()) {
    s.SetFontName({4, 2, 5, 2}, CalcGroundSettingsRef().sDefaultFont);
    if (CalcGroundSettingsRef().iDefaultFontSize > 0)
      s.SetFontSize({4, 2, 5, 2}, CalcGroundSettingsRef().iDefaultFontSize);
  }
  s.SetFontSize(sheet::Range::Cell(1, 1), 14);
  s.SetBold(sheet::Range::Cell(1, 1), true);
  s.SetItalic(sheet::Range::Cell(1, 1), true);
}

void LogWorkbook::FitHeaderLabels() const {
  for (int i = 0; i < book_->SheetCount(); ++i) {
    sheet::Sheet* s = book_->SheetAt(i);
    if (!s || s->IsChartSheet()) continue;
    const double fitted = s->ColumnWidth(1);
    s->AutoFitColumns({3, 1, 5, 1});  // leaves the width alone where A3:A5 are empty
    if (s->ColumnWidth(1) < fitted) s->SetColumnWidth(1, fitted);
  }
}

void LogWorkbook::WriteDecimalsRow(const QString& decimals, int row, int col) const {
  sheet::Sheet& s = Result();
  s.SetValue(row, 1, GetString(QStringLiteral("Comm_DECIMAL")));
  // A number, so ROUND over it works in any spreadsheet; an empty box leaves the cell empty.
  if (!decimals.trimmed().isEmpty()) (void)s.SetTyped(row, col, decimals.trimmed());
  InterfaceFont(s, {row, 1, row, col});
  FallbackFont(s, sheet::Range::Cell(row, col));
}

void LogWorkbook::WriteRow(sheet::Sheet& s, int row, int col, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i)
    if (!texts[i].isEmpty()) s.SetValue(row, col + i, texts[i]);
}

void LogWorkbook::InterfaceFont(sheet::Sheet& s, const sheet::Range& range) {
  if (!PrefsRef().sFontName.isEmpty()) s.SetFontName(range, PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) s.SetFontSize(range, PrefsRef().iFontSize);
}

bool LogWorkbook::NonEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.trimmed() != CalcGroundSettingsRef().sEnglishColumn;
}

void LogWorkbook::FallbackFont(sheet::Sheet& s, const sheet::Range& range) {
  if (!NonEnglish()) return;
  if (!CalcGroundSettingsRef().sDefaultFont.isEmpty()) s.SetFontName(range, CalcGroundSettingsRef().sDefaultFont);
  if (CalcGroundSettingsRef().bUseDefaultFontSize && CalcGroundSettingsRef().iDefaultFontSize > 0)
    s.SetFontSize(range, CalcGroundSettingsRef().iDefaultFontSize);
}

qv::Error LogWorkbook::Save(CalcFeedback* told) {
  const QString path = Path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return qv::Error(qv::kErrPathNotFound, QStringLiteral("The folder of %1 cannot be made.").arg(path));
  book_->SetActiveSheet(0);
  FitHeaderLabels();
  if (!told) return book_->SaveAs(path);  // which recalculates first
  // The writer asks whether to stop before each row of the sheets: the asks tell how far it has
  // come, until it assembles the file.
  qint64 rows = 0;
  for (int i = 0; i < book_->SheetCount(); ++i) {
    int row = 0;
    for (const auto& cell : book_->SheetAt(i)->Cells())
      if (sheet::Sheet::KeyRow(cell.first) != row) {
        row = sheet::Sheet::KeyRow(cell.first);
        ++rows;
      }
  }
  qint64 asked = 0;
  int shown = -1;
  const qv::Error saved = book_->SaveAs(path, [&] {
    if (const int figure = int(std::min(++asked, rows) * 100 / std::max<qint64>(rows, 1)); figure > shown) {
      shown = figure;
      told->SetProgress(figure);
    }
    return told->Cancelled();
  });
  if (saved.ok() && shown < 100) told->SetProgress(100);
  return saved;
}

}  // namespace qv::calc
