// Caption markers: see MenuMarkers.h.
#include "components/menu/MenuMarkers.h"

namespace qv {

// At most one marker is taken off, so "-#Tools" becomes a separator captioned "#Tools" and the "#"
// sets no flag.
ConvertedCaption ConvertCaption(const QString& text) {
  ConvertedCaption c;
  c.sMenuText = text;
  if (text.isEmpty()) return c;
  const QChar first = text.at(0);
  if (first == u'-') {
    c.bSeparator = true;
    c.sMenuText = text.mid(1);
  } else if (first == u'#') {
    c.bAsMark = true;
    c.bAsCheck = true;
    c.sMenuText = text.mid(1);
  } else if (first == u'*') {
    c.bAsMark = true;
    c.sMenuText = text.mid(1);
  } else if (first == u'&' && text.size() >= 3 && text.at(1) >= u'1' && text.at(1) <= u'9' && text.at(2) == u' ') {
    // A numbered entry ("&1 name") keeps its whole text: the number is its access key.
    c.bAsMark = true;
  } else if (first == u'!') {
    // The "!" stays in the stored text: RestoreCaption has no parameter for hidden items, so it
    // can return this caption only because nothing was removed.
    c.bHidden = true;
  }
  return c;
}

QString RestoreCaption(const QString& sMenuText, bool bAsMark, bool bAsCheck, bool bSeparator) {
  if (bAsMark) return (bAsCheck ? QStringLiteral("#") : QStringLiteral("*")) + sMenuText;
  if (bSeparator) return QStringLiteral("-") + sMenuText;
  return sMenuText;
}

int FindImageIndex(const QStringList& tags, const QString& text) {
  for (int i = 0; i < tags.size(); ++i) {
    const QString& tag = tags.at(i);
    // An empty tag would compare zero characters and so match every text, hiding the images after
    // it.
    if (tag.isEmpty()) continue;
    // Either side may be the longer: tag "Open" matches "Open file", and tag "Open file" matches
    // "open".
    const qsizetype m = std::min(tag.size(), text.size());
    if (tag.left(m).compare(text.left(m), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void SplitMenuText(const QString& text, QString& caption, QString& shortcut) {
  const qsizetype tab = text.indexOf(u'\t');
  if (tab < 0) {
    caption = text;
    shortcut.clear();
  } else {
    caption = text.left(tab);
    // Further tabs stay in the shortcut part: "A\tB\tC" gives "A" and "B\tC".
    shortcut = text.mid(tab + 1);
  }
}

int MenuCharMatch(const QStringList& texts, int highlighted, QChar typed, bool& execute) {
  execute = false;
  const QChar key = typed.toUpper();
  QList<int> matches;
  for (int i = 0; i < texts.size(); ++i) {
    const QString& t = texts.at(i);
    const qsizetype amp = t.indexOf(u'&');
    // The length test keeps a trailing "&" from reading past the end.
    if (amp >= 0 && amp + 1 < t.size() && t.at(amp + 1).toUpper() == key) matches << i;
  }
  if (matches.isEmpty()) return -1;
  if (matches.size() == 1) {
    execute = true;
    return matches.first();
  }
  // With matches 1 and 3, highlighted 3 stays at 3, while 0 or -1 leads to 1; execute is still
  // false.
  return matches.contains(highlighted) ? highlighted : matches.first();
}

}  // namespace qv
