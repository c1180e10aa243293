// frmUninstall: the uninstall program's window and its one pass of work.
//
// Run() shows the window with "Please wait while the setup removes <name> from your system.",
// runs the Uninstaller under the wait cursor, then tells the result in a message box titled
// "<name> UnInstall" (asked through the responder, key "frmUninstall"): "<name> successfully
// uninstalled." with what was removed when everything went, otherwise that it was not completely
// uninstalled, with what stayed and why, or that nothing of the name was found. The report is
// also written to the standard output for the installer's log. A name that cannot be a product
// name is refused before anything is removed.
#pragma once

#include <QWidget>

#include "companions/uninstall/Uninstaller.h"

class QLabel;

namespace qv::companions {

class frmUninstall : public QWidget {
  Q_OBJECT
 public:
  explicit frmUninstall(QWidget* parent = nullptr);

  // Removes the product `name`; returns the exit code (Uninstaller.h).
  int Run(const QString& name);

  QLabel* lblCaption() const { return lblCaption_; }
  const UninstallReport& Report() const { return report_; }

 private:
  void Tell(const QString& title, const QString& text, bool failed);

  QLabel* lblCaption_ = nullptr;
  UninstallReport report_;
};

}  // namespace qv::companions
