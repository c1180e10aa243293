// FormatBar; see FormatBar.h.
#include "editor/FormatBar.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include "editor/EditorHooks.h"
#include "platform/responder/ComboByLabel.h"

namespace qv::editor {

namespace {

// Adds a checkable button and leaves connecting it to the caller. The object name stays the same
// in every interface language, while the text, tooltip and accessible name are translated.
QAction* Toggle(QToolBar* bar, const char* theme, const char* key, const char* english, const QString& name) {
  const QString text = EditorText(key, english);
  QAction* a = bar->addAction(QIcon::fromTheme(QString::fromLatin1(theme)), text);
  a->setObjectName(name);
  a->setCheckable(true);
  a->setToolTip(text);
  if (QWidget* w = bar->widgetForAction(a)) w->setAccessibleName(text);
  return a;
}

}  // namespace

FormatBar::FormatBar(QTextEdit* edit, QWidget* parent) : QToolBar(parent) {
  setIconSize(QSize(16, 16));
  setAccessibleName(EditorText("EDITOR FORMAT", "Format"));
  // Where the bar is too narrow for its controls, the bar's own button at its end lists the rest.
  if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    more->setAccessibleName(EditorText("EDITOR MORE COMMANDS", "More commands"));

  // A screen reader names a list box by its value unless a label names it: each box has one.
  const auto labelled = [this](QComboBox* box, const char* key, const char* english) {
    // The label is added just before its box, so the two stand side by side on the bar.
    auto* label = new QLabel(EditorText(key, english), this);
    label->setBuddy(box);
    label->setContentsMargins(4, 0, 2, 0);
    addWidget(label);
    addWidget(box);
    const QString name = label->text();
    box->setAccessibleName(name);
    // The box's field is a control of its own to a screen reader, named as its box.
    if (box->lineEdit()) box->lineEdit()->setAccessibleName(name);
    responder::HearComboByLabel(box);
  };
  font_ = new QFontComboBox(this);
  font_->setObjectName(QStringLiteral("FontBox"));
  font_->setMaximumWidth(160);
  labelled(font_, "EDITOR FONT", "Font");
  size_ = new QComboBox(this);
  size_->setObjectName(QStringLiteral("SizeBox"));
  // Must come before labelled(), which names the box's line edit: a box that is not editable has
  // none. It also allows sizes that are not in the list, such as 13.
  size_->setEditable(true);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72}) size_->addItem(QString::number(s));
  labelled(size_, "EDITOR SIZE", "Size");

  bold_ = Toggle(this, "format-text-bold", "EDITOR BOLD", "Bold", QStringLiteral("Bold"));
  italic_ = Toggle(this, "format-text-italic", "EDITOR ITALIC", "Italic", QStringLiteral("Italic"));
  underline_ = Toggle(this, "format-text-underline", "EDITOR UNDERLINE", "Underline", QStringLiteral("Underline"));
  addSeparator();
  // The group is exclusive by default: checking one alignment unchecks the others, which
  // ShowFormat relies on.
  auto* align = new QActionGroup(this);
  left_ = Toggle(this, "format-justify-left", "EDITOR LEFT", "Align left", QStringLiteral("AlignLeft"));
  centre_ = Toggle(this, "format-justify-center", "EDITOR CENTRE", "Centre", QStringLiteral("AlignCentre"));
  right_ = Toggle(this, "format-justify-right", "EDITOR RIGHT", "Align right", QStringLiteral("AlignRight"));
  justify_ = Toggle(this, "format-justify-fill", "EDITOR JUSTIFY", "Justify", QStringLiteral("Justify"));
  for (QAction* a : {left_, centre_, right_, justify_}) align->addAction(a);
  addSeparator();
  bullets_ = Toggle(this, "view-list-bullet", "EDITOR BULLETS", "Bullets", QStringLiteral("Bullets"));
  numbers_ = Toggle(this, "view-list-ordered", "EDITOR NUMBERING", "Numbering", QStringLiteral("Numbering"));

  connect(font_, &QFontComboBox::textActivated, this, [this](const QString& family) {
    // The format holds only the property being changed, so merging it leaves bold, size and the
    // rest of the text's format alone. The handlers below work the same way.
    QTextCharFormat f;
    f.setFontFamilies({family});
    MergeFormat(f);
  });
  connect(size_, &QComboBox::textActivated, this, [this](const QString& text) {
    bool ok = false;
    // Read with a decimal point whatever the locale: "10.5" is taken, while "10,5", words, zero
    // and negative numbers leave the text unchanged.
    const double points = text.toDouble(&ok);
    if (!ok || points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    MergeFormat(f);
  });
  connect(bold_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeFormat(f);
  });
  connect(italic_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    MergeFormat(f);
  });
  connect(underline_, &QAction::triggered, this, [this](bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    MergeFormat(f);
  });
  // AlignAbsolute makes left and right the sides of the page. Without it, Qt swaps them in a
  // right-to-left paragraph.
  const std::pair<QAction*, Qt::Alignment> alignments[] = {{left_, Qt::AlignLeft | Qt::AlignAbsolute},
                                                           {centre_, Qt::AlignHCenter},
                                                           {right_, Qt::AlignRight | Qt::AlignAbsolute},
                                                           {justify_, Qt::AlignJustify}};
  for (const auto& [action, alignment] : alignments)
    connect(action, &QAction::triggered, this, [this, alignment = alignment] {
      if (edit_ && !edit_->isReadOnly()) edit_->setAlignment(alignment);
    });
  // The flag is the button's state after the click, so clicking a pressed button passes false and
  // takes the paragraph out of its list.
  connect(bullets_, &QAction::triggered, this, [this](bool on) { SetList(false, on); });
  connect(numbers_, &QAction::triggered, this, [this](bool on) { SetList(true, on); });

  // Comes last, because it calls ShowFormat, which uses the boxes and actions made above.
  Follow(edit);
}

