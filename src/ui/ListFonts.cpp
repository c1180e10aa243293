/*
 * Picks one of two fonts by column number and puts it in the style option that Qt uses both to
 * paint an item and to measure it.
 */
#include "ui/ListFonts.h"

namespace qv {

void ColumnFontDelegate::SetFonts(const QFont& languageFont, const QFont& westernFont) {
  fonts_[0] = languageFont;
  fonts_[1] = westernFont;
}

void ColumnFontDelegate::SetFlaggedColumns(const QSet<int>& columns) { flagged_ = columns; }

QFont ColumnFontDelegate::FontFor(int column) const { return fonts_[flagged_.contains(column) ? 1 : 0]; }

void ColumnFontDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->font = FontFor(index.column());
  // The metrics must follow the font, or text would be measured for the wrong one.
  option->fontMetrics = QFontMetrics(option->font);
}

}  // namespace qv
