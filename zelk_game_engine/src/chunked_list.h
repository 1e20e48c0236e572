#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "immutable_list.h"
#include "indexed_list_iterator.h"

namespace zelk::engine {

// An ordered list for logs that only grow: the items sit in full chunks that every copy
// shares, and only the short unfinished tail is rebuilt on a change. Appending to a list
// of a thousand items then costs about what it costs on a list of twenty, where an
// ImmutableList would copy every earlier item. Reading mirrors ImmutableList.
template <typename T>
class ChunkedList {
  using Item = std::shared_ptr<const T>;
  using Items = std::vector<Item>;
  using Chunks = std::vector<std::shared_ptr<const Items>>;

 public:
  static constexpr std::size_t chunkSize = 32;
  using value_type = T;

  using const_iterator = IndexedListIterator<ChunkedList, T>;

  ChunkedList() = default;
  ChunkedList(std::initializer_list<T> items) : ChunkedList(std::vector<T>(items)) {}
  explicit ChunkedList(std::vector<T> items) {
    for (auto& item : items) appendShared(std::make_shared<const T>(std::move(item)));
  }
  // Implicit, so code written against ImmutableList keeps building.
  ChunkedList(const ImmutableList<T>& items) : ChunkedList(items.vector()) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const T& operator[](std::size_t index) const {
    const std::size_t full = fullCount();
    if (index < full) return *(*(*chunks_)[index / chunkSize])[index % chunkSize];
    return *(*tail_)[index - full];
  }
  [[nodiscard]] const T& front() const { return (*this)[0]; }
  [[nodiscard]] const T& back() const { return (*this)[size_ - 1]; }
  [[nodiscard]] const_iterator begin() const { return const_iterator(this, 0); }
  [[nodiscard]] const_iterator end() const { return const_iterator(this, size_); }
  // A plain copy of the items, for the readers that want a vector.
  [[nodiscard]] std::vector<T> vector() const { return std::vector<T>(begin(), end()); }

  [[nodiscard]] ChunkedList pushBack(T item) const {
    ChunkedList next = *this;
    next.appendShared(std::make_shared<const T>(std::move(item)));
    return next;
  }
  // Replaces one item; only its chunk (or the tail) and the chunk index are rebuilt.
  [[nodiscard]] ChunkedList set(std::size_t index, T item) const {
    ChunkedList next = *this;
    Item replacement = std::make_shared<const T>(std::move(item));
    const std::size_t full = fullCount();
    if (index < full) {
      Items chunk = *(*chunks_)[index / chunkSize];
      chunk[index % chunkSize] = std::move(replacement);
      Chunks chunks = *chunks_;
      chunks[index / chunkSize] = std::make_shared<const Items>(std::move(chunk));
      next.chunks_ = std::make_shared<const Chunks>(std::move(chunks));
    } else {
      Items tail = *tail_;
      tail[index - full] = std::move(replacement);
      next.tail_ = std::make_shared<const Items>(std::move(tail));
    }
    return next;
  }

  // True when both lists hold the very same storage.
  [[nodiscard]] bool sharesItemsWith(const ChunkedList& other) const {
    return size_ == other.size_ && chunks_ == other.chunks_ && tail_ == other.tail_;
  }

  friend bool operator==(const ChunkedList& a, const ChunkedList& b) { return sameItemsInOrder(a, b); }

 private:
  [[nodiscard]] std::size_t fullCount() const { return chunks_ ? chunks_->size() * chunkSize : 0; }

  void appendShared(Item item) {
    Items tail = tail_ ? *tail_ : Items{};
    tail.reserve(chunkSize);
    tail.push_back(std::move(item));
    ++size_;
    if (tail.size() == chunkSize) {
      Chunks chunks = chunks_ ? *chunks_ : Chunks{};
      chunks.push_back(std::make_shared<const Items>(std::move(tail)));
      chunks_ = std::make_shared<const Chunks>(std::move(chunks));
      tail_.reset();
    } else {
      tail_ = std::make_shared<const Items>(std::move(tail));
    }
  }

  std::shared_ptr<const Chunks> chunks_;
  std::shared_ptr<const Items> tail_;
  std::size_t size_ = 0;
};

}  // namespace zelk::engine
