// The shared spreadsheet host.
#include "platform/sheet/Host.h"

namespace qv::sheet {

Workbook* Host::Open(const QString& path, QString* error) {
  auto wb = Workbook::Open(path, error);
  if (!wb) return nullptr;
  return Adopt(std::move(wb));
}

Workbook* Host::Add() {
  auto wb = std::make_unique<Workbook>();
  wb->AddSheet();
  wb->SetModified(false);
  return Adopt(std::move(wb));
}

Workbook* Host::Adopt(std::unique_ptr<Workbook> wb) {
  if (!wb) return nullptr;
  books_.push_back(std::move(wb));
  active_ = books_.back().get();
  return active_;
}

Workbook* Host::At(int index) const { return index >= 0 && index < Count() ? books_[size_t(index)].get() : nullptr; }

void Host::Activate(Workbook* wb) {
  for (const auto& b : books_)
    if (b.get() == wb) active_ = wb;
}

bool Host::Close(Workbook* wb, bool save, QString* error) {
  for (auto it = books_.begin(); it != books_.end(); ++it) {
    if (it->get() != wb) continue;
    if (save && !wb->Path().isEmpty() && !wb->Save(error)) return false;
    books_.erase(it);
    if (active_ == wb) active_ = books_.empty() ? nullptr : books_.back().get();
    return true;
  }
  return true;  // not open: nothing to close
}

bool Host::CloseAll(bool save, QString* error) {
  bool ok = true;
  for (auto& b : books_) {
    QString err;
    if (save && !b->Path().isEmpty() && !b->Save(&err) && ok) {
      ok = false;
      if (error) *error = err;
    }
  }
  books_.clear();
  active_ = nullptr;
  return ok;
}

}  // namespace qv::sheet
