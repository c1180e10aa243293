// The key filter of the wizard's number boxes (weights, conversion factors, decimals, scale).
//
// Typed numbers keep "." as their decimal point whatever the locale, since they go unchanged
// into the previews' formulas; where the locale writes decimals with another sign (a comma in
// French), that key types "." instead of being dropped, so "0,1" never becomes 01. Pasted text
// is not filtered.
#pragma once

#include <QObject>
#include <QString>

namespace qv::calc {

class NumberKeys : public QObject {
 public:
  // `extra`: the characters kept besides digits and Backspace ("." for a fraction, "-" for a
  // sign); `onePoint`: a second "." is refused.
  NumberKeys(QObject* parent, QString extra, bool onePoint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString extra_;
  bool onePoint_;
};

}  // namespace qv::calc
