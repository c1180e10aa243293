// DocumentFiles; see DocumentFiles.h.
#include "editor/DocumentFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <memory>

#include "editor/DocumentConverter.h"
#include "platform/fs/PendingFile.h"

namespace qv::editor {

namespace {

// A format the editor cannot read or write is a bad argument.
Error Unavailable(int format) {
  switch (format) {
    case kFormatXml:
      return Error(kErrInvalidArgument, QStringLiteral("The editor cannot read or write XML documents."));
    case kFormatCss: return Error(kErrInvalidArgument, QStringLiteral("The editor cannot read or write style sheets."));
    // PDF gets here only from ReadDocumentFile, because DocumentBytes writes that format itself;
    // so the reason speaks of reading alone.
    case kFormatPdf: return Error(kErrInvalidArgument, QStringLiteral("The editor cannot read PDF files."));
    default: return Error(kErrInvalidArgument, QStringLiteral("The editor knows no document format %1.").arg(format));
  }
}

// Writes into memory, so the same bytes can become a file, a memory text or the converter's input.
// A failed write gives the error, not the bytes made so far.
Result<QByteArray> OdtBytes(const QTextDocument& document) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named outright: a buffer has no file name from whose ending the writer could
  // tell it.
  QTextDocumentWriter writer(&buffer, "ODF");
  if (!writer.write(&document))
    return Error(kErrApplication, QStringLiteral("The document could not be written as OpenDocument text."));
  return bytes;
}

QByteArray PdfBytes(const QTextDocument& document) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageLayout(DocumentPageLayout());
  writer.setTitle(QStringLiteral("Information"));
  writer.setCreator(QStringLiteral("Quorvel"));
  // print() lays out a copy of an unpaginated document and adds margins of its own, so the page
  // layout's zero margins do not bring the text to the paper's edge. PageCount repeats that layout
  // and must stay in step with it.
  document.print(&writer);
  return bytes;
}

// RTF and Word files: the document goes to LibreOffice as OpenDocument text.
Result<QByteArray> ConvertedBytes(const QTextDocument& document, int format) {
  // The folder and its files go when this function returns, on failure too, so the result is read
  // into memory before then.
  QTemporaryDir work;
  if (!work.isValid())
    return Error(kErrPathFileAccess, QStringLiteral("No temporary folder for the conversion could be made."));
  const Result<QByteArray> odt = OdtBytes(document);
  if (!odt.ok()) return odt.error();
  // The base name matters: Convert looks for its result under the input's base name with the new
  // ending, here Information.rtf or Information.doc.
  const QString input = work.filePath(QStringLiteral("Information.odt"));
  QFile in(input);
  if (!in.open(QIODevice::WriteOnly) || in.write(odt.value()) != odt.value().size())
    return Error(kErrPathFileAccess,
                 QStringLiteral("The document could not be handed to the converter: %1").arg(in.errorString()));
  // Closed before the conversion starts, because the converter is another process and sees only
  // what has been flushed to the file.
  in.close();
  const bool rtf = format == kFormatRtf;
  QString output;
  // The filter and the ending are chosen together: Convert looks for a file with exactly this
  // ending, so a pair that disagrees would be reported as nothing written.
  if (const Error e = DocumentConverter::Convert(
          input, rtf ? QStringLiteral("rtf:Rich Text Format") : QStringLiteral("doc:MS Word 97"),
          rtf ? QStringLiteral("rtf") : QStringLiteral("doc"), work.filePath(QStringLiteral("out")), &output);
      !e.ok())
    return e;
  QFile out(output);
  if (!out.open(QIODevice::ReadOnly))
    return Error(kErrPathFileAccess, QStringLiteral("The converted file could not be read: %1").arg(out.errorString()));
  return out.readAll();
}

// The bytes are tried as UTF-8 first. One error makes the whole text Latin-1, in which each byte
// is a character: a byte E9 followed by a space is not valid UTF-8, so the file is decoded again
// and the E9 becomes an accented e.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  // A byte order mark left at the front would count as an invisible first character of the
  // document.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// An encoding that the page declares and Qt recognises is used when it is not UTF-8. The other
