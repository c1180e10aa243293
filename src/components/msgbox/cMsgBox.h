// cMsgBox: the program's own modal message box, with up to four buttons whose captions and
// tips the caller chooses; it answers which button closed it.
//
// The caller creates one object per message, sets CustomText1..4 (the buttons' tips) and
// CustomCapText1..4 (their captions), and calls the method cMsgBox. With the style
// Custom_Buttons a button shows exactly when its tip text is not empty and answers cCustom1..4;
// closing the box from its caption, or with Esc while no button is visible (a visible button
// takes the keys), answers cErr. Any failure (no language font where one is needed, an unknown
// icon) answers cErr without showing the box and fills ErrObj.
//
// The window keeps the classic layout in twips (15 to a pixel): the text widens the window by
// at most 250 pixels and wraps, the buttons sit centred under it. The box asks through the
// responder (platform/responder): the request's key is ResponderKey, or the prompt when none.
// An injected answer is a visible button's caption, "Esc" or "Close", or an action.
//
// The class is cMsgBoxClass, named cMsgBox through the alias below, because a C++ member cannot
// carry its class's own name.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <memory>

#include "platform/error/Error.h"

namespace qv {

class clsToolTip;

// The button sets (their names in the component's interface carried blanks and a comma).
enum cMsgBoxConstants {
  OK_Only = 1,
  OK_and_Cancel = 2,
  Yes_and_No = 3,
  Yes_No_and_Cancel = 4,
  Done = 5,
  Custom_Buttons = 6
};

enum cMsgBoxReturns {
  cErr = 0,
  cOK = 1,
  cCancel = 2,
  cAbort = 3,
  cRetry = 4,
  cIgnore = 5,
  cYes = 6,
  cNo = 7,
  cCustom1 = 8,
  cCustom2 = 9,
  cCustom3 = 10,
  cCustom4 = 11
};

enum cMsgIcon {
  cIcoNone = 0,
  cIcoCustom = 1,
  cIcoCritical = 101,
  cIcoExclamation = 102,
  cIcoInfo = 103,
  cIcoQuestion = 104
};

// Receives the error of a failed call (procedure "QVCustomMsgBox").
using ErrObject = Error;

class cMsgBoxClass {
 public:
  cMsgBoxClass();
  ~cMsgBoxClass();
  cMsgBoxClass(const cMsgBoxClass&) = delete;
  cMsgBoxClass& operator=(const cMsgBoxClass&) = delete;

  // Shows the box modally and answers the button that closed it.
  cMsgBoxReturns cMsgBox(const QString& Prompt, bool Unicode = false, const QFont* LangFont = nullptr,
                         cMsgBoxConstants Style = OK_Only, const QString& Title = QStringLiteral("Message"),
                         cMsgIcon Predefined_Ico = cIcoNone, const QPixmap* Icon = nullptr, ErrObject* ErrObj = nullptr,
                         bool bShowCommandTip = true, bool bCustomTip = false, bool bUnicodeReq = false,
                         short iUNCCharSet = 0, qint32 lUNCLocale = 0);

  // The buttons' tips (a button with an empty tip is hidden) and captions.
  void CustomText1(const QString& text);
  void CustomText2(const QString& text);
  void CustomText3(const QString& text);
  void CustomText4(const QString& text);
  void CustomCapText1(const QString& text);
  void CustomCapText2(const QString& text);
  void CustomCapText3(const QString& text);
  void CustomCapText4(const QString& text);

  // For the responder: the key under which the box asks it (tests answer boxes by key).
  void ResponderKey(const QString& key);
  // The tooltip object of the buttons, once a call gave them custom tips; null before.
  clsToolTip* ButtonToolTips() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

using cMsgBox = cMsgBoxClass;

}  // namespace qv
