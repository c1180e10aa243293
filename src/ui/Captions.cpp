// Captions and window fonts.
#include "ui/Captions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>

#include "core/Language.h"
#include "core/State.h"
#include "ui/WindowSettings.h"

namespace qv {
namespace {

// The locale is read afresh at each call, so a changed language counts from the next conversion
// on. For this one locale id the conversions below hand text back untouched.
bool IsWestern() { return App().lLocaleID == 1033; }

// The first matching class decides, and the window test has to stay last: a menu is also a
// top-level widget, and tested there first it would get a window title instead of its menu title.
void PutCaption(QObject* control, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  } else if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow()) {
    widget->setWindowTitle(text);
  }
  // Lists, trees, text boxes have no caption: nothing to do.
}

// A part that Qt builds inside a control (a viewport, a scroll bar, a spin box's text field)
// rather than a control of the window.
bool IsInnerPart(const QWidget* w, const QWidget* window) {
  if (w->objectName().startsWith(QStringLiteral("qt_"))) return true;
  // Only ancestors are tested, never the control itself, so a tree still gets the font while its
  // scroll bars, at any depth inside it, are passed over.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QMenu*>(p) ||
        qobject_cast<const QMenuBar*>(p))
      return true;
  }
  return false;
}

bool KeepsOwnFont(const QWidget* w) {
  if (w->objectName().toUpper() == QStringLiteral("TOOLBAR1")) return true;
  // A property that was never set reads as false, so a push button without the mark counts as a
  // plain one.
  if (qobject_cast<const QPushButton*>(w) && !w->property(kThreeDButtonProperty).toBool()) return true;
  if (qobject_cast<const QSplitter*>(w)) return true;
  if (w->objectName().startsWith(QStringLiteral("pic"), Qt::CaseInsensitive)) return true;
  if (auto* label = qobject_cast<const QLabel*>(w); label && !label->pixmap().isNull()) return true;
  return false;
}

// The font as explicit settings, so a parent's change no longer reaches it.
void PinFont(QWidget* w) {
  QFont f = w->font();
  // font() already holds the inherited values; the full mask declares each of them set here, so a
  // later setFont on a parent has nothing left to fill in.
  f.setResolveMask(QFont::AllPropertiesResolved);
  w->setFont(f);
}

void SetFace(QFont* f, const QString& family, int pointSize) {
  if (!family.isEmpty()) f->setFamily(family);
  if (pointSize > 0) f->setPointSize(pointSize);
}

}  // namespace

bool IsWindowsNT() { return true; }

QString StepButtonName(const QString& key, const QString& boxCaption) {
  QString t = GetString(key);
  if (t.isEmpty()) t = key;
  // With the caption "Width", a text "%1 up" gives "Width up", and a text "Up" without the marker
  // becomes "%1 Up" and gives "Width Up".
  if (!t.contains(QLatin1String("%1"))) t = QStringLiteral("%1 ") + t;
  return t.arg(boxCaption);
}

std::function<QString(const QString&)> LiteralCaptionNow() {
  // Both settings are looked at here, not inside the returned function, which captures nothing.
  if (!App().bIsWindowsNT || IsWestern()) return [](const QString& text) { return text; };
  return [](const QString& text) {
    QString out = text;
    // NULs go before the trim, so blanks standing in front of a closing NUL are at the end by then
    // and are trimmed too.
    out.remove(QChar(0));
    return TrimBlanks(out);
  };
}

QString SetCaption(const QString& key, QObject* control, bool literal) {
  const QString text = literal ? key : GetString(key);
  if (control) {
    PutCaption(control, text);
    return text;
  }
  return LiteralCaptionNow()(text);
}

QString GetUnicodeText(const QString& text) {
  if (IsWestern()) return text;
  // Text ends at the first NUL here, whereas LiteralCaptionNow closes the gap: "ab", NUL, "cd"
  // gives "ab" here and "abcd" there.
  const int nul = int(text.indexOf(QChar(0)));
  QString out = nul < 0 ? text : text.left(nul);
  out = TrimBlanks(out);
  out.remove(QChar(0));
  return out;
}

void setTheFont(QWidget* window, int largestSize) {
  if (!window) return;
  const AppState& a = App();
  QFont built(PrefsRef().sFontName);
  // The cap only lowers: with largestSize 9 a preference of 12 gives 9, and one of 8 stays 8.
  const int size = largestSize > 0 ? qMin<int>(PrefsRef().iFontSize, largestSize) : PrefsRef().iFontSize;
  if (size > 0) built.setPointSize(size);
  built.setItalic(PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3);
  built.setBold(PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3);
  const bool notEnglish = WindowSettingsRef().sEnglishColumn != a.sLanguageCode;

  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || IsInnerPart(w, window)) continue;
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;  // menus have no font here
    controls << w;
  }
  // Fonts in Qt pass from a control to those inside it; the classic controls each had their own.
  for (QWidget* w : controls)
    if (KeepsOwnFont(w)) PinFont(w);

  for (QWidget* w : controls) {
    if (KeepsOwnFont(w)) continue;
    // Starting from the control's present font keeps what the preferences don't cover, such as
    // underlining. Bold and italic are set outright on each control, so a group box made bold does
    // not pass its bold on to the controls handled here.
    QFont f = w->font();
    SetFace(&f, built.family(), built.pointSize());
    f.setBold(built.bold());
    f.setItalic(built.italic());
    if (qobject_cast<QGroupBox*>(w)) f.setBold(true);
    w->setFont(f);

    auto* tree = qobject_cast<QTreeWidget*>(w);
    if (!tree) continue;
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) nodes << *it;
    if (tree->objectName().toUpper() == QStringLiteral("TV_SOURCES")) {
      if (notEnglish) {
        QFont tf = tree->font();
        SetFace(&tf, WindowSettingsRef().sDefaultFont, WindowSettingsRef().iDefaultFontSize);
        tree->setFont(tf);
      }
      for (QTreeWidgetItem* node : nodes) {
        QFont nf = node->font(0);
        if (notEnglish)
          SetFace(&nf, WindowSettingsRef().sDefaultFont, WindowSettingsRef().iDefaultFontSize);
        else
          SetFace(&nf, built.family(), built.pointSize());
        nf.setBold(built.bold());
        nf.setItalic(built.italic());
        node->setFont(0, nf);
      }
      // The first node goes back to the interface face even when the others have just taken the
      // default font.
      if (!nodes.isEmpty()) {
        QFont first = nodes.first()->font(0);
        SetFace(&first, built.family(), built.pointSize());
        nodes.first()->setFont(0, first);
      }
    } else {
      for (QTreeWidgetItem* node : nodes) node->setFont(0, built);
    }
  }
}

void ApplyFontStyle(QFont& font, int style) {
  // The range test matters because only the two low bits are read: 4 would clear both styles and
  // -1 would set both.
  if (style < 0 || style > 3) return;
  font.setItalic(style & 1);
  font.setBold(style & 2);
}

void UseDefaultFontFace(QFont& font) {
  if (!WindowSettingsRef().sDefaultFont.isEmpty()) font.setFamily(WindowSettingsRef().sDefaultFont);
  if (WindowSettingsRef().iDefaultFontSize > 0) font.setPointSize(WindowSettingsRef().iDefaultFontSize);
}

}  // namespace qv
