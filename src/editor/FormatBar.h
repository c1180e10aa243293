// FormatBar: the editor's font and paragraph buttons (`tool`).
//
// Font family, size, bold, italic, underline, the four alignments and a bulleted or numbered
// list, applied to the selection (or the word at the caret) of the text area it follows. It
// shows the format at the caret while it follows one; Follow(nullptr) detaches it, as the
// control does in read-only mode.
#pragma once

#include <QPointer>
#include <QToolBar>

class QAction;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;
#include <QTextEdit>

namespace qv::editor {

class FormatBar : public QToolBar {
  Q_OBJECT
 public:
  FormatBar(QTextEdit* edit, QWidget* parent = nullptr);

  void Follow(QTextEdit* edit);
  QTextEdit* Followed() const { return edit_; }

  QFontComboBox* FontBox() const { return font_; }
  QComboBox* SizeBox() const { return size_; }
  QAction* BoldAction() const { return bold_; }
  QAction* ItalicAction() const { return italic_; }
  QAction* UnderlineAction() const { return underline_; }
  QAction* AlignAction(Qt::Alignment alignment) const;
  QAction* BulletAction() const { return bullets_; }
  QAction* NumberAction() const { return numbers_; }

 private:
  void MergeFormat(const QTextCharFormat& format);
  void ShowFormat();
  void SetList(bool numbered, bool on);

  QPointer<QTextEdit> edit_;
  QMetaObject::Connection formatLink_, cursorLink_;
  QFontComboBox* font_ = nullptr;
  QComboBox* size_ = nullptr;
  QAction* bold_ = nullptr;
  QAction* italic_ = nullptr;
  QAction* underline_ = nullptr;
  QAction* left_ = nullptr;
  QAction* centre_ = nullptr;
  QAction* right_ = nullptr;
  QAction* justify_ = nullptr;
  QAction* bullets_ = nullptr;
  QAction* numbers_ = nullptr;
};

}  // namespace qv::editor
