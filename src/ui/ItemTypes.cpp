/*
 * Builds the shared collection errors, converts colours between OLE numbers and QColor, sets up
 * the text collator and tags drags with their source view.
 */
#include "ui/ItemTypes.h"

#include "platform/sql/Collation.h"

namespace qv::ui {

Error KeyNotUniqueError() { return {kKeyNotUnique, QStringLiteral("Key is not unique in collection")}; }

Error NotFoundError(const QString& what) { return {35601, QStringLiteral("Element not found: %1").arg(what)}; }

QColor ColorFromOle(qint32 ole) {
  // A negative number becomes an invalid colour, which OleFromColor turns back into -1. 255 is
  // pure red, since red sits in the lowest byte.
  if (ole < 0) return {};
  return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
}

qint32 OleFromColor(const QColor& color) {
  if (!color.isValid()) return kDefaultColor;
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TextOrder::TextOrder() : collator_(sql::NameSortLocale()) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
  collator_.setIgnorePunctuation(false);
}

ItemMimeData::ItemMimeData(QObject* source, const QStringList& keys) : source_(source), keys_(keys) {
  setData(QString::fromLatin1(kItemDragMime), keys.join(QChar('\n')).toUtf8());
}

QObject* ItemMimeData::SourceOf(const QMimeData* data) {
  // Another program's drag fails the cast and gives nullptr.
  const auto* ours = dynamic_cast<const ItemMimeData*>(data);
  return ours ? ours->Source() : nullptr;
}

}  // namespace qv::ui