// The flags are tested bit by bit because the value may hold others, such as AlignAbsolute. A
// value with none of the three tested flags counts as left, so there is an action to check for any
// alignment.
QAction* FormatBar::AlignAction(Qt::Alignment alignment) const {
  if (alignment & Qt::AlignHCenter) return centre_;
  if (alignment & Qt::AlignJustify) return justify_;
  if (alignment & Qt::AlignRight) return right_;
  return left_;
}

// Moves the bar to another editor. The old links are cut first, or the former editor would go on
// changing what the bar shows. With null the bar keeps its last look and its commands do nothing.
void FormatBar::Follow(QTextEdit* edit) {
  disconnect(formatLink_);
  disconnect(cursorLink_);
  edit_ = edit;
  if (!edit) return;
  formatLink_ = connect(edit, &QTextEdit::currentCharFormatChanged, this, [this] { ShowFormat(); });
  // Needed beside the format signal: moving to a paragraph with the same character format can
  // still change the alignment or the list.
  cursorLink_ = connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { ShowFormat(); });
  ShowFormat();
}

void FormatBar::MergeFormat(const QTextCharFormat& format) {
  if (!edit_ || edit_->isReadOnly()) return;
  QTextCursor cursor = edit_->textCursor();
  // The cursor is a copy, so selecting the word under it does not change the selection the user
  // sees.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  cursor.mergeCharFormat(format);
  // Also sets the format for what is typed next, which matters where the cursor touches no word.
  edit_->mergeCurrentCharFormat(format);
}

// A paragraph already in a list is taken out first and then, if asked, put into a new one. Going
// from bullets to numbers therefore removes the bullets and creates a numbered list.
void FormatBar::SetList(bool numbered, bool on) {
  if (!edit_ || edit_->isReadOnly()) return;
  QTextCursor cursor = edit_->textCursor();
  // Groups the removal and the new list into one step, so a single undo takes back both.
  cursor.beginEditBlock();
  if (QTextList* list = cursor.currentList()) {
    // Leaving a list: the block goes back to a plain paragraph.
    list->remove(cursor.block());
    // Read after the removal, because a format taken earlier would put the block back into the
    // list. The indent is cleared since Qt leaves the list's indent on a removed paragraph.
    QTextBlockFormat plain = cursor.blockFormat();
    plain.setIndent(0);
    cursor.setBlockFormat(plain);
  }
  if (on) cursor.createList(numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
  cursor.endEditBlock();
  // The two list buttons are in no exclusive group, so the one that no longer applies has to be
  // cleared here.
  ShowFormat();
}

void FormatBar::ShowFormat() {
  if (!edit_) return;
  const QTextCharFormat f = edit_->currentCharFormat();
  const QFont font = f.font();
  // Showing the format must not look like a choice by the user, so the boxes are silent while they
  // are set. The actions need no blocker: setChecked does not emit triggered, the signal their
  // commands listen to.
  const QSignalBlocker b1(font_), b2(size_);
  font_->setCurrentFont(font);
  // Text without a size of its own reports 0, and the document's default size is shown instead.
  const double points = f.fontPointSize() > 0 ? f.fontPointSize() : edit_->document()->defaultFont().pointSizeF();
  size_->setEditText(QString::number(points));
  bold_->setChecked(font.bold());
  italic_->setChecked(font.italic());
  underline_->setChecked(font.underline());
  AlignAction(edit_->alignment())->setChecked(true);
  const QTextList* list = edit_->textCursor().currentList();
  // Without a list both buttons are off. A list in any style but decimal, lettered ones included,
  // shows as bullets.
  const bool numbered = list && list->format().style() == QTextListFormat::ListDecimal;
  bullets_->setChecked(list && !numbered);
  numbers_->setChecked(numbered);
}

}  // namespace qv::editor
