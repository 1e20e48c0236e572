#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelk::engine {

// A sequence whose items are produced only as far as a reader takes them: the producer
// hands each item to a visitor and stops as soon as the visitor answers false. Searches
// over many candidate choices (cost combinations, completion actions) read one item at
// a time and stop at the first that works, so the rest is never built.
//
// A sequence keeps what its producer captured; producers capture their inputs by value
// so that a sequence may outlive the call that made it.
template <typename T>
class LazySequence {
 public:
  // Answers false to stop the sequence.
  using Visitor = std::function<bool(const T&)>;
  // Answers false when a visitor stopped it.
  using Producer = std::function<bool(const Visitor&)>;

  LazySequence() = default;
  explicit LazySequence(Producer producer)
      : producer_(std::make_shared<const Producer>(std::move(producer))) {}

  [[nodiscard]] static LazySequence of(std::vector<T> items) {
    return LazySequence([items = std::move(items)](const Visitor& visit) {
      for (const auto& item : items) {
        if (!visit(item)) return false;
      }
      return true;
    });
  }

  // True when every item was visited.
  bool forEach(const Visitor& visit) const { return !producer_ || (*producer_)(visit); }

  [[nodiscard]] std::optional<T> first() const {
    std::optional<T> found;
    forEach([&](const T& item) {
      found = item;
      return false;
    });
    return found;
  }

  // Whether at least `count` items exist, reading no further than that.
  [[nodiscard]] bool hasAtLeast(std::size_t count) const {
    if (count == 0) return true;
    std::size_t seen = 0;
    forEach([&](const T&) { return ++seen < count; });
    return seen >= count;
  }

  [[nodiscard]] std::vector<T> toVector() const {
    std::vector<T> items;
    forEach([&](const T& item) {
      items.push_back(item);
      return true;
    });
    return items;
  }

 private:
  std::shared_ptr<const Producer> producer_{};
};

}  // namespace zelk::engine