// cases go through DecodeText, so a page that claims UTF-8 but holds other bytes still falls back
// to Latin-1.
QString DecodeHtml(const QByteArray& bytes) {
  const auto encoding = QStringConverter::encodingForHtml(bytes);
  if (encoding && *encoding != QStringConverter::Utf8) {
    QStringDecoder decoder(*encoding);
    return decoder.decode(bytes);
  }
  return DecodeText(bytes);
}

// Files only LibreOffice reads: converted to HTML in a temporary folder.
Error ReadConverted(const QByteArray& bytes, const QString& extension, LoadedDocument* loaded) {
  QTemporaryDir work;
  if (!work.isValid())
    return Error(kErrPathFileAccess, QStringLiteral("No temporary folder for the conversion could be made."));
  // The ending carries the type of the source, because Convert is told only what to make, not what
  // it is given.
  const QString input = work.filePath(QStringLiteral("Imported.") + extension);
  QFile in(input);
  if (!in.open(QIODevice::WriteOnly) || in.write(bytes) != bytes.size())
    return Error(kErrPathFileAccess,
                 QStringLiteral("The file could not be handed to the converter: %1").arg(in.errorString()));
  in.close();
  QString output;
  if (const Error e = DocumentConverter::Convert(input, QStringLiteral("html:HTML (StarWriter)"),
                                                 QStringLiteral("html"), work.filePath(QStringLiteral("out")), &output);
      !e.ok())
    return e;
  QFile out(output);
  if (!out.open(QIODevice::ReadOnly))
    return Error(kErrPathFileAccess, QStringLiteral("The converted file could not be read: %1").arg(out.errorString()));
  // The first change to loaded: each failure above returns with it as the caller passed it.
  loaded->text = DecodeHtml(out.readAll());
  loaded->isHtml = true;
  return {};
}

// The number of a file that could not be opened for reading.
long OpenFailureCode(const QFile& file) {
  // To be called straight after the failed open, while the file object still holds that error.
  // Absence is tested first, so a missing file gets its own code whatever error the open left.
  if (!file.exists()) return kErrFileNotFound;
  return file.error() == QFileDevice::PermissionsError ? kErrPermissionDenied : kErrPathFileAccess;
}

}  // namespace

// The ending is compared without a dot, so "mydoc" counts as Word, while "report.docx" ends in
// none of the listed texts and is plain text. No listed ending is the tail of another, so a name
// can match only one of them.
int GetFormatFromFileName(const QString& fileName) {
  const QString upper = fileName.toUpper();
  // Compared as the endings are listed: the first that matches gives the code.
  struct Ending {
    const char* text;
    int code;
  };
  static const Ending endings[] = {{"TXM", kFormatOwn},   {"ODT", kFormatOwn},  {"RTF", kFormatRtf},
                                   {"HTML", kFormatHtml}, {"HTM", kFormatHtml}, {"DOC", kFormatDoc},
                                   {"XML", kFormatXml},   {"CSS", kFormatCss},  {"PDF", kFormatPdf}};
  for (const Ending& e : endings)
    if (upper.endsWith(QLatin1String(e.text))) return e.code;
  return kFormatText;
}

