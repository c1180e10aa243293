#!/usr/bin/env bash
# Plants a window class in a tiny source tree and sees scripts/check-window-fields count its one
# public field (a window reached through a project base, beside a plain class and a nested type
# whose public fields are not a window's), then sees the same tree pass once the field is private.
# Usage: CheckWindowFieldsTest.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/src/ui" "$work/src/gallery"
cat >"$work/src/ui/PlantedFrame.h" <<'PLANT'
#pragma once
#include <QDialog>
namespace qv::ui {
// A project base: its controls are protected, which is the derived windows' own business.
class PlantedFrame : public QDialog {
  Q_OBJECT
 public:
  explicit PlantedFrame(QWidget* parent = nullptr) : QDialog(parent), step_{1} {}
  int Step() const { return step_; }
 protected:
  QPushButton* CmdNext = nullptr;
 private:
  int step_;
};
}  // namespace qv::ui
PLANT
cat >"$work/src/gallery/PlantedWindow.h" <<'PLANT'
#pragma once
#include <functional>
#include "ui/PlantedFrame.h"
namespace qv {
// Not a window: its public fields are its business.
struct PlantedOptions {
  int count = 0;
  QString name;
};
class PlantedWindow final : public ui::PlantedFrame {
  Q_OBJECT
  Q_PROPERTY(int count READ Count)
 public:
  struct Row {
    QString text;
    int value = 0;
  };
  enum class Mode { Plain, Bold };
  using Rows = std::vector<Row>;
  static constexpr const char* kKey = "PlantedWindow";
  static const int kLimit = 3;
  explicit PlantedWindow(QWidget* parent = nullptr);
  PlantedWindow(int a, QWidget* parent) : ui::PlantedFrame(parent), a_(a), rows_{} { Build(); }
  int Count() const { return static_cast<int>(rows_.size()); }
  template <typename T>
  void Visit(T&& visitor) const {
    for (const Row& r : rows_) visitor(r);
  }
  std::function<void(int)> Callback() const;
  bool operator==(const PlantedWindow& other) const = delete;
  Q_INVOKABLE void Reload();
//PUBLIC_FIELD
 signals:
  void Changed(int count);
 private:
  void Build();
  int a_ = 0;
  Rows rows_;
  std::function<void()> onDone_ = [this]() { Build(); };
  char separator_ = '{';
  QString text_ = "};";
};
}  // namespace qv
PLANT
run() {
  set +e
  out=$(python3 "$source_dir/scripts/check-window-fields" --root "$work/src" 2>&1)
  rc=$?
  set -e
  echo "$out"
}

# One public field: counted and named, and nothing else is.
sed -i 's|^//PUBLIC_FIELD$|  QLineEdit* txtPlanted = nullptr;|' "$work/src/gallery/PlantedWindow.h"
run
[ "$rc" -eq 1 ] || { echo "FAIL: a window's public field passed (exit $rc)"; exit 1; }
grep -q 'PlantedWindow.h:[0-9]*: PlantedWindow: 1 public field(s) of 6: txtPlanted$' <<<"$out" ||
  { echo "FAIL: the public field was not named"; exit 1; }
grep -q '^check-window-fields: 1 public field(s) in 1 of 2 window class(es)$' <<<"$out" ||
  { echo "FAIL: more than the planted field was counted"; exit 1; }

# The same field made private: the count is 0.
sed -i '/txtPlanted/d; s|^  int a_ = 0;$|  int a_ = 0;\n  QLineEdit* txtPlanted = nullptr;|' "$work/src/gallery/PlantedWindow.h"
run
[ "$rc" -eq 0 ] || { echo "FAIL: the window with private fields only was refused (exit $rc)"; exit 1; }
grep -q '^check-window-fields: 0 public field(s) in 0 of 2 window class(es)$' <<<"$out" ||
  { echo "FAIL: the count is not 0"; exit 1; }

# Restricted to a folder, the report names only that folder's windows.
set +e
out=$(cd "$work" && python3 "$source_dir/scripts/check-window-fields" --root src src/ui 2>&1)
set -e
grep -q '^check-window-fields: 0 public field(s) in 0 of 1 window class(es)$' <<<"$out" ||
  { echo "FAIL: a folder's report counts other folders: $out"; exit 1; }
echo "check-window-fields counts the planted public field only"
