// Memory for a sheet's cell map: its nodes are all of one size, made by the hundred thousand
// (a log workbook) and mostly freed together with the sheet. Carving them from large chunks and
// keeping freed ones on a list costs a fraction of one heap allocation each, and freeing the
// sheet returns a few chunks instead of every cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace qv::sheet {

class CellNodePool {
 public:
  CellNodePool() = default;
  CellNodePool(const CellNodePool&) = delete;
  CellNodePool& operator=(const CellNodePool&) = delete;
  ~CellNodePool() {
    for (char* chunk : chunks_) ::operator delete(chunk);
  }

  // A block of `size` bytes. The first size asked for is the pool's; any other size (never
  // asked by a map, which only makes nodes) comes from the heap.
  void* Allocate(std::size_t size) {
    if (size_ == 0) size_ = RoundedSize(size);
    if (RoundedSize(size) != size_) return ::operator new(size);
    if (free_) {
      FreeBlock* b = free_;
      free_ = b->next;
      return b;
    }
    if (next_ == end_) Grow();
    void* p = next_;
    next_ += size_;
    return p;
  }

  void Free(void* p, std::size_t size) {
    if (RoundedSize(size) != size_) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_;
    free_ = b;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static std::size_t RoundedSize(std::size_t size) {
    return (std::max(size, sizeof(FreeBlock)) + kAlign - 1) / kAlign * kAlign;
  }
  void Grow() {
    // 32 nodes first (a small sheet stays small), doubling up to 4,096 a chunk.
    const std::size_t count = chunks_.size() >= 7 ? 4096 : std::size_t(32) << chunks_.size();
    auto* chunk = static_cast<char*>(::operator new(count * size_));
    chunks_.push_back(chunk);
    next_ = chunk;
    end_ = chunk + count * size_;
  }

  std::size_t size_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  FreeBlock* free_ = nullptr;
  std::vector<char*> chunks_;
};

// The allocator of the cell map: single nodes from the sheet's pool, anything else (and a map
// made without a pool) from the heap.
template <class T>
class CellNodeAllocator {
 public:
  using value_type = T;
  CellNodeAllocator() noexcept = default;
  explicit CellNodeAllocator(CellNodePool* pool) noexcept : pool_(pool) {}
  template <class U>
  CellNodeAllocator(const CellNodeAllocator<U>& other) noexcept : pool_(other.Pool()) {}

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n == 1 && pool_) return static_cast<T*>(pool_->Allocate(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1 && pool_)
      pool_->Free(p, sizeof(T));
    else
      ::operator delete(p);
  }

  CellNodePool* Pool() const noexcept { return pool_; }
  template <class U>
  bool operator==(const CellNodeAllocator<U>& other) const noexcept {
    return pool_ == other.Pool();
  }

 private:
  CellNodePool* pool_ = nullptr;
};

}  // namespace qv::sheet
