// The Save As question for files that get their ending added after the dialog: the dialog asks
// before replacing only the name as typed, so a name typed without its ending could silently
// replace the file it becomes. Asked here with message 285; No asks for a name again.
#pragma once

#include <QString>

class QWidget;

namespace qv {

// Shows the save dialog (through the responder under `key`) until the user gives a name whose
// file, with `extension` (".xlsx") added where it lacks it, may be written; the full path, or an
// empty text when the user cancelled.
QString AskSaveFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& extension);

}  // namespace qv
