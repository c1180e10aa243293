// Installing a language database that the user picked into the language folder.
//
// The file is installed under the name it carries up to its first "]", plus ".mdb"
// ("QV_Spanish [es] v2.mdb" becomes "QV_Spanish [es].mdb"). It must be a language database:
// it opens, and it has the text table Strings (with VariableName) and a LangMaster row for the
// language its name gives. A file that is not is refused before anything is touched, and a copy
// that fails leaves the folder exactly as it was: the new file replaces the old one in one step.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv {

struct LanguageImport {
  QString source;                 // the chosen file
  QString target;                 // its place in the language folder
  QString code;                   // the language code its name gives ("Spanish [es]")
  bool alreadyInstalled = false;  // the file lies in the language folder already: nothing to do
  qv::Error error;                // why the file cannot be imported; empty when it can
  QString messageKey;             // the message that tells the user why, with the error
};

// Decides where `source` goes in `languageFolder` and whether it is a language database.
LanguageImport PlanLanguageImport(const QString& source, const QString& languageFolder);

// Copies the file into place, replacing a file of the same name. On failure the error (75 a
// failed read or write) says why; the folder then holds what it held before.
Error InstallLanguageDatabase(const LanguageImport& import);

}  // namespace qv
