// frmUninstall; see frmUninstall.h.
#include "companions/uninstall/frmUninstall.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include "companions/common/FolderChecks.h"
#include "platform/responder/Responder.h"

namespace qv::companions {

namespace {
// Client area, in twips (15 to a pixel).
constexpr int kWidth = 8790 / 15, kHeight = 960 / 15;
}  // namespace

frmUninstall::frmUninstall(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmUninstall"));
  setWindowTitle(QStringLiteral("Uninstall"));
  // 8790 and 960 twips come to 586 by 64 pixels, which leaves the label 562 by 48 inside its
  // margins.
  setFixedSize(kWidth, kHeight);
  lblCaption_ = new QLabel(this);
  lblCaption_->setObjectName(QStringLiteral("lblCaption"));
  lblCaption_->setWordWrap(true);
  lblCaption_->setGeometry(12, 8, kWidth - 24, kHeight - 16);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// A refused name returns before the window is shown or an Uninstaller exists. Otherwise the call
// blocks until the work is done and the result has been told.
int frmUninstall::Run(const QString& name) {
  if (const QString why = NameRefusal(name); !why.isEmpty()) {
    Tell(name + QStringLiteral(" UnInstall"), RefusedNameText(name, why), true);
    return kNameRefused;
  }
  show();
  lblCaption_->setText(QStringLiteral("Please wait while the setup removes ") + name +
                       QStringLiteral(" from your system."));
  lblCaption_->repaint();
  repaint();

  // The removal runs at the event loop's next turn, once the window has been shown and drawn;
  // Run waits for it there.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Uninstaller uninstaller(name);
  QEventLoop removing;
  // The zero timer can fire only once exec() is turning the loop, so quit() always finds a running
  // loop to end. Capturing by reference is sound because Run stays in exec() until then.
  QTimer::singleShot(0, &removing, [&] {
    uninstaller.RunAll();
    removing.quit();
  });
  removing.exec();
  // The report is kept in the member because the uninstaller ends with this call, while Report()
  // can be asked later.
  report_ = uninstaller.Report();
  QApplication::restoreOverrideCursor();

  const int code = ExitCode(report_);
  Tell(name + QStringLiteral(" UnInstall"), ResultText(name, report_), code != kUninstalled);
  hide();
  return code;
}

// The text goes to a stream before the question is asked, so it is there even while a box waits
// for its answer. Failures go to the error stream, successes to the standard output.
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
