// English left in a French interface: the sweep a test runs over a window shown in French.
//
// EnglishTable reads the French language database (its "English en" and "French fr" columns)
// and knows every English text that has a French text of its own. ShownTexts collects what a
// user sees or hears of a window: titles, captions, tooltips, accessible names, list and combo
// entries, column headings, tab and menu texts. EnglishLeftIn gives those of them that are such
// an English text. Texts are compared without their access keys ("&"), the "<" and ">" of step
// buttons, a trailing "..." or ":" and a file filter's patterns ("(*.htm)"); a composed title is
// also looked at part by part (split at " - "). A text that is also the French of some key
// ("Format", "Action") is never counted.
//
// Use: show the window with the interface in French, then
//   QCOMPARE(test::EnglishLeftIn(&window, table), QStringList());
// where each entry names the control and the text ("cmdOK text: Cancel").
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>
#include <utility>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::test {

// A text as compared: no access keys, step arrows, trailing dots, colons or file patterns.
inline QString ComparableText(QString text) {
  if (Qt::mightBeRichText(text)) {
    QTextDocument doc;
    doc.setHtml(text);
    text = doc.toPlainText();
  }
  static const QRegularExpression patterns(QStringLiteral("\\s*\\(\\*[^)]*\\)\\s*$"));
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
  text.remove(patterns);
  text = text.trimmed();
  while (text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1Char(':'))) {
    text.chop(text.endsWith(QLatin1String("...")) ? 3 : 1);
    text = text.trimmed();
  }
  return text;
}

class EnglishTable {
 public:
  // `frenchDatabase`: the path of "QV_French [fr].mdb".
  explicit EnglishTable(const QString& frenchDatabase) {
    auto cn = sql::Connection::Open(frenchDatabase, sql::Connection::Mode::ReadOnly);
    if (!cn || !cn->IsOpen()) return;
    sql::Recordset rs = cn->Query(QStringLiteral("SELECT [English en], [French fr] FROM Strings"));
    QSet<QString> english;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString en = ComparableText(rs.Value(0).toString());
      const QString fr = ComparableText(rs.Value(1).toString());
      if (!fr.isEmpty()) french_.insert(fr);
      if (!en.isEmpty() && en != fr) english.insert(en);
    }
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const QString& en : english) {
      if (french_.contains(en)) continue;
      if (!en.contains(placeholder)) {
        english_.insert(en);
        continue;
      }
      // A text with places for values ("About %1") stands for every text made from it; one of
      // letters and places only ("%1 %2") says nothing of its language. Escaping puts a backslash before "%".
      QString pattern = QRegularExpression::escape(en);
      pattern.replace(QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral(".+"));
      QString letters = en;
      letters.remove(placeholder);
      if (letters.count(QRegularExpression(QStringLiteral("[A-Za-z]"))) >= 3)
        patterns_.append(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')));
    }
    ok_ = !english_.isEmpty();
  }

  bool ok() const { return ok_; }
  int size() const { return int(english_.size()); }

  // True when the text, or one of its " - " parts, is English that has a French text.
  bool IsEnglishLeft(const QString& text) const {
    const QString whole = ComparableText(text);
    if (whole.isEmpty()) return false;
    if (english_.contains(whole)) return true;
    for (const QRegularExpression& p : patterns_)
      if (p.match(whole).hasMatch()) return true;
    if (!whole.contains(QLatin1String(" - "))) return false;
    for (const QString& part : whole.split(QStringLiteral(" - ")))
      if (english_.contains(ComparableText(part))) return true;
    return false;
  }

  // The entries of `texts` that are English left.
  QStringList EnglishIn(const QStringList& texts) const {
    QStringList found;
    for (const QString& t : texts)
      if (IsEnglishLeft(t)) found << t;
    return found;
  }

 private:
  QSet<QString> english_, french_;
  QList<QRegularExpression> patterns_;
  bool ok_ = false;
};

// What a user sees or hears of `window` and every control in it, as (where, text) pairs; the
// where names the control's object name (or class) and the property. The controls of `content`
// (a workbook shown, with its sheet tabs) show a file's own texts, not the interface's.
inline QList<std::pair<QString, QString>> ShownTexts(QWidget* window, const QList<const QWidget*>& content = {}) {
  QList<std::pair<QString, QString>> out;
  QList<QWidget*> widgets{window};
  widgets += window->findChildren<QWidget*>();
  const auto inContent = [&content](const QWidget* w) {
    for (const QWidget* c : content)
      if (c == w || c->isAncestorOf(w)) return true;
    return false;
  };
  for (QWidget* w : widgets) {
    if (inContent(w)) continue;
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    auto add = [&](const char* what, const QString& text) {
      if (!text.trimmed().isEmpty()) out.append({name + QLatin1Char(' ') + QLatin1String(what), text});
    };
    if (w->isWindow()) add("title", w->windowTitle());
    add("tooltip", w->toolTip());
    add("accessible name", w->accessibleName());
    add("accessible description", w->accessibleDescription());
    if (auto* l = qobject_cast<QLabel*>(w)) add("text", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add("text", b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add("title", g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      add("text", e->text());
      add("placeholder", e->placeholderText());
    }
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add("item", c->itemText(i));
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) {
        add("tab", t->tabText(i));
        add("tab tooltip", t->tabToolTip(i));
      }
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
      for (int c = 0; c < v->model()->columnCount(); ++c)
        add("heading", v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    if (auto* m = qobject_cast<QMenu*>(w)) add("menu title", m->title());
    for (QAction* a : w->actions()) {
      add("action", a->text());
      add("action tooltip", a->toolTip() == QString(a->text()).remove(QLatin1Char('&')) ? QString() : a->toolTip());
    }
  }
  return out;
}

// The texts of ShownTexts(window, content) that are English left, as "<where>: <text>".
inline QStringList EnglishLeftIn(QWidget* window, const EnglishTable& table,
                                 const QList<const QWidget*>& content = {}) {
  QStringList found;
  for (const auto& [where, text] : ShownTexts(window, content))
    if (table.IsEnglishLeft(text)) found << where + QStringLiteral(": ") + text;
  return found;
}

}  // namespace qv::test
