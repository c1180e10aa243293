// frmUninstall; see frmUninstall.h.
#include "companions/uninstall/frmUninstall.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

#include "companions/common/FolderChecks.h"
#include "platform/responder/Responder.h"

namespace qv::companions {

namespace {
// Client area, in twips (15 to a pixel).
constexpr int kWidth = 8790 / 15, kHeight = 960 / 15;

QString Listed(const QStringList& items) {
  QString out;
  for (const QString& i : items) out += QStringLiteral("\n- ") + i;
  return out;
}
}  // namespace

frmUninstall::frmUninstall(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmUninstall"));
  setWindowTitle(QStringLiteral("Uninstall"));
  setFixedSize(kWidth, kHeight);
  lblCaption_ = new QLabel(this);
  lblCaption_->setObjectName(QStringLiteral("lblCaption"));
  lblCaption_->setWordWrap(true);
  lblCaption_->setGeometry(12, 8, kWidth - 24, kHeight - 16);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QString frmUninstall::ResultText(const QString& name, const UninstallReport& report) {
  QString text;
  if (report.failed.isEmpty()) {
    text = name + QStringLiteral(" successfully uninstalled.");
  } else {
    text = name + QStringLiteral(" was not completely uninstalled.\n\nCould not remove:") + Listed(report.failed);
  }
  if (!report.removed.isEmpty()) text += QStringLiteral("\n\nRemoved:") + Listed(report.removed);
  return text;
}

int frmUninstall::Run(const QString& name) {
  if (const QString why = NameRefusal(name); !why.isEmpty()) {
    Tell(name + QStringLiteral(" UnInstall"),
         QStringLiteral("Nothing was removed: the product name \"%1\" %2.").arg(name, why), true);
    return 2;
  }
  show();
  lblCaption_->setText(QStringLiteral("Please wait while the setup removes ") + name +
                       QStringLiteral(" from your system."));
  lblCaption_->repaint();
  repaint();
  QApplication::processEvents();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  Uninstaller uninstaller(name);
  uninstaller.RunAll();
  report_ = uninstaller.Report();
  QApplication::restoreOverrideCursor();

  Tell(name + QStringLiteral(" UnInstall"), ResultText(name, report_), !report_.failed.isEmpty());
  hide();
  return report_.failed.isEmpty() ? 0 : 1;
}

void frmUninstall::Tell(const QString& title, const QString& text, bool failed) {
  QTextStream(failed ? stderr : stdout) << text << '\n';
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = QStringLiteral("frmUninstall");
  request.title = title;
  request.text = text;
  request.buttons = QStringList{QStringLiteral("OK")};
  request.details.insert(QStringLiteral("icon"), failed ? QStringLiteral("warning") : QStringLiteral("information"));
  responder::Ask(request, [&] {
    QMessageBox box(failed ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.exec();
    return QVariant();
  });
}

}  // namespace qv::companions
