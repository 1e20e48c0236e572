#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelk::engine {

// A map that keeps its keys in the order they were first inserted and finds them by
// hash, held behind a shared pointer like ImmutableList: copying it copies a pointer,
// and every change returns a new map. Replacing the value of a key keeps its place.
template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using Entry = std::pair<K, V>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) : OrderedMap(std::vector<Entry>(entries)) {}
  // A key given twice keeps its first place and its last value.
  explicit OrderedMap(std::vector<Entry> entries) {
    Data data;
    // Keys all different (the usual case): the list itself becomes the storage, no value moves.
    bool unique = true;
    if (entries.size() > indexedFrom) {
      data.index.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size() && unique; ++i) unique = data.index.emplace(entries[i].first, i).second;
    } else {
      for (std::size_t i = 1; i < entries.size() && unique; ++i) {
        for (std::size_t j = 0; j < i && unique; ++j) unique = !(entries[j].first == entries[i].first);
      }
    }
    if (unique) {
      data.entries = std::move(entries);
    } else {
      data.index.clear();
      data.entries.reserve(entries.size());
      for (auto& entry : entries) insertInto(data, std::move(entry.first), std::move(entry.second));
    }
    data_ = make(std::move(data));
  }

  [[nodiscard]] std::size_t size() const { return data_ ? data_->entries.size() : 0; }
  [[nodiscard]] bool empty() const { return size() == 0; }
  [[nodiscard]] bool contains(const K& key) const { return find(key) != nullptr; }

  // The value of the key, or null when the key is absent.
  [[nodiscard]] const V* find(const K& key) const {
    if (!data_) return nullptr;
    const std::size_t at = indexOf(*data_, key);
    return at == npos ? nullptr : &data_->entries[at].second;
  }
  [[nodiscard]] const V& at(const K& key) const {
    const V* value = find(key);
    if (!value) throw std::out_of_range("OrderedMap::at: key not present");
    return *value;
  }

  [[nodiscard]] const_iterator begin() const { return entries().begin(); }
  [[nodiscard]] const_iterator end() const { return entries().end(); }
  [[nodiscard]] const std::vector<Entry>& entries() const { return data_ ? data_->entries : emptyEntries(); }

  [[nodiscard]] OrderedMap set(K key, V value) const {
    Data data = data_ ? *data_ : Data{};
    insertInto(data, std::move(key), std::move(value));
    return OrderedMap(make(std::move(data)));
  }
  [[nodiscard]] OrderedMap erase(const K& key) const {
    if (!contains(key)) return *this;
    std::vector<Entry> kept;
    kept.reserve(size() - 1);
    for (const auto& entry : entries()) {
      if (!(entry.first == key)) kept.push_back(entry);
    }
    return OrderedMap(std::move(kept));
  }

  // True when both maps hold the very same storage (see ImmutableList::sharesItemsWith).
  [[nodiscard]] bool sharesEntriesWith(const OrderedMap& other) const { return data_ == other.data_; }

  // Equal when they hold the same entries in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    return a.data_ == b.data_ || a.entries() == b.entries();
  }

 private:
  // Most maps hold a few entries (a log line's details, a player's counts): those are
  // searched in order, which costs less than hashing the key and spares building an index.
  // Larger maps find their keys by hash.
  static constexpr std::size_t indexedFrom = 8;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  struct Data {
    std::vector<Entry> entries;
    // Empty while the map holds no more than indexedFrom entries.
    std::unordered_map<K, std::size_t, Hash> index;
  };

  explicit OrderedMap(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

  static std::size_t indexOf(const Data& data, const K& key) {
    if (data.entries.size() <= indexedFrom) {
      for (std::size_t i = 0; i < data.entries.size(); ++i) {
        if (data.entries[i].first == key) return i;
      }
      return npos;
    }
    auto found = data.index.find(key);
    return found == data.index.end() ? npos : found->second;
  }

  static void insertInto(Data& data, K&& key, V&& value) {
    const std::size_t at = indexOf(data, key);
    if (at != npos) {
      data.entries[at].second = std::move(value);
      return;
    }
    data.entries.emplace_back(std::move(key), std::move(value));
    if (data.entries.size() == indexedFrom + 1) {
      data.index.reserve(data.entries.size());
      for (std::size_t i = 0; i < data.entries.size(); ++i) data.index.emplace(data.entries[i].first, i);
    } else if (data.entries.size() > indexedFrom + 1) {
      data.index.emplace(data.entries.back().first, data.entries.size() - 1);
    }
  }
  static std::shared_ptr<const Data> make(Data data) {
    if (data.entries.empty()) return nullptr;
    return std::make_shared<const Data>(std::move(data));
  }
  static const std::vector<Entry>& emptyEntries() {
    static const std::vector<Entry> none;
    return none;
  }

  std::shared_ptr<const Data> data_;
};

}  // namespace zelk::engine
