// ctlWord's toolbar commands Print, Export and Import.
//
// Each asks through the responder (keys "PrintDocument", "ExportDocument", "ImportDocument");
// a cancelled dialog ends the command without a trace. A file that cannot be written or read,
// or a converter that is missing or fails, is handed to the host's failure call with the key of
// its message (EditorHooks.h), or told in the control's own box (key "ctlWord") where no host is
// bound, never passing in silence; an existing file is replaced only once the new one is complete.
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

#include "editor/DocumentFiles.h"
#include "editor/EditorHooks.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"

namespace qv {

namespace {

// The types offered, PDF first and chosen at the start.
const char* const kExportFilter =
    "Portable Document Format (*.pdf);;Rich Text Format (*.rtf);;Web Page (*.html);;"
    "Microsoft Word Document (*.doc);;OpenDocument Text (*.odt);;Text (*.txt)";
const char* const kImportFilter =
    "Rich Text Format (*.rtf);;Web Page (*.html *.htm);;Microsoft Word Document (*.doc);;"
    "OpenDocument Text (*.odt);;Text (*.txt)";

}  // namespace

void ctlWord::PrintDocument() {
  QTextDocument* document = TextControl_->document();
  const int pages = editor::PageCount(*document);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(editor::DocumentPageLayout());
  printer.setCopyCount(1);
  printer.setFromTo(1, pages);
  printer.setDocName(QStringLiteral("Information"));

  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, pages);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  // Printing to a file stays offered: on a desktop without a printer it is the only way to print.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (responder::Exec(QStringLiteral("PrintDocument"), &dialog) != QDialog::Accepted) return;
  document->print(&printer);
  if (printer.printerState() == QPrinter::Error) {
    lastError_ = Error(kErrDeviceUnavailable, QStringLiteral("The document could not be printed."));
    ShowFailure(EditorText("EDITOR PRINT", "Print"), "EDITOR PRINT FAILED",
                "The document could not be printed. Please check the printer, then try again.");
  }
}

void ctlWord::ExportDocument() {
  const QString name =
      responder::GetSaveFileName(QStringLiteral("ExportDocument"), this, EditorText("EDITOR EXPORT", "Export"),
                                 QString(), QString::fromLatin1(kExportFilter));
  if (name.isEmpty()) return;
  if (!SaveDocument(name, 0, editor::GetFormatFromFileName(name)))
    ShowFailure(EditorText("EDITOR EXPORT", "Export"), "EDITOR EXPORT FAILED",
                "The document could not be exported to the file you chose; a file of that name is kept as it was.");
}

void ctlWord::ImportDocument() {
  const QString name =
      responder::GetOpenFileName(QStringLiteral("ImportDocument"), this, EditorText("EDITOR IMPORT", "Import"),
                                 QString(), QString::fromLatin1(kImportFilter));
  if (name.isEmpty()) return;
  if (!LoadDocument(name, 0, editor::GetFormatFromFileName(name)))
    ShowFailure(EditorText("EDITOR IMPORT", "Import"), "EDITOR IMPORT FAILED",
                "The file you chose could not be imported; the document is unchanged.");
}

namespace {

// Wiring, bound once at start-up like the wizards' openers.
EditorHooks& Hooks() {
  static EditorHooks hooks;
  return hooks;
}

}  // namespace

void BindEditorHooks(EditorHooks hooks) { Hooks() = std::move(hooks); }

const EditorHooks& EditorHooksRef() { return Hooks(); }

QString EditorText(const char* key, const char* english) {
  const QString k = QString::fromLatin1(key);
  const QString text = Hooks().text ? Hooks().text(k) : QString();
  return text.trimmed().isEmpty() || text == k ? QString::fromUtf8(english) : text;
}

void ctlWord::ShowFailure(const QString& title, const char* messageKey, const char* english) {
  if (const auto& report = Hooks().reportFailure) {
    report(Error(lastError_.code, lastError_.description, QStringLiteral("ctlWord")), QString::fromLatin1(messageKey),
           QString::fromUtf8(english));
    return;
  }
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = QStringLiteral("ctlWord");
  request.title = title;
  request.text = lastError_.description;
  request.buttons = QStringList{QStringLiteral("OK")};
  responder::Ask(request, [&] {
    QMessageBox::warning(this, title, lastError_.description);
    return QVariant();
  });
}

}  // namespace qv
