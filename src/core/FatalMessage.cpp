// Default fatal handler: a box (through the responder) when a window system is up, standard
// error, exit code 1.
#include "core/FatalMessage.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/responder/Responder.h"

#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {
FatalHandler g_handler;

void DefaultFatal(const QString& messageKey, const QString& text) {
  std::fprintf(stderr, "Quorvel (%s): %s\n", qPrintable(messageKey), qPrintable(text));
  ShowFatalBox(messageKey, text);
  std::exit(1);
}
}  // namespace

void ShowFatalBox(const QString& messageKey, const QString& text) {
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = messageKey;
  request.title = QStringLiteral("Quorvel");
  request.text = text;
  request.buttons = QStringList{QStringLiteral("OK")};
  responder::Ask(request, [&text]() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
      QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), text);
    return QVariant();
  });
}

void SetFatalHandler(FatalHandler handler) { g_handler = std::move(handler); }

void ShowFatalMessageAndEnd(const QString& messageKey, const QString& text) {
  if (g_handler)
    g_handler(messageKey, text);
  else
    DefaultFatal(messageKey, text);
}

}  // namespace qv