// A twip is 1/1440 inch: 12240 / 1440 = 8.5 and 15840 / 1440 = 11. PdfBytes and PageCount share
// this layout, so that the count agrees with the pages written.
QPageLayout DocumentPageLayout() {
  // 12240 x 15840 twips = 8.5 x 11 inches; the printed margins come from the document's frame.
  return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

int PageCount(const QTextDocument& document) {
  // Laid out as QTextDocument::print lays out an unpaginated document: on the page's full
  // size at the writer's resolution, with margins of 2 cm given at the screen's resolution
  // (the layout scales them to the device).
  QBuffer sink;
  // The writer is here for its resolution and page size; nothing is drawn on it and the buffer is
  // dropped.
  sink.open(QIODevice::WriteOnly);
  QPdfWriter writer(&sink);
  writer.setPageLayout(DocumentPageLayout());
  // The layout is changed on a copy, so the document on screen keeps its own page size, margins
  // and device.
  std::unique_ptr<QTextDocument> clone(document.clone());
  const QPaintDevice* source = document.documentLayout()->paintDevice();
  const int sourceDpi = source ? source->logicalDpiY() : 96;
  clone->documentLayout()->setPaintDevice(&writer);
  // 2 cm is 2 / 2.54 inch; at 96 dots per inch that is 75.59, cut to 75.
  const int margin = static_cast<int>((2 / 2.54) * sourceDpi);
  QTextFrameFormat frame = clone->rootFrame()->frameFormat();
  frame.setMargin(margin);
  clone->rootFrame()->setFrameFormat(frame);
  // The size is in the writer's own dots: at its default 1200 per inch, Letter is 10200 x 13200. A
  // size in screen dots would not fit the fonts, which are now measured for the writer.
  clone->setPageSize(QSizeF(writer.width(), writer.height()));
  return std::max(1, clone->pageCount());
}

// Serves both files and memory texts. kFormatDoc gives a real Word file from the converter here,
// not HTML, and like kFormatRtf it blocks while the converter runs.
Result<QByteArray> DocumentBytes(const QTextDocument& document, int format) {
  switch (format) {
    case kFormatText: return document.toPlainText().toUtf8();
    case kFormatHtml: return document.toHtml().toUtf8();
    case kFormatOwn: return OdtBytes(document);
    case kFormatPdf: return PdfBytes(document);
    case kFormatRtf:
    case kFormatDoc: return ConvertedBytes(document, format);
    default: return Unavailable(format);
  }
}

Error WriteDocumentFile(const QTextDocument& document, const QString& path, int format) {
  if (path.trimmed().isEmpty()) return Error(kErrInvalidArgument, QStringLiteral("No file name was given."));
  // All bytes are made before the target is approached, so a refused format or a failed conversion
  // never starts a pending file.
  const Result<QByteArray> bytes = DocumentBytes(document, format);
  if (!bytes.ok()) return bytes.error();
  fs::PendingFile pending(path);
  Error written = pending.Create();
  // Each step runs only if the one before succeeded, so the first failure is the one reported, and
  // Commit is not reached after an incomplete write.
  if (written.ok()) written = pending.Write(bytes.value());
  if (written.ok()) written = pending.Commit();
  if (!written.ok())
    return Error(written.code, QStringLiteral("The file %1 could not be written: %2")
                                   .arg(QDir::toNativeSeparators(path), written.description));
  return {};
}

Error ReadDocumentFile(const QString& path, qint64 offset, int format, LoadedDocument* loaded) {
  // Tested before the file is opened, so a format that cannot be read is reported as such even
  // when the file is missing. The second part turns away unknown codes such as 2.
  if (format == kFormatXml || format == kFormatCss || format == kFormatPdf ||
      !(format == kFormatText || format == kFormatHtml || format == kFormatOwn || format == kFormatRtf ||
        format == kFormatDoc))
    return Unavailable(format);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Error(
        OpenFailureCode(file),
        QStringLiteral("The file %1 could not be read: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
  if (offset > 0 && !file.seek(offset))
    return Error(kErrInvalidArgument, QStringLiteral("The file is shorter than the offset."));
  // Only the bytes after the offset are taken. The converter gets them as a file of their own and
  // needs no knowledge of the offset.
  const QByteArray bytes = file.readAll();
  switch (format) {
    case kFormatText:
      loaded->text = DecodeText(bytes);
      loaded->isHtml = false;
      return {};
    case kFormatHtml:
      loaded->text = DecodeHtml(bytes);
      loaded->isHtml = true;
      return {};
    case kFormatOwn: return ReadConverted(bytes, QStringLiteral("odt"), loaded);
    case kFormatRtf: return ReadConverted(bytes, QStringLiteral("rtf"), loaded);
    // Only kFormatDoc can arrive here, because the test at the top has turned away the other
    // codes.
    default: return ReadConverted(bytes, QStringLiteral("doc"), loaded);
  }
}

}  // namespace qv::editor
