// The message routine and the error display.
//
// ShowMessage shows the text of a message key ("034") in the program's message box with one
// of six button sets and answers which button was chosen. Buttons carry the texts of their keys
// in the interface language ("Oui", "Non" in French; the English caption where the language
// lacks the text), repeated as tooltips for a non-English interface. Every box asks through the
// responder under its message key, so tests answer it with a button caption as shown ("Yes" in
// English, "Oui" in French), "Esc" or "Close".
//
// ShowErrorMessage is the end of the one error path: a plain box with the error number, its
// description and the reporting procedure, shown only when forced once the start-up has
// switched error display off (App().bSuppressErrors). A failure is reported with ReportError
// (core/ErrorReport.h), which records and logs it; BindErrorDisplay makes every report reach
// its box: the number box, or for a failure told in words the same box as ReportFailure's (the
// message of its key, or a warning box of its title over its description, asked of the
// responder under its procedure). Nothing else calls ShowErrorMessage, so no failure is shown
// without its record.
#pragma once

#include <QString>

#include "core/ErrorReport.h"
#include "core/MessageKinds.h"
#include "platform/error/Error.h"

namespace qv {

// Shows the message and answers which button was chosen (msg::Answer), Closed when the box
// closed without a button of one of the answers' meanings. With lookUp false the key itself is the
// text, in the default font. A blank title becomes the product name, written back to `title`.
msg::Answer ShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon, QString& title, bool lookUp = true);
msg::Answer ShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon, const QString& title = QString(),
                        bool lookUp = true);

// Shows "<number>\n<description>\n\n<procedure>" under the product name, unless error display
// is off and the report is not forced. Reached through ReportError once BindErrorDisplay ran.
void ShowErrorMessage(long number, const QString& description, const QString& procedure, bool force = false);

// From now on every ReportError is shown in its box (with its own forced flag).
void BindErrorDisplay();

// A failure the user is told of goes through ReportFailure (core/ErrorReport.h): this layer's
// boxes show it, bound as soon as the layer is loaded.

// A message the program cannot go on after, with its fixed text, through the responder (a
// critical box when a window system is up); returns when the user has answered.
void ShowFatalBox(const QString& messageKey, const QString& text);

// The core's message routine and fatal box become ShowMessage and ShowFatalBox. The program
// does this at start-up; a program that links the object qv_ui_boxes has it done for it.
void BindMessageBoxes();

}  // namespace qv
