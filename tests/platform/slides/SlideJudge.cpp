/*
 * Chains external programs: soffice writes a PDF into a temporary directory, pdfinfo gives the
 * page count that sizes the picture list, and pdfimages fills that list. The first error ends the
 * chain, and the result keeps whatever was counted before it. The PDF goes with the directory on
 * return, so only the optional page pictures remain.
 */
#include "SlideJudge.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/LibreOfficeProfile.h"

namespace qv::slides::test {

namespace {

// Returns an empty string on success, otherwise the error text. A program that cannot be started
// also ends up as "did not finish".
QString Run(const QString& program, const QStringList& args, QString* out, int timeoutMs = 180000) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Wait for the killed process to be gone before its profile is dropped.
    p.waitForFinished();
    qv::test::DropLibreOfficeProfiles();  // a killed LibreOffice may leave its profile locked
    return program + QStringLiteral(" did not finish");
  }
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
  return {};
}

}  // namespace

PdfJudgement JudgeWithImpress(const QString& pptx, const QString& picturePrefix) {
  PdfJudgement j;
  QTemporaryDir out;
  const QString profile = qv::test::LibreOfficeProfileArgument();
  if (profile.isEmpty()) {
    j.error = QStringLiteral("cannot write LibreOffice's profile");
    return j;
  }
  j.error = Run(QStringLiteral("soffice"), {profile, "--headless", "--convert-to", "pdf", "--outdir", out.path(), pptx},
                nullptr);
  if (!j.error.isEmpty()) return j;
  // Only the last suffix is replaced: "a.b.pptx" becomes "a.b.pdf".
  const QString pdf = out.path() + "/" + QFileInfo(pptx).completeBaseName() + ".pdf";
  if (!QFileInfo::exists(pdf)) {
    j.error = QStringLiteral("LibreOffice wrote no PDF");
    return j;
  }
  QString info;
  j.error = Run(QStringLiteral("pdfinfo"), {pdf}, &info);
  if (!j.error.isEmpty()) return j;
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  // With -1 the list below stays empty and no row passes the page check.
  j.pages = m.hasMatch() ? m.captured(1).toInt() : -1;
  QString list;
  j.error = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &list);
  if (!j.error.isEmpty()) return j;
  for (int i = 0; i < j.pages; ++i) j.imagesPerPage << 0;
  // Rows after the two heading lines: "page num type ..."; soft masks are not pictures.
  const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].simplified().split(QLatin1Char(' '));
    // A row "2 0 image ..." adds one to imagesPerPage[1].
    if (cols.size() < 3 || cols[2] != QLatin1String("image")) continue;
    const int page = cols[0].toInt();
    if (page >= 1 && page <= j.pages) ++j.imagesPerPage[page - 1];
  }
  if (!picturePrefix.isEmpty())
    j.error = Run(QStringLiteral("pdftoppm"), {"-png", "-r", "48", "-f", "1", "-l", "2", pdf, picturePrefix}, nullptr);
  return j;
}

}  // namespace qv::slides::test
