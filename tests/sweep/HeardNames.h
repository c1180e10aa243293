// Names as a screen reader says them, and the names of one window, or of one menu, that it says
// alike: two controls or entries heard alike cannot be told apart by ear.
#pragma once

#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace {

// A name as heard: without case, and without the dots or colon a reader passes over at its end.
[[maybe_unused]] QString AsHeard(const QString& name) {
  QString heard = name.simplified();
  while (!heard.isEmpty() && (heard.back() == u'.' || heard.back() == QChar(0x2026) || heard.back() == u':' ||
                              heard.back() == u' '))
    heard.chop(1);
  return heard.toCaseFolded();
}

// One fault for each name of `names` heard more than once: "\"<spellings>\": <n> <what> of this
// name", the spellings as given, in order.
[[maybe_unused]] QStringList HeardAlike(const QStringList& names, const QString& what) {
  QStringList heard;
  for (const QString& name : names) heard << AsHeard(name);
  QStringList faults, done;
  for (int i = 0; i < names.size(); ++i) {
    if (heard[i].isEmpty() || heard.count(heard[i]) < 2 || done.contains(heard[i])) continue;
    done << heard[i];
    QStringList spellings;
    for (int j = i; j < names.size(); ++j)
      if (heard[j] == heard[i] && !spellings.contains(names[j])) spellings << names[j];
    faults << QStringLiteral("\"%1\": %2 %3 of this name")
                  .arg(spellings.join(QLatin1String("\" / \"")))
                  .arg(heard.count(heard[i]))
                  .arg(what);
  }
  return faults;
}

}  // namespace
