// The shared spreadsheet host.
#include "platform/sheet/Host.h"

namespace qv::sheet {

// The opened workbook goes through Adopt, as Add's does, so a successful Open also changes the
// active workbook. A failed one leaves the list and the active workbook alone.
qv::Result<Workbook*> Host::Open(const QString& path) {
  auto opened = Workbook::Open(path);
  if (!opened.ok()) return opened.error();
  return Adopt(std::move(opened).value());
}

Workbook* Host::Add() {
  auto wb = std::make_unique<Workbook>();
  (void)wb->AddSheet();  // a default name on an empty workbook is never refused
  // Cleared after AddSheet, so that adding the first sheet cannot leave a new workbook marked as
  // changed.
  wb->SetModified(false);
  return Adopt(std::move(wb));
}

Workbook* Host::Adopt(std::unique_ptr<Workbook> wb) {
  if (!wb) return nullptr;
  // The list holds pointers, so growing it moves no Workbook and a Workbook* handed out earlier
  // stays valid until that workbook is closed.
  books_.push_back(std::move(wb));
  active_ = books_.back().get();
  return active_;
}

Workbook* Host::At(int index) const { return index >= 0 && index < Count() ? books_[size_t(index)].get() : nullptr; }

void Host::Activate(Workbook* wb) {
  // A pointer that is not in the list changes nothing, so active_ stays null or owned by books_.
  for (const auto& b : books_)
    if (b.get() == wb) active_ = wb;
}

qv::Error Host::Close(Workbook* wb, bool save) {
  for (auto it = books_.begin(); it != books_.end(); ++it) {
    if (it->get() != wb) continue;
    // A workbook without a path is closed unsaved even when `save` is set.
    if (save && !wb->Path().isEmpty())
      if (qv::Error e = wb->Save(); !e.ok()) return e;
    books_.erase(it);
    // wb is already destroyed here and is only compared as an address. The last workbook in the
    // list takes over.
    if (active_ == wb) active_ = books_.empty() ? nullptr : books_.back().get();
    return {};
  }
  return {};  // not open: nothing to close
}

qv::Error Host::CloseAll(bool save) {
  qv::Error first;
  for (auto& b : books_) {
    if (!save || b->Path().isEmpty()) continue;
    qv::Error e = b->Save();
    if (!e.ok() && first.ok()) first = std::move(e);
  }
  books_.clear();
  active_ = nullptr;
  return first;
}

}  // namespace qv::sheet
