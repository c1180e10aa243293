// Faults a sweep finds that are known and not mended yet, with who mends them. Each entry names a
// place (as WindowTable.h names it, a prefix) and a fault as the sweep words it. An entry that no
// longer matches any fault is stale: the sweep fails on it, so the entry goes as the mend lands.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace {

struct KnownFault {
  const char* owner;
  const char* place;
  const char* fault;
  bool frenchOnly = false;  // an English text, found in the French interface only
};

class KnownFaults {
 public:
  // `wholeFault`: an entry's fault is the whole fault found, not its beginning.
  KnownFaults(const std::vector<KnownFault>& known, bool wholeFault) : known_(known), whole_(wholeFault) {}

  // Whether `fault` at `place` is known; a known one counts as still found.
  bool Known(const QString& place, const QString& fault) {
    for (int i = 0; i < int(known_.size()); ++i) {
      const KnownFault& k = known_[i];
      const bool same = whole_ ? fault == QLatin1String(k.fault) : fault.startsWith(QLatin1String(k.fault));
      if (place.startsWith(QLatin1String(k.place)) && same) {
        found_.insert(i);
        return true;
      }
    }
    return false;
  }

  // The entries no fault matched ("place: fault (owner)"); in English, those found in French only
  // are not expected.
  QStringList Stale(bool french) const {
    QStringList stale;
    for (int i = 0; i < int(known_.size()); ++i)
      if (!found_.contains(i) && (french || !known_[i].frenchOnly))
        stale << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(known_[i].place), QLatin1String(known_[i].fault),
                                                  QLatin1String(known_[i].owner));
    return stale;
  }

 private:
  const std::vector<KnownFault>& known_;
  bool whole_;
  QSet<int> found_;
};

}  // namespace
