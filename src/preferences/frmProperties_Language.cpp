// frmProperties: the language list and the import of language databases, the font lists with
// their preview, and the global colour.
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "core/ValueFormats.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/registry/Registry.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "preferences/LanguageImport.h"
#include "preferences/frmProperties.h"
#include "ui/Captions.h"
#include "ui/Messages.h"

namespace qv {

namespace {

QColor ColourOf(std::int32_t value) {
  int r = 0, g = 0, b = 0;
  SplitColor(value, r, g, b);
  return QColor(r, g, b);
}

std::int32_t ValueOf(const QColor& c) { return c.red() + c.green() * 256 + c.blue() * 65536; }

// Selects the first item for which `same` holds; false when none does (the selection stays).
template <typename Pred>
bool SelectFirst(QComboBox* box, Pred same) {
  for (int i = 0; i < box->count(); ++i)
    if (same(box->itemText(i))) {
      box->setCurrentIndex(i);
      return true;
    }
  return false;
}

}  // namespace

void frmProperties::FillLanguageList() {
  const QSignalBlocker quiet(cmbLanguages);
  cmbLanguages->clear();
  QStringList codes;
  for (const PairRow& row : App().vLanguageFiles)
    if (!row[1].trimmed().isEmpty()) codes << row[1];
  codes.sort(Qt::CaseInsensitive);
  cmbLanguages->addItems(codes);
  cmbLanguages->setCurrentIndex(-1);
  SelectFirst(cmbLanguages, [&](const QString& t) { return t.toUpper() == snapshot_.sOldLanguageCode.toUpper(); });
}

void frmProperties::FillPropertyLists() {
  FillLanguageList();
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  families.removeDuplicates();
  cmbSystemFonts->addItems(families);
  cmbSystemFonts->setCurrentIndex(-1);
  // A font that is not installed here (a language database names a font of another system) stays
  // shown as typed text, like a size outside the list; the preview then draws its substitute.
  if (!SelectFirst(cmbSystemFonts, [&](const QString& t) { return t == snapshot_.sOldFontName; }))
    cmbSystemFonts->setEditText(snapshot_.sOldFontName);
  for (const char* key : {"PROP GENERAL FONT STYLE REGULAR", "PROP GENERAL FONT STYLE ITALICS",
                          "PROP GENERAL FONT STYLE BOLD", "PROP GENERAL FONT STYLE BOLD ITALICS"})
    cmbFontStyle->addItem(SetCaption(QLatin1String(key)));
  cmbFontStyle->setCurrentIndex(PrefsRef().iFontStyle >= 0 && PrefsRef().iFontStyle <= 3 ? PrefsRef().iFontStyle : -1);
  for (int size = 7; size <= 30; ++size) cmbFontSize->addItem(QString::number(size));
  cmbFontSize->setCurrentIndex(-1);
  // A size outside the list shows as typed text with no item selected.
  if (!SelectFirst(cmbFontSize, [&](const QString& t) { return t == snapshot_.sOldFontSize; }))
    cmbFontSize->setEditText(snapshot_.sOldFontSize);
}

void frmProperties::DrawFontPreview() {
  if (!bFormLoaded) return;
  const QString blanks(15, QLatin1Char(' '));
  lblPreviewText->setText(blanks + cmbSystemFonts->currentText() + blanks);
  QFont f = lblPreviewText->font();
  f.setFamily(cmbSystemFonts->currentText());
  switch (cmbFontStyle->currentIndex()) {
    case 0: f.setBold(false), f.setItalic(false); break;
    case 1: f.setBold(false), f.setItalic(true); break;
    case 2: f.setBold(true), f.setItalic(false); break;
    case 3: f.setBold(true), f.setItalic(true); break;
    default: break;
  }
  bool ok = false;
  const int size = cmbFontSize->currentText().trimmed().toInt(&ok);
  if (ok && size > 0 && size <= 400) f.setPointSize(size);
  lblPreviewText->setFont(f);
  lblPreviewText->adjustSize();
  // The box holds the whole name, however tall and wide the chosen font draws it (a large size, a
  // wide or tall face, another face standing in for one not installed): it grows to the label's
  // height and to the name's width, and the name stands in its middle, the blanks beside it
  // passing out of sight where the box is narrower than they are.
  const QFontMetrics metrics(f);
  const QString name = cmbSystemFonts->currentText();
  const int nameWidth = std::max(metrics.horizontalAdvance(name), metrics.boundingRect(name).right() + 1);
  const int edges = 2 * picPreview->frameWidth();
  picPreview->setMinimumSize(nameWidth + edges + 2 * metrics.averageCharWidth(),
                             std::max(TwipsToPx(900), lblPreviewText->height() + edges + 2));
  const int left = (picPreview->width() - lblPreviewText->width()) / 2;
  const int top = (picPreview->height() - lblPreviewText->height()) / 2;
  lblPreviewText->move(left, top);
  // The base line runs under the name's ink alone (a glyph reaching left of its place included):
  // from side to side it would meet the frame and, with the frame's bottom, draw a second, thin
  // frame under the name.
  const QFontMetricsF exact(f);
  const qreal nameAt = left + exact.horizontalAdvance(blanks);
  const QRectF ink = exact.boundingRect(name);
  const int nameLeft = std::max(int(std::floor(nameAt + std::min<qreal>(0, ink.left()))), edges);
  const int nameRight = std::min(int(std::ceil(nameAt + std::max(exact.horizontalAdvance(name), ink.right()))),
                                 picPreview->width() - edges);
  lnPreview->setGeometry(nameLeft, top + lblPreviewText->height() - 2, std::max(0, nameRight - nameLeft), 2);
}

void frmProperties::cmbLanguages_Click() {
  if (cmbLanguages->currentIndex() < 0) return;
  EnableApply();
  const QString code = cmbLanguages->currentText();
  const QString path = GetLanguageFilePath(QStringLiteral("QUOR"), code);
  if (path.isEmpty() || !fs::FileExists(path)) return;
  auto cn = CreateTheConnection(path, sql::Connection::Mode::ReadOnly);
  if (!cn || !cn->IsOpen()) return;
  // The code comes from a file name a user may have imported: it is bound, never spliced.
  sql::Recordset rs =
      cn->Query(QStringLiteral("SELECT DISTINCT FontName, FontSize FROM LangMaster WHERE LangCode = ?"), {code});
  if (!rs.IsOpen() || rs.Eof()) return;
  const QString fontName = rs.Value(0).toString();
  const int fontSize = rs.Value(1).toInt();
  if (!fontName.trimmed().isEmpty())
    SelectFirst(cmbSystemFonts, [&](const QString& t) { return t.toUpper() == fontName.toUpper(); });
  SelectFirst(cmbFontSize, [&](const QString& t) { return t.toInt() == fontSize; });
}

void frmProperties::cmdImport_Click() {
  const QString languageFolder = LanguageFolder();
  QString start = registry::GetRegistryValue(registry::HKEY_LOCAL_MACHINE,
                                             QStringLiteral("Software\\QUORVEL\\Quorvel Language 4.0"),
                                             QStringLiteral("Language Path"));
  start = fs::NormalizePath(start.trimmed());
  if (!start.isEmpty() && !fs::DirExists(start)) start.clear();
  const QString chosen = responder::GetOpenFileName(
      QStringLiteral("cmdImport"), this,
      GetStringOr(QStringLiteral("PROP IMPORT TITLE"), QStringLiteral("Import a language database")), start,
      GetStringOr(QStringLiteral("PROP IMPORT FILTER"), QStringLiteral("Quorvel language database (QV_*.mdb)")));
  if (chosen.isEmpty()) return;
  const LanguageImport import = PlanLanguageImport(chosen, languageFolder);
  if (import.alreadyInstalled) return;
  if (!import.error.ok()) {
    ReportFailure({import.error, QStringLiteral("cmdImport_Click"), import.messageKey});
    return;
  }
  if (fs::FileExists(import.target) && ShowMessage(QStringLiteral("285"), msg::kYesNo, msg::kQuestion) != msg::kYes)
    return;
  if (const Error e = InstallLanguageDatabase(import); !e.ok()) {
    ReportFailure({Error(kErrPathFileAccess, e.description), QStringLiteral("cmdImport_Click"),
                   QStringLiteral("PROP IMPORT FAILED"), msg::kExclamation, e.description});
    return;
  }
  FillLanguageArray();
  // The list shows every database of the folder again, the language in force selected; its
  // click moves the font choices to that language's font.
  {
    const QSignalBlocker quiet(cmbLanguages);
    cmbLanguages->clear();
    QStringList codes;
    for (const PairRow& row : App().vLanguageFiles) codes << row[1];
    codes.sort(Qt::CaseInsensitive);
    cmbLanguages->addItems(codes);
    cmbLanguages->setCurrentIndex(-1);
  }
  SelectFirst(cmbLanguages, [&](const QString& t) { return t.toUpper() == snapshot_.sOldLanguageCode.toUpper(); });
}

void frmProperties::SetGlobalColour(std::int32_t colour) {
  globalColour_ = colour;
  QPalette p = lblGlobalColor->palette();
  p.setColor(QPalette::Window, ColourOf(colour));
  lblGlobalColor->setPalette(p);
}

void frmProperties::cmdBrowseColor_Click() {
  const std::optional<QColor> picked =
      responder::GetColor(QStringLiteral("cmdBrowseColor"), this, ColourOf(globalColour_));
  // A cancelled picker keeps the colour shown.
  if (picked && picked->isValid()) SetGlobalColour(ValueOf(*picked));
  EnableApply();
}

}  // namespace qv
