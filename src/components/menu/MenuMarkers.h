// Caption markers of the menu library: the first character of an item's text says how the
// item is shown ("-" separator with an optional caption, "#"/"*"/"&<digit> " check-box item,
// "!" an item that takes no space). Conversion strips the marker; restoring puts it back.
// Pure functions, so the round trip is testable without a window.
#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Menu item type flags as the library records them (the values of the Windows menu interface,
// so a record reads the same whichever side wrote it).
inline constexpr unsigned MFT_STRING = 0x0000;
inline constexpr unsigned MFT_OWNERDRAW = 0x0100;
inline constexpr unsigned MFT_SEPARATOR = 0x0800;

struct ConvertedCaption {
  QString sMenuText;        // the text as stored: without its marker
  bool bSeparator = false;  // "-": drawn as an engraved line, the rest is its caption
  bool bAsMark = false;     // "#", "*" or "&<digit> ": shows a check box while unchecked
  bool bAsCheck = false;    // the marker was "#" (else "*"); only decides what restore puts back
  bool bHidden = false;     // "!": measured 0 by 0 and never drawn
};

// Applies the caption markers of an item's text.
ConvertedCaption ConvertCaption(const QString& text);

// The text an item gets back when it is restored: the marker in front of the stored text.
QString RestoreCaption(const QString& sMenuText, bool bAsMark, bool bAsCheck, bool bSeparator);
inline QString RestoreCaption(const ConvertedCaption& c) {
  return RestoreCaption(c.sMenuText, c.bAsMark, c.bAsCheck, c.bSeparator);
}

// Index (0-based) of the first image whose non-empty tag and the text agree, without case,
// over the shorter of the two lengths; -1 when none does.
int FindImageIndex(const QStringList& tags, const QString& text);

// Splits an item text at its first tab into caption and shortcut text.
void SplitMenuText(const QString& text, QString& caption, QString& shortcut);

// Keyboard access in an open popup. `texts` are the items' texts in menu order (empty for
// items that take no part), `highlighted` the position of the highlighted item or -1. Returns
// the position the typed character leads to, or -1 when no item's access key (the character
// after the first "&", without case) matches; `execute` is true when exactly one item matches
// (it runs at once). With several, the highlighted one stays when it matches, else the first:
// pressing the key again does not move on.
int MenuCharMatch(const QStringList& texts, int highlighted, QChar typed, bool& execute);

}  // namespace qv
