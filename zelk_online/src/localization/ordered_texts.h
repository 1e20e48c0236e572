#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zelk::online {

// A map from text keys that keeps the order in which keys first arrived:
// replacing a value keeps its place, new keys go to the end.
template <typename Value>
class OrderedMap {
 public:
  using Entry = std::pair<QString, Value>;

  [[nodiscard]] const Value* find(const QString& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found.value()].second;
  }
  [[nodiscard]] Value* find(const QString& key) {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found.value()].second;
  }
  [[nodiscard]] bool contains(const QString& key) const { return index_.contains(key); }

  void insertOrAssign(const QString& key, Value value) {
    if (auto* existing = find(key)) {
      *existing = std::move(value);
      return;
    }
    index_.insert(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }

  // The value under the key, added at the end with its default when missing.
  Value& operator[](const QString& key) {
    if (auto* existing = find(key)) return *existing;
    index_.insert(key, entries_.size());
    entries_.emplace_back(key, Value{});
    return entries_.back().second;
  }

  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
  [[nodiscard]] bool isEmpty() const { return entries_.empty(); }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

  friend bool operator==(const OrderedMap& left, const OrderedMap& right) { return left.entries_ == right.entries_; }

 private:
  std::vector<Entry> entries_;
  QHash<QString, std::size_t> index_;
};

// English text to translated text.
using OrderedTexts = OrderedMap<QString>;

}  // namespace zelk::online
