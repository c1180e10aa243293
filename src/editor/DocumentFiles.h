// DocumentFiles: the editor's format codes and the reading and writing of documents by code.
//
// A format code says what a file or a memory text holds. The codes keep the roles the editor's
// hosts and its toolbar rely on; what stands behind each here:
//
//   1  plain text (UTF-8; a file that is not UTF-8 is read as Latin-1)
//   3  the editor's own file format: OpenDocument text (".odt"; also given to ".txm" names)
//   4  HTML
//   5  RTF, through LibreOffice's converter
//   9  Word 97 documents (".doc"), through LibreOffice's converter. In memory (DOCText) code 9
//      is the document text form of the metadata memos, which is HTML
//   10 XML and 11 CSS: not available; reading or writing them fails with a reason
//   12 PDF, written with Qt; never read
//
// Every file is written through a pending file beside the target, so a failed write leaves an
// existing file as it was.
#pragma once

#include <QPageLayout>
#include <QString>

#include "editor/EditorExport.h"
#include "platform/error/Error.h"

class QTextDocument;

namespace qv::editor {

enum FormatCode : int {
  kFormatText = 1,
  kFormatOwn = 3,
  kFormatHtml = 4,
  kFormatRtf = 5,
  kFormatDoc = 9,
  kFormatXml = 10,
  kFormatCss = 11,
  kFormatPdf = 12,
};

// The code for a file name, by its last characters without regard to case ("TXM" or "ODT" 3,
// "RTF" 5, "HTML" or "HTM" 4, "DOC" 9, "XML" 10, "CSS" 11, "PDF" 12, anything else 1). No dot
// is needed before the ending.
QVEDITOR_EXPORT int GetFormatFromFileName(const QString& fileName);

// The page documents are laid out on for printing and PDF: US Letter (12240 x 15840 twips).
QVEDITOR_EXPORT QPageLayout DocumentPageLayout();

// Number of pages the document fills when printed on DocumentPageLayout(); at least 1.
QVEDITOR_EXPORT int PageCount(const QTextDocument& document);

// What a file holds, ready to go into a document: HTML or plain text.
struct LoadedDocument {
  QString text;
  bool isHtml = false;
};

// Reads a file in `format`, skipping its first `offset` bytes. On failure the error says why:
// a format the editor cannot read or an offset past the end (5), a missing file (53), one that
// may not be read (70) or cannot be read (75), or the converter's error.
QVEDITOR_EXPORT Error ReadDocumentFile(const QString& path, qint64 offset, int format, LoadedDocument* loaded);

// Writes the document to `path` in `format`. On failure the error says why (no file name or a
// format the editor cannot write 5, a failed write 75, or the converter's error); the target is
// then unchanged.
QVEDITOR_EXPORT Error WriteDocumentFile(const QTextDocument& document, const QString& path, int format);

// The bytes of the document in `format` (the memory form), or the error that kept them from
// being made.
QVEDITOR_EXPORT Result<QByteArray> DocumentBytes(const QTextDocument& document, int format);

}  // namespace qv::editor
