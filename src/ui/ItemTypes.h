// What the keyed lists, the keyed trees and the grid share: the refusal of a duplicate key,
// colours as OLE numbers, the list's text comparison and the one drag format between our views.
#pragma once

#include <QCollator>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QColor>
#include <QString>

#include "platform/error/Error.h"

namespace qv::ui {

// The error number and text a keyed collection gives for a key it already holds.
constexpr int kKeyNotUnique = 35602;

Error KeyNotUniqueError();
Error NotFoundError(const QString& what);  // 35601, a relative key that is not there

// Colours are OLE numbers (red + 256 green + 65536 blue); -1 means the view's default.
constexpr qint32 kDefaultColor = -1;
QColor ColorFromOle(qint32 ole);
qint32 OleFromColor(const QColor& color);

// The list's text order: locale-aware, without case. Equal texts keep their order wherever
// this is used to sort, since every sort is stable.
class TextOrder {
 public:
  TextOrder();
  int Compare(const QString& a, const QString& b) const { return collator_.compare(a, b); }
  // Folded first: some collators (the C locale's) make case-sensitive keys whatever they are told.
  QCollatorSortKey Key(const QString& text) const { return collator_.sortKey(text.toCaseFolded()); }

 private:
  QCollator collator_;
};

// The MIME type of drags between our own views; the payload is never read by a drop.
inline constexpr char kItemDragMime[] = "application/x-quorvel-items";

// What our views put on a drag: the keys, and the view the drag came from, which is how a
// drop target tells a named source from any other.
class ItemMimeData : public QMimeData {
 public:
  ItemMimeData(QObject* source, const QStringList& keys);
  QObject* Source() const { return source_.data(); }
  QStringList Keys() const { return keys_; }
  // The source of a drop: our own drag's view, or nullptr.
  static QObject* SourceOf(const QMimeData* data);

 private:
  QPointer<QObject> source_;
  QStringList keys_;
};

}  // namespace qv::ui
