// ctlWord: members, read-only switching and layout; see ctlWord.h.
#include "editor/ctlWord.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QResizeEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "editor/DocumentFiles.h"
#include "editor/EditorHooks.h"
#include "editor/FormatBar.h"
#include "editor/Ruler.h"

namespace qv {

namespace {

constexpr int kTwipsPerPixel = 15;
// Integer division drops the fraction toward zero: 15 gives 1, -15 gives -1 and 100 gives 6.
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

// One toolbar button: the key and English text go to EditorText, and the fallback icon serves
// where the theme lacks the named one.
struct ButtonSpec {
  const char* key;
  const char* text;
  const char* themeIcon;
  QStyle::StandardPixmap fallback;
};

// In button order; the texts are also the buttons' tips and accessible names.
const ButtonSpec kButtons[5] = {
    {"EDITOR SAVE", "Save", "document-save", QStyle::SP_DialogSaveButton},
    {"EDITOR PRINT", "Print", "document-print", QStyle::SP_FileIcon},
    {"EDITOR EXPORT", "Export", "document-send", QStyle::SP_ArrowRight},
    {"EDITOR IMPORT", "Import", "document-open", QStyle::SP_DialogOpenButton},
    {"EDITOR LOOKIN", "Look-in", "system-search", QStyle::SP_FileDialogContentsView},
};

// A value that converts to a number wins, 0 included. With no value, or one such as "abc", ok
// stays false and the file's name decides.
int FormatFor(const QString& fileName, const QVariant& vFormat) {
  bool ok = false;
  const int code = vFormat.isValid() ? vFormat.toInt(&ok) : 0;
  return ok ? code : editor::GetFormatFromFileName(fileName);
}

}  // namespace

ctlWord::ctlWord(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ctlWord"));

  TextControl_ = new QTextEdit(this);
  TextControl_->setObjectName(QStringLiteral("TextControl"));
  TextControl_->setAccessibleName(EditorText("EDITOR DOCUMENT", "Document"));
  TextControl_->setAcceptRichText(true);
  // Tab is typed into the text instead of moving the focus on.
  TextControl_->setTabChangesFocus(false);
  TextControl_->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
  TextControl_->setFont(QFont(QStringLiteral("Arial"), 10));

  Toolbar1_ = new QToolBar(this);
  Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1_->setAccessibleName(EditorText("EDITOR COMMANDS", "Document commands"));
  // Where the bar is too narrow for its buttons, the bar's own button at its end lists the rest.
  if (auto* more = Toolbar1_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    more->setAccessibleName(EditorText("EDITOR MORE COMMANDS", "More commands"));
  Toolbar1_->setIconSize(QSize(16, 16));
  Toolbar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int i = 0; i < 5; ++i) {
    const ButtonSpec& spec = kButtons[i];
    const QString text = EditorText(spec.key, spec.text);
    QAction* a = Toolbar1_->addAction(
        QIcon::fromTheme(QString::fromLatin1(spec.themeIcon), style()->standardIcon(spec.fallback)), text);
    a->setObjectName(QStringLiteral("Button%1").arg(i + 1));
    a->setToolTip(text);
    // Captured by value and counted from 1 to match ButtonIndex, while buttons_ counts from 0.
    const int index = i + 1;
    connect(a, &QAction::triggered, this, [this, index] { ButtonClick(index); });
    buttons_[i] = a;
    if (QWidget* w = Toolbar1_->widgetForAction(a)) {
      w->setAccessibleName(text);
      w->setFixedSize(23, 22);
      // A tool bar's buttons take no focus of their own; these are the only way to their commands.
      w->setFocusPolicy(Qt::TabFocus);
    }
  }
  Toolbar1_->addSeparator();

  // The format bar and ruler are given the text area, so it is created before them. Readonly below
  // uses both, and the buttons, so it must come after all of these.
  tool_ = new editor::FormatBar(TextControl_, this);
  tool_->setObjectName(QStringLiteral("tool"));
  ruler_ = new editor::Ruler(TextControl_, this);
  ruler_->setObjectName(QStringLiteral("ruler"));

  // Starts editable, every button enabled, an empty document.
  Readonly(false);
  ClearContent();
}

ctlWord::~ctlWord() = default;

// Indexes 0 and 6 give nullptr, which SetButtonEnabled passes over.
QAction* ctlWord::Button(int index) const { return index >= 1 && index <= 5 ? buttons_[index - 1] : nullptr; }

void ctlWord::SetButtonEnabled(int index, bool enabled) {
  if (QAction* a = Button(index)) a->setEnabled(enabled);
}

// Only characters count: a single space or a second empty paragraph is content, while formatting
// on an otherwise empty document is not.
bool ctlWord::HasContent() const { return !TextControl_->document()->toPlainText().isEmpty(); }

void ctlWord::DisableSave(bool bValue) { SetButtonEnabled(kButtonSave, !bValue); }
void ctlWord::DisableLookin(bool bValue) { SetButtonEnabled(kButtonLookin, !bValue); }
void ctlWord::DisableImport(bool bValue) { SetButtonEnabled(kButtonImport, !bValue); }

QVariant ctlWord::ShowReadonly() {
  Readonly(true);
  return QVariant();
}

void ctlWord::Readonly(bool bValue) {
  // Print and Export are never touched: a read-only document can still be printed and exported.
  SetButtonEnabled(kButtonSave, !bValue);
  SetButtonEnabled(kButtonImport, !bValue);
  SetButtonEnabled(kButtonLookin, !bValue);
  ruler_->setEnabled(!bValue);
  tool_->setEnabled(!bValue);
  // Detaching stops the ruler from tracking the caret and leaves it drawing the scale without
  // marks; switching back to editing attaches both bars to the same text area again.
  ruler_->Follow(bValue ? nullptr : TextControl_);
  tool_->Follow(bValue ? nullptr : TextControl_);
  // setReadOnly picks interaction flags of its own, so the explicit flags have to follow it; in
  // the other order they would be overwritten.
  TextControl_->setReadOnly(bValue);
  // Read-only text stays selectable and copyable.
  TextControl_->setTextInteractionFlags(bValue ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                               : Qt::TextEditorInteraction);
}

QString ctlWord::DOCText() const {
  // toHtml returns a full page of markup even for an empty document, so emptiness is tested first
  // to keep "" meaning no document.
  if (!HasContent()) return QString();
  return TextControl_->document()->toHtml();
}

void ctlWord::DOCText(const QString& sValue) {
  if (sValue.isEmpty()) {
    ClearContent();
    return;
  }
  ClearContent();
  // The check is a guess from the text's look: "<b>x</b>" is read as HTML, and a plain line of
  // words goes in as it stands, line breaks kept.
  if (Qt::mightBeRichText(sValue))
    TextControl_->document()->setHtml(sValue);
  else
    TextControl_->document()->setPlainText(sValue);
  TextControl_->moveCursor(QTextCursor::Start);
}

void ctlWord::ClearContent() {
  TextControl_->document()->clear();
  // Makes the next typing start in the default font rather than in a format left from the former
  // text.
  TextControl_->setCurrentFont(TextControl_->document()->defaultFont());
}

long ctlWord::LoadDocument(const QString& FileName, int Offset, const QVariant& vFormat, bool CurSelection) {
  // A folder fails this test just as a missing name does.
  if (!QFileInfo(FileName).isFile()) {
    lastError_ = Error(kErrFileNotFound, QStringLiteral("There is no file %1.").arg(FileName));
    return 0;
  }
  editor::LoadedDocument loaded;
  // The whole file is read into `loaded` before the document is touched, so a failed read leaves
  // the text as it was. The error is kept in lastError_, which ShowFailure reports after an import
  // returns 0.
  if (const Error e = editor::ReadDocumentFile(FileName, Offset, FormatFor(FileName, vFormat), &loaded); !e.ok()) {
    lastError_ = e;
    return 0;
  }
  lastError_.Clear();
  if (CurSelection) {
    // textCursor returns a copy, but it edits the same document, so the insertion takes effect
    // without setting the cursor back. Text selected at that moment is replaced by the fragment.
    QTextCursor cursor = TextControl_->textCursor();
    cursor.insertFragment(loaded.isHtml ? QTextDocumentFragment::fromHtml(loaded.text)
                                        : QTextDocumentFragment::fromPlainText(loaded.text));
  } else {
    ClearContent();
    if (loaded.isHtml)
      TextControl_->document()->setHtml(loaded.text);
    else
      TextControl_->document()->setPlainText(loaded.text);
    TextControl_->moveCursor(QTextCursor::Start);
  }
  return 1;
}

long ctlWord::SaveDocument(const QString& FileName, int Offset, const QVariant& vFormat, bool CurSelection) {
  Q_UNUSED(Offset);
  Q_UNUSED(CurSelection);
  // The whole document is written, even when CurSelection is true.
  if (const Error e = editor::WriteDocumentFile(*TextControl_->document(), FileName, FormatFor(FileName, vFormat));
      !e.ok()) {
    lastError_ = e;
    return 0;
  }
  lastError_.Clear();
  return 1;
}

void ctlWord::ShowRuler(bool show) {
  ruler_->setVisible(show);
  // Showing or hiding a child does not resize the control, so no resizeEvent would move the text
  // area.
  LayOut();
}

// isHidden tells the ruler's own setting. isVisible would also be false while the window is not
// yet shown, and LayOut would then give the ruler no height.
bool ctlWord::RulerShown() const { return !ruler_->isHidden(); }

void ctlWord::ButtonClick(int index) {
  switch (index) {
    case kButtonSave: emit Save(); break;
    case kButtonPrint: PrintDocument(); break;
    case kButtonExport: ExportDocument(); break;
    case kButtonImport: ImportDocument(); break;
    case kButtonLookin: emit Lookin(); break;
    default: break;
  }
}

void ctlWord::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Places everything from the size hints and the control's current size, so it can run again at any
// time. The format bar starts where the buttons end, so they are placed first.
void ctlWord::LayOut() {
  const QSize buttons = Toolbar1_->sizeHint();
  Toolbar1_->setGeometry(0, Px(15), buttons.width(), buttons.height());
  const int barHeight = tool_->sizeHint().height();
  // The format bar takes the rest of the row and ends at the control's right edge; what does
  // not fit goes behind its extension button instead of past the window.
  const int barLeft = Toolbar1_->x() + Toolbar1_->width();
  tool_->setGeometry(barLeft, 0, std::max(0, width() - barLeft), barHeight);
  const int rulerHeight = RulerShown() ? ruler_->sizeHint().height() : 0;
  // The ruler begins one pixel left of the control. Ruler::Origin subtracts the ruler's own x, so
  // the scale still lines up with the text.
  ruler_->setGeometry(Px(-15), barHeight, width(), rulerHeight);
  // The text starts below whichever column is taller. With a bar of 28, a ruler of 22 and buttons
  // of 24 placed at 1, top is max(50, 25) = 50; with the ruler hidden it is max(28, 25) = 28.
  const int top = std::max(rulerHeight + barHeight, Toolbar1_->y() + Toolbar1_->height());
  const int textHeight = height() - top;
  // A control smaller than its bars would give the text a negative height: it keeps its own.
  TextControl_->setGeometry(0, top, std::max(0, width() - Px(100)),
                            textHeight >= 0 ? textHeight : TextControl_->height());
}

}  // namespace qv
