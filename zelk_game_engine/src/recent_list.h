#pragma once

#include <cstddef>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "immutable_list.h"
#include "indexed_list_iterator.h"

namespace zelk::engine {

// An ordered list that keeps only its newest `Kept` items once it is appended to, for
// logs that scroll. The items sit in short chunks that every copy shares: appending copies
// the chunk pointers and the few items of the unfinished last chunk, where an
// ImmutableList would copy every kept item. Every chunk but the last is full; the oldest
// items a list no longer keeps are skipped at the start of its first chunk. Reading
// mirrors ImmutableList.
template <typename T, std::size_t Kept>
class RecentList {
  using Chunk = std::vector<T>;
  using Chunks = std::vector<std::shared_ptr<const Chunk>>;

 public:
  static constexpr std::size_t chunkSize = 8;
  static constexpr std::size_t kept = Kept;
  using value_type = T;

  using const_iterator = IndexedListIterator<RecentList, T>;

  RecentList() = default;
  RecentList(std::initializer_list<T> items) : RecentList(std::vector<T>(items)) {}
  // Holds every item given, however many: only appending drops the oldest.
  explicit RecentList(std::vector<T> items) {
    if (items.empty()) return;
    Chunks chunks;
    chunks.reserve((items.size() + chunkSize - 1) / chunkSize);
    for (std::size_t from = 0; from < items.size(); from += chunkSize) {
      const std::size_t to = std::min(items.size(), from + chunkSize);
      Chunk chunk(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(from)),
                  std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(to)));
      chunks.push_back(std::make_shared<const Chunk>(std::move(chunk)));
    }
    size_ = items.size();
    chunks_ = std::make_shared<const Chunks>(std::move(chunks));
  }
  // Copies every item: explicit, so that no copy of a whole log goes unseen.
  explicit RecentList(const ImmutableList<T>& items) : RecentList(items.vector()) {}

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const T& operator[](std::size_t index) const {
    const std::size_t at = skip_ + index;
    return (*(*chunks_)[at / chunkSize])[at % chunkSize];
  }
  [[nodiscard]] const T& front() const { return (*this)[0]; }
  [[nodiscard]] const T& back() const { return (*this)[size_ - 1]; }
  [[nodiscard]] const_iterator begin() const { return const_iterator(this, 0); }
  [[nodiscard]] const_iterator end() const { return const_iterator(this, size_); }
  // A plain copy of the items, for the readers that want a vector.
  [[nodiscard]] std::vector<T> vector() const { return std::vector<T>(begin(), end()); }

  // The list with the item last, and without its oldest items beyond `Kept`.
  [[nodiscard]] RecentList pushBack(T item) const {
    RecentList next = *this;
    Chunks chunks;
    chunks.reserve((chunks_ ? chunks_->size() : 0) + 1);
    if (chunks_) chunks.assign(chunks_->begin(), chunks_->end());
    if (chunks.empty() || chunks.back()->size() == chunkSize) {
      Chunk chunk;
      chunk.reserve(chunkSize);
      chunk.push_back(std::move(item));
      chunks.push_back(std::make_shared<const Chunk>(std::move(chunk)));
    } else {
      Chunk chunk;
      chunk.reserve(chunkSize);
      chunk.insert(chunk.end(), chunks.back()->begin(), chunks.back()->end());
      chunk.push_back(std::move(item));
      chunks.back() = std::make_shared<const Chunk>(std::move(chunk));
    }
    ++next.size_;
    while (next.size_ > Kept) {
      --next.size_;
      if (++next.skip_ == chunks.front()->size()) {
        chunks.erase(chunks.begin());
        next.skip_ = 0;
      }
    }
    next.chunks_ = chunks.empty() ? nullptr : std::make_shared<const Chunks>(std::move(chunks));
    return next;
  }

  // True when both lists hold the very same storage.
  [[nodiscard]] bool sharesItemsWith(const RecentList& other) const {
    return size_ == other.size_ && skip_ == other.skip_ && chunks_ == other.chunks_;
  }

  friend bool operator==(const RecentList& a, const RecentList& b) { return sameItemsInOrder(a, b); }

 private:
  std::shared_ptr<const Chunks> chunks_;
  // Items of the first chunk that are no longer kept.
  std::size_t skip_ = 0;
  std::size_t size_ = 0;
};

}  // namespace zelk::engine
