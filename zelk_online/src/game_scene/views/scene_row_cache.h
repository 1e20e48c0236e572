#pragma once

#include <QVariantMap>

#include <cstddef>
#include <utility>
#include <vector>

namespace zelk::online::game_scene::views {

// The rows of a keyed model made from values that compare: a value that reads as it did at
// the same place keeps the row made for it last time. The table rebuilds on every pointer
// move and nearly all of its rows come out as they were; a kept row is the very map the
// model holds, which it compares at once, where making every map again cost most of the
// rebuild.
template <typename Value>
class SceneRowCache {
 public:
  // `make(value, index)` must read nothing but its arguments, or a kept row goes stale.
  template <typename Make>
  const std::vector<QVariantMap>& rows(std::vector<Value> values, const Make& make) {
    std::vector<QVariantMap> rows;
    rows.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i < values_.size() && values_[i] == values[i]) {
        rows.push_back(rows_[i]);
      } else {
        rows.push_back(make(values[i], static_cast<int>(i)));
      }
    }
    values_ = std::move(values);
    rows_ = std::move(rows);
    return rows_;
  }

  // One value, as a model of a single map reads it.
  template <typename Make>
  const QVariantMap& row(Value value, const Make& make) {
    std::vector<Value> values;
    values.push_back(std::move(value));
    return rows(std::move(values), [&make](const Value& kept, int) { return make(kept); }).front();
  }

 private:
  std::vector<Value> values_{};
  std::vector<QVariantMap> rows_{};
};

}  // namespace zelk::online::game_scene::views
