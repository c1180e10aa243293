// How a layer's features are drawn: one renderer object gives the symbol of each feature, so the
// map, the pictures made of it and the legend swatches agree. A renderer is a single symbol, or
// classes keyed by a feature's code (the text of a key field, compared by AreaCodeKey)
// with a symbol for features whose code has no class, and a highlight symbol for a set of codes
// over either. A renderer is not changed while a map draws with it: callers build a new one and
// hand it to the layer.
#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

#include <vector>

#include "platform/mapcontrol/Symbol.h"

namespace qv::mapcontrol {

struct LayerData;

// The one form in which area codes are matched on a map (its colours, identify, labels and the
// theme table): trimmed, with ASCII letters in upper case, as the databases compare text without
// case, so a code spelt "va_e" in a map's table finds "VA_E" of the database.
QString AreaCodeKey(const QString& code);

class FeatureRenderer {
 public:
  explicit FeatureRenderer(const Symbol& single = Symbol());

  // Classes keyed by code. An empty field name means "AREAID", else "ID_" (whichever the layer
  // has, "AREAID" first).
  void setKeyField(const QString& field) { keyField_ = field; }
  void setClassSymbol(const QString& code, const Symbol& symbol);
  void setMissingSymbol(const Symbol& symbol);  // codes without a class; the single symbol until set
  void setHighlight(const QSet<QString>& codes, const Symbol& symbol);
  bool classified() const { return classified_; }

  // The symbols in use, and for each record of a layer the index of its symbol among them.
  const std::vector<Symbol>& symbols() const { return symbols_; }
  std::vector<int> symbolIndexes(const LayerData& data) const;
  const Symbol& symbolOf(const LayerData& data, int record) const;
  // The field that holds a layer's codes: "AREAID" or "ID_" as the layer has them; empty for none.
  static QString CodeField(const LayerData& data);

 private:
  int indexOf(const Symbol& symbol);
  int indexOfCode(const QString& code) const;

  std::vector<Symbol> symbols_;  // 0 the single (or missing) symbol
  QHash<QString, int> classes_;
  QSet<QString> highlighted_;
  int highlight_ = -1;
  QString keyField_;
  bool classified_ = false;
};

// The colours of a class-breaks legend: `count` colours from `first` to `last` (OLE numbers),
// the ends exact, the steps between even in red, green and blue.
class ClassBreaksRenderer {
 public:
  void setBreakCount(int count) { count_ = count; }
  int breakCount() const { return count_; }
  void rampColors(quint32 first, quint32 last);
  quint32 symbolColor(int index) const;  // counted from 0; 0 outside the ramp

 private:
  int count_ = 0;
  std::vector<quint32> colors_;
};

// A legend swatch: the symbol drawn as a small shape of its kind (a square for a fill, a line,
// a marker) on `background`.
QPixmap SymbolSwatch(const Symbol& symbol, const QSize& size, const QColor& background = Qt::white);

}  // namespace qv::mapcontrol
