#pragma once

#include <type_traits>
#include <utility>

namespace zelk::engine::detail {

// A record's copy with replaced fields takes each given value: a value of changes that are
// taken as a whole is moved, of shared changes copied.
template <typename T>
decltype(auto) takenChange(T& value) {
  if constexpr (std::is_const_v<T>) {
    return (value);
  } else {
    return std::move(value);
  }
}

}  // namespace zelk::engine::detail
