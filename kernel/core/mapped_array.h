#pragma once
// A growing array of plain records in pages mapped for it alone. It grows
// by moving its pages to a larger mapping, never by copying into a buffer
// twice the size, so a store that grows during a pass never holds an old
// and a new copy at once; room beyond its length takes no memory, but for
// the pages made ready a stretch at a time ahead of it; and what it gives
// back goes back to the system at once, where the allocator would keep
// freed blocks resident between the ones still in use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace qo {

// The pages themselves (whole pages; std::bad_alloc when the system has
// none). Fresh pages read as zero.
void* MapPages(size_t bytes);
void* RemapPages(void* at, size_t bytes, size_t newBytes);
void UnmapPages(void* at, size_t bytes);
size_t WholePages(size_t bytes);
// Backs the pages with memory at once, in one call: a pass that grows its
// stores page by page would otherwise take a fault for each, and in a
// virtual machine the faults cost a large search a tenth of its time.
// Where the system cannot, the pages are backed as they are first written.
void ReadyPages(void* at, size_t bytes);
// The pages go back to the system; they stay mapped and read as zero.
void DropPages(void* at, size_t bytes);

template <typename T>
class MappedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  MappedArray() = default;
  MappedArray(MappedArray const&) = delete;
  MappedArray& operator=(MappedArray const&) = delete;
  MappedArray(MappedArray&& other) noexcept { Take(other); }
  MappedArray& operator=(MappedArray&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~MappedArray() { Free(); }

  T* data() { return data_; }
  T const* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return bytes_ / sizeof(T); }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  T const& operator[](size_t i) const { return data_[i]; }

  void clear() { size_ = 0; }
  // The whole pages within elements [from, from + n) go back to the
  // system, their contents lost: room the caller has done with for now,
  // within the length. BackPages backs them again, in one call, before the
  // caller writes there.
  void DropPages(size_t from, size_t n) {
    const auto [at, bytes] = PagesWithin(from, n);
    if (bytes > 0) qo::DropPages(at, bytes);
  }
  void BackPages(size_t from, size_t n) {
    const auto [at, bytes] = PagesWithin(from, n);
    ReadyPages(at, bytes);
  }
  // Makes it `n` long; the elements added hold zeros, or what an earlier
  // use of the same room left there: the caller writes them before it
  // reads them. Growing past the room at least doubles it; the elements
  // may move.
  void Extend(size_t n) {
    if (n > capacity()) Grow(std::max(n, 2 * capacity()));
    size_ = n;
    if (n * sizeof(T) > ready_) Ready(n * sizeof(T));
  }
  void push_back(T const& value) {
    Extend(size_ + 1);
    data_[size_ - 1] = value;
  }
  T& back() { return data_[size_ - 1]; }
  // The first `n` elements stay (n no more than the length).
  void Truncate(size_t n) { size_ = std::min(size_, n); }
  // Room for `n` elements, none of them backed yet: within it the array
  // grows without moving.
  void Reserve(size_t n) {
    if (n > capacity()) Grow(n);
  }
  // Empties it and gives back the pages beyond room for `kept` elements.
  void KeepRoomFor(size_t kept) {
    size_ = 0;
    const size_t bytes = kept == 0 ? 0 : WholePages(kept * sizeof(T));
    if (bytes_ <= bytes) return;
    if (bytes == 0) {
      Free();
      return;
    }
    data_ = static_cast<T*>(RemapPages(data_, bytes_, bytes));
    bytes_ = bytes;
    ready_ = std::min(ready_, bytes_);
  }

 private:
  // The pages up to `bytes` and a stretch beyond, within the room.
  static constexpr size_t kReadyAhead = size_t{1} << 16;
  void Ready(size_t bytes) {
    const size_t upTo = std::min(bytes_, WholePages(std::max(bytes, ready_ + kReadyAhead)));
    ReadyPages(reinterpret_cast<char*>(data_) + ready_, upTo - ready_);
    ready_ = upTo;
  }
  std::pair<void*, size_t> PagesWithin(size_t from, size_t n) const {
    static const size_t page = WholePages(1);
    const auto first = reinterpret_cast<uintptr_t>(data_ + from);
    const auto last = reinterpret_cast<uintptr_t>(data_ + from + n);
    const uintptr_t begin = (first + page - 1) / page * page;
    const uintptr_t end = last / page * page;
    return {reinterpret_cast<void*>(begin), end > begin ? end - begin : 0};
  }
  void Grow(size_t count) {
    const size_t bytes = WholePages(count * sizeof(T));
    data_ = static_cast<T*>(data_ ? RemapPages(data_, bytes_, bytes) : MapPages(bytes));
    bytes_ = bytes;
  }
  void Free() {
    if (data_) UnmapPages(data_, bytes_);
    data_ = nullptr;
    size_ = bytes_ = ready_ = 0;
  }
  void Take(MappedArray& other) {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    bytes_ = std::exchange(other.bytes_, 0);
    ready_ = std::exchange(other.ready_, 0);
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t bytes_ = 0;  // mapped
  size_t ready_ = 0;  // of them backed by memory (see ReadyPages)
};

}  // namespace qo
