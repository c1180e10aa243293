// Progress: the wait window the main program shows during long work.
//
// At most one copy runs per user: a second copy ends at once without a window. The window closes,
// and the program ends, on the main program's request, or by itself when the program that
// started it has ended without asking. The command
// line ("/h" and "/w" with numbers from the main program) is read but changes nothing. The word in
// the window follows the interface language the program's preferences name.
#include <QApplication>

#include "companions/progress/WaitWords.h"
#include "companions/progress/frmProgress.h"
#include "platform/instance/Instance.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Progress"));

  qv::instance::SingleInstance single(QString::fromLatin1(qv::frmProgress::kCaption));
  if (!single.IsFirst()) return 0;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The switches are accepted for the main program's sake and otherwise unused.
  QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));
  commandLine.replace(QStringLiteral("  "), QStringLiteral(" "));
  Q_UNUSED(commandLine);

  qv::frmProgress window(
      qv::progress::RetrievingWord(qv::progress::ApplicationFolderAbove(QApplication::applicationDirPath())));
  QObject::connect(&window, &qv::frmProgress::Closed, &app, &QCoreApplication::quit);
  window.MakeTopMost();
  window.Listen();
  window.CloseWhenStarterEnds();
  QApplication::restoreOverrideCursor();

  window.CentreOnScreen();
  window.show();
  return app.exec();
}
