#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

namespace zelk::engine {

// A random-access iterator over a list read by index, for lists whose items do not sit in
// one array (their chunks are shared between copies): it holds the list and a position,
// and reads through the list's own `operator[]`.
template <typename List, typename T>
class IndexedListIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = const T&;

  IndexedListIterator() = default;
  IndexedListIterator(const List* list, std::size_t index) : list_(list), index_(index) {}

  reference operator*() const { return (*list_)[index_]; }
  pointer operator->() const { return &(*list_)[index_]; }
  reference operator[](difference_type offset) const { return *(*this + offset); }
  IndexedListIterator& operator++() { ++index_; return *this; }
  IndexedListIterator operator++(int) { auto copy = *this; ++index_; return copy; }
  IndexedListIterator& operator--() { --index_; return *this; }
  IndexedListIterator operator--(int) { auto copy = *this; --index_; return copy; }
  IndexedListIterator& operator+=(difference_type offset) {
    index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
    return *this;
  }
  IndexedListIterator& operator-=(difference_type offset) { return *this += -offset; }
  friend IndexedListIterator operator+(IndexedListIterator it, difference_type offset) { return it += offset; }
  friend IndexedListIterator operator+(difference_type offset, IndexedListIterator it) { return it += offset; }
  friend IndexedListIterator operator-(IndexedListIterator it, difference_type offset) { return it -= offset; }
  friend difference_type operator-(const IndexedListIterator& a, const IndexedListIterator& b) {
    return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
  }
  friend bool operator==(const IndexedListIterator& a, const IndexedListIterator& b) { return a.index_ == b.index_; }
  friend auto operator<=>(const IndexedListIterator& a, const IndexedListIterator& b) { return a.index_ <=> b.index_; }

 private:
  const List* list_ = nullptr;
  std::size_t index_ = 0;
};

// Two lists of the same items read by index: equal when they hold equal items in order,
// at once when they share their storage.
template <typename List>
bool sameItemsInOrder(const List& a, const List& b) {
  if (a.sharesItemsWith(b)) return true;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace zelk::engine
