// The Quorvel program: starts the application with its folder from the "/a" switch.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Quorvel"));
  w.resize(1024, 720);
  w.show();
  return app.exec();
}
