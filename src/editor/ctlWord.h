// ctlWord: the document editor control that the metadata windows host.
//
// A word-processing area (`TextControl`, a QTextEdit) with its format bar (`tool`: font, size,
// bold, italic, underline, alignment, lists), an optional ruler (`ruler`) and a row of five
// command buttons (`Toolbar1`): 1 Save, 2 Print, 3 Export, 4 Import, 5 Look-in. Save and Look-in
// only raise the signals of the same names; Print, Export and Import are ctlWord_Commands.cpp.
//
// Documents travel between the control and its hosts as one text, DOCText: HTML in our port
// (an empty text is no document at all; a text without markup is taken as plain text, as older
// memos hold). File formats are chosen by format code (DocumentFiles.h).
//
// Read-only mode (Readonly, ShowReadonly) disables Save, Import and Look-in, the format bar and
// the ruler, and stops editing; Print and Export stay available. The Disable* switches and
// Readonly write the same enabled flags, so the last write wins. The document survives every
// switch.
//
// Layout, in twips (15 to a pixel), on every resize: the buttons at (0, 15); the format bar in
// the same row to their right, up to the control's right edge; the ruler under the format bar, as wide
// as the control, its left edge at -15; the text area below both, 100 twips short of the right
// edge. A control too small for its bars keeps the text area's former height.
//
// The control keeps no settings between instances. User-interface thread only.
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include "editor/EditorExport.h"
#include "platform/error/Error.h"

class QAction;
class QTextEdit;
class QToolBar;

namespace qv::editor {
class FormatBar;
class Ruler;
}  // namespace qv::editor

namespace qv {

class QVEDITOR_EXPORT ctlWord : public QWidget {
  Q_OBJECT
 public:
  // The toolbar buttons, by their 1-based index.
  enum ButtonIndex { kButtonSave = 1, kButtonPrint = 2, kButtonExport = 3, kButtonImport = 4, kButtonLookin = 5 };

  explicit ctlWord(QWidget* parent = nullptr);
  ~ctlWord() override;

  // True when the document's plain text is not empty.
  bool HasContent() const;
  // Save button enabled := not bValue (and the same for Look-in and Import).
  void DisableSave(bool bValue);
  void DisableLookin(bool bValue);
  void DisableImport(bool bValue);
  // Read-only mode on; returns an empty value.
  QVariant ShowReadonly();
  // Read-only mode on or off.
  void Readonly(bool bValue);

  // The document in its text form (HTML), and writing one: "" empties the document exactly as
  // ClearContent; any other text replaces the document.
  QString DOCText() const;
  void DOCText(const QString& sValue);

  // Loads a file into the document: 0 and nothing changed when no such file exists or it
  // cannot be read, else 1. `Offset` bytes at the start of the file are skipped; an invalid
  // `vFormat` (the argument left out) takes the format from the file's name; `CurSelection`
  // inserts the file at the caret instead of replacing the document.
  long LoadDocument(const QString& FileName, int Offset = 0, const QVariant& vFormat = QVariant(),
                    bool CurSelection = false);
  // Saves the document to a file: 1 when written, else 0 (an existing file is then unchanged).
  // `Offset` and `CurSelection` are accepted and not used; an invalid `vFormat` takes the
  // format from the file's name.
  long SaveDocument(const QString& FileName, int Offset = 0, const QVariant& vFormat = QVariant(),
                    bool CurSelection = false);

  // The word-processing area itself, for hosts that drive it directly.
  QTextEdit* GetTextControl() const { return TextControl_; }
  // Empties the document.
  void ClearContent();

  // Beyond the control's interface: the parts, for hosts and tests, and the ruler's presence.
  QToolBar* Toolbar1() const { return Toolbar1_; }
  QAction* Button(int index) const;  // 1 to 5; nullptr outside
  editor::FormatBar* tool() const { return tool_; }
  editor::Ruler* ruler() const { return ruler_; }
  void ShowRuler(bool show);
  bool RulerShown() const;
  // Why the last load, save, print or conversion failed ("" after a success).
  QString LastError() const { return lastError_.description; }

  // What a click on toolbar button `index` does (an index outside 1 to 5 does nothing).
  void ButtonClick(int index);

 signals:
  void Save();
  void Lookin();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void SetButtonEnabled(int index, bool enabled);
  void PrintDocument();
  void ExportDocument();
  void ImportDocument();
  // Tells lastError_, met by the command `title`: the host's failure call with the message of
  // `messageKey` (its English `english`), or the control's own box where no host is bound.
  void ShowFailure(const QString& title, const char* messageKey, const char* english);

  QTextEdit* TextControl_ = nullptr;
  editor::FormatBar* tool_ = nullptr;
  editor::Ruler* ruler_ = nullptr;
  QToolBar* Toolbar1_ = nullptr;
  QAction* buttons_[5] = {};
  Error lastError_;
};

}  // namespace qv
