// clsToolTip: one tip window for one form, with the form's controls registered as tools.
//
// A window creates one object in its tooltip set-up, calls Create with itself, Font, MaxTipWidth
// and DelayTime, then AddTool for each control with its tip text, and keeps the object as long
// as it shows tips: destroying the object destroys the tip window and every tool with it.
// The tip window belongs to the form given to Create and disappears with it.
//
// Each control is registered once (a second AddTool for it answers false). The tip of a tool
// shows after the initial delay when the pointer rests on the control (or at once on a help
// event), stays for the show delay, is broken into lines at the maximum width (the tip is as
// high as all its lines need), is moved inside the screen near an edge, stands beside its
// control rather than below the pointer where it would cover another control of the form, and
// hides when the pointer leaves or a button is pressed. Until Create has made the tip window every member
// but Create and Font does nothing and answers 0, false or "".
//
// Getters and setters keep one name (BackColor() reads, BackColor(c) writes). Colours are
// OLE_COLOR values (0x00BBGGRR). A call that fails answers false or "" and fills *error (91
// for a null control) when one is given; nothing is thrown.
#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/error/Error.h"

class QWidget;

namespace qv {

enum TT_DelayTime { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };
enum ttDelayTimeConstants {
  ttDelayDefault = 0,
  ttDelayInitial = 3,
  ttDelayShow = 2,
  ttDelayReshow = 1,
  ttDelayMask = 3
};
enum ttMarginConstants { ttMarginLeft = 0, ttMarginTop = 1, ttMarginRight = 2, ttMarginBottom = 3 };

using OLE_COLOR = quint32;

class clsToolTip {
 public:
  clsToolTip();
  ~clsToolTip();
  clsToolTip(const clsToolTip&) = delete;
  clsToolTip& operator=(const clsToolTip&) = delete;

  // Makes the tip window, owned by `frm`; true when the object has one (a second call keeps it).
  bool Create(QWidget* frm);
  // Registers `ctrl` with its tip text (none when empty); false when already registered.
  bool AddTool(QWidget* ctrl, const QString& strText = QString());
  // Unregisters `ctrl`; false when it was not registered. A null control makes the call fail.
  bool RemoveTool(QWidget* ctrl, Error* error = nullptr);

  OLE_COLOR BackColor() const;
  void BackColor(OLE_COLOR color);
  OLE_COLOR ForeColor() const;
  void ForeColor(OLE_COLOR color);

  // dwType is taken And 3: 1 wait between tips, 2 time a tip stays, 3 wait before a tip;
  // 0 sets all three from one value (initial; stay ten times; reshow a fifth), a negative
  // value restoring the defaults.
  qint32 DelayTime(qint32 dwType) const;
  void DelayTime(qint32 dwType, qint32 dwMilliSecs);

  qint32 hWnd() const;
  qint32 ToolTipHandle() const;

  // Pixels between the tip's border and its text; 0 for a dwType outside 0 to 3.
  qint32 Margin(qint32 dwType) const;
  void Margin(qint32 dwType, qint32 cPixels);

  // Below 1 means no limit, read back as -1. Reads the low 16 bits as a signed number.
  qint32 MaxTipWidth() const;
  void MaxTipWidth(qint32 lngWidth);

  qint32 ToolCount() const;

  // The tool's text; "" for a control that was never added. A null control fails the call.
  QString ToolText(QWidget* ctrl, Error* error = nullptr) const;
  bool ToolText(QWidget* ctrl, const QString& text, Error* error = nullptr);

  // The tip window's font, any face name length. The result is always an empty QVariant.
  QVariant Font(const QString& sFontName, short iFontSize, bool bFontBold, bool bFontItalic, short iCharset = 0);

  // What the tip window shows, for tests and callers that need to look at it.
  QWidget* TipWindow() const;   // null until Create
  QFont CurrentFont() const;    // the font last given to Font
  short FontCharset() const;    // its character set
  bool ShowTip(QWidget* ctrl);  // shows ctrl's tip now, below its centre; false without text

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace qv
