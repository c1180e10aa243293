// The public face of the menu library: install owner-drawn menus on a window and set their
// font. The main program keeps one object for its main window; destroying an object
// uninstalls nothing, installations belong to the library-wide state of the thread.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class QAction;
class QWidget;

namespace qv {

// The menu-help callback: a client that wants the help text of the item under the pointer
// passes one of these to Install and listens to MenuHelp.
class HelpCallBack : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void RaiseHelpEvent(const QString& MenuText, const QString& HelpText, bool& Enabled) {
    emit MenuHelp(MenuText, HelpText, Enabled);
  }
 signals:
  void MenuHelp(const QString& MenuText, const QString& HelpText, bool Enabled);
};

// Images for menu items: an item whose text begins with an image's tag (without case) shows it.
class MenuImageList {
 public:
  QList<QPair<QString, QIcon>> ListImages;  // tag and picture, in order
  QStringList Tags() const;
};

// An item whose caption is a name the user gave (a favourite database): it is shown as it
// stands, its first character never taken for a caption marker and an "&" in it never for the
// access key's mark (the item's text holds it doubled). CaptionAsTyped gives the name back.
void ShowCaptionAsTyped(QAction* item, const QString& name);
QString CaptionAsTyped(const QAction* item);

class clsCustomMenu {
 public:
  // Installs the library on a window that has a menu bar; a second installation replaces
  // the first. A null window installs nothing and answers true.
  bool Install(QWidget* wndHandle, HelpCallBack* HelpObj = nullptr, MenuImageList* ilHandle = nullptr);
  // False when nothing is installed in this thread or the window is null; never fails.
  bool Uninstall(QWidget* wndHandle);

  void RightToLeft(bool value);
  void FontBold(bool value);
  void FontItalic(bool value);

  // With a value: store it (the menu font is rebuilt), redraw the menu bar, return the value.
  // Without: the window's current value (0 or "" for a window that is not installed).
  qint32 FontSize(QWidget* Hwnd, const QVariant& Value = QVariant());
  QString FontName(QWidget* Hwnd, const QVariant& Value = QVariant());
  // The value is a plain number, so leaving it out sets 0.
  qint16 FontCharset(QWidget* Hwnd, qint16 Value = 0);
};

}  // namespace qv
