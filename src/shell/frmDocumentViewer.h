// frmDocumentViewer: a web page of the application folder (the help contents, the tour, the
// information pages) shown by the program itself, for a desktop with no program for web pages.
// Links between the pages are followed inside the window. Any other document, folder or address
// that no program of the desktop took is named in a message, so the user knows where it is.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace qv {

class frmDocumentViewer : public QDialog {
  Q_OBJECT
 public:
  explicit frmDocumentViewer(QWidget* owner);

  // Shows the page in the owner's viewer (made on first use, brought to the front after), or for
  // anything but a page of this computer, says where it is.
  static void ShowDocument(QWidget* owner, const QString& target);

 private:
  void ShowPage(const QString& path);

  QTextBrowser* txtPage = nullptr;
};

}  // namespace qv
