#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace zelk::engine {

// An ordered list held behind a shared pointer: copying it copies a pointer,
// and every change returns a new list, so the states that hold it stay cheap
// to copy and can never be changed behind another holder's back.
template <typename T>
class ImmutableList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  ImmutableList() = default;
  ImmutableList(std::initializer_list<T> items) : items_(make(std::vector<T>(items))) {}
  explicit ImmutableList(std::vector<T> items) : items_(make(std::move(items))) {}

  [[nodiscard]] std::size_t size() const { return items_ ? items_->size() : 0; }
  [[nodiscard]] bool empty() const { return size() == 0; }
  [[nodiscard]] const T& operator[](std::size_t index) const { return (*items_)[index]; }
  [[nodiscard]] const T& front() const { return items_->front(); }
  [[nodiscard]] const T& back() const { return items_->back(); }
  [[nodiscard]] const_iterator begin() const { return items_ ? items_->begin() : empty_items().begin(); }
  [[nodiscard]] const_iterator end() const { return items_ ? items_->end() : empty_items().end(); }
  [[nodiscard]] const std::vector<T>& vector() const { return items_ ? *items_ : empty_items(); }

  // Each change builds the new list at its final size in one allocation, copying the
  // kept items once instead of copying them all and then shifting or regrowing.
  [[nodiscard]] ImmutableList pushBack(T item) const {
    const std::vector<T>& items = vector();
    std::vector<T> next;
    next.reserve(items.size() + 1);
    next.insert(next.end(), items.begin(), items.end());
    next.push_back(std::move(item));
    return ImmutableList(std::move(next));
  }
  [[nodiscard]] ImmutableList set(std::size_t index, T item) const {
    const std::vector<T>& items = vector();
    std::vector<T> next;
    next.reserve(items.size());
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(index);
    next.insert(next.end(), items.begin(), at);
    next.push_back(std::move(item));
    next.insert(next.end(), at + 1, items.end());
    return ImmutableList(std::move(next));
  }
  [[nodiscard]] ImmutableList erase(std::size_t index) const {
    const std::vector<T>& items = vector();
    std::vector<T> next;
    next.reserve(items.size() - 1);
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(index);
    next.insert(next.end(), items.begin(), at);
    next.insert(next.end(), at + 1, items.end());
    return ImmutableList(std::move(next));
  }
  [[nodiscard]] ImmutableList insert(std::size_t index, T item) const {
    const std::vector<T>& items = vector();
    std::vector<T> next;
    next.reserve(items.size() + 1);
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(index);
    next.insert(next.end(), items.begin(), at);
    next.push_back(std::move(item));
    next.insert(next.end(), at, items.end());
    return ImmutableList(std::move(next));
  }

  // True when both lists hold the very same storage: a copy that replaced nothing
  // shares it, which is what keeps copying a record cheap.
  [[nodiscard]] bool sharesItemsWith(const ImmutableList& other) const { return items_ == other.items_; }

  friend bool operator==(const ImmutableList& a, const ImmutableList& b) {
    return a.items_ == b.items_ || a.vector() == b.vector();
  }

 private:
  static std::shared_ptr<const std::vector<T>> make(std::vector<T> items) {
    if (items.empty()) return nullptr;
    return std::make_shared<const std::vector<T>>(std::move(items));
  }
  static const std::vector<T>& empty_items() {
    static const std::vector<T> none;
    return none;
  }

  std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace zelk::engine
