// Lists that draw one chosen column in a second font.
//
// The area step and the data view show a column of codes or numbers in the Western default
// font while every other column keeps the language font. A delegate does what the Windows
// lists needed a subclassed parent window for: font 0 for every column, font 1 for the
// flagged ones.
#pragma once

#include <QFont>
#include <QSet>
#include <QStyledItemDelegate>

namespace qv {

class ColumnFontDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ColumnFontDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  // Font 0, the language font, and font 1, the Western font.
  void SetFonts(const QFont& languageFont, const QFont& westernFont);
  // The columns drawn in font 1; an empty set draws every column in font 0.
  void SetFlaggedColumns(const QSet<int>& columns);

  QFont FontFor(int column) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QFont fonts_[2];
  QSet<int> flagged_;
};

}  // namespace qv
