// Interface texts: the language databases in the language folder, the texts of the current
// language held in memory, and the lookup of one text by key.
//
// Every visible text is looked up by key with GetString. At start-up FillLanguageArray lists
// the language databases ("QV_<LANGUAGE>.mdb") and ReadTranslateFile loads the product's rows
// of the current language (preference LANGUAGE) into memory; a change of language runs
// ReadTranslateFile again and every later lookup gives the new language. Keys are compared
// without case through a hash; a missing key, or texts not loaded, give "".
#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>

#include "core/State.h"
#include "platform/sql/Recordset.h"

namespace qv {

// The in-memory text table (recStrings): the columns VariableName, the current language's
// column, ModuleID and, when the current language is not English, the English column; with a
// hash from each key (without case) to the first row that holds it.
struct LanguageTexts {
  sql::Recordset rows;
  QHash<QString, int> index;

  // Builds the hash over `rows`.
  explicit LanguageTexts(sql::Recordset recordset);
  // The language's text of a key (column 1) as stored; a null QString when the key is missing
  // or its text is Null.
  QString Find(const QString& key) const;
  int Count() const { return index.size(); }
};

// Fills App().vLanguageFiles from the language folder: one row per "QV_*.mdb" file (the name
// without case), column 0 the file name, column 1 the language code from the name. With no
// such file, or no folder, the list keeps its previous rows.
void FillLanguageArray();

// The full path of the language database for `languageCode` (compared without case), or ""
// when none is listed or the product code is not "QUOR".
QString GetLanguageFilePath(const QString& productCode, const QString& languageCode);

// Loads the texts of App().sLanguageCode and sets sLanguageColumn, iFontCharset and lLocaleID.
// Errors go to the error reporter as "ReadTranslateFile". When no texts load, the language of
// ENG_LNG takes the chosen one's place in sLanguageCode and the user is told in words (a forced
// report); without it either, the text table stays empty and the user is told so in the
// program's own words, naming the language folder.
void ReadTranslateFile();

// The text of `key` in the current language. When the text ends with the ellipsis character,
// each ellipsis character in it becomes "...".
QString GetString(const QString& key);

// The text of `key`, or `fallback` (the English text) where there is none: before the texts are
// loaded, or for a key the language database lacks. For captions that must never go blank.
QString GetStringOr(const QString& key, const QString& fallback);

// The code between "[" and "]" of the interface language's name ("fr" of "French [fr]"), or "".
QString InterfaceLanguageCode();
// The locale of that code: what dates and times shown to the user follow. The system's locale
// while no language is set.
QLocale InterfaceLocale();

// The language folder: the registry value "Language Path" when it names a folder that is
// there, else the application's "Lang" folder.
QString LanguageFolder();

// The rules of the language list, for one folder and one file name.
QList<PairRow> ListLanguageFiles(const QString& folder);
QString LanguageCodeOfFile(const QString& fileName);

// Drops the text table (main window closing); lookups then give "".
void ReleaseLanguageTexts();

}  // namespace qv
