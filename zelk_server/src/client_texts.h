#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zelk::server {

// A text for a client built from a pattern whose {name} places take the values
// given: the client looks the pattern up in the served texts and puts the same
// values into the translated one, so a text with a count or a name is shown in
// the player's language too. A place without a value stays as written.
inline std::string filledClientText(std::string_view pattern,
                                    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size();) {
    const std::size_t open = pattern.find('{', at);
    if (open == std::string_view::npos) {
      text.append(pattern.substr(at));
      break;
    }
    text.append(pattern.substr(at, open - at));
    const std::size_t close = pattern.find('}', open);
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : pattern.substr(open + 1, close - open - 1);
    const auto* value = name.empty() ? nullptr : [&]() -> const std::string_view* {
      for (const auto& entry : values) {
        if (entry.first == name) return &entry.second;
      }
      return nullptr;
    }();
    if (value == nullptr) {
      text.push_back('{');
      at = open + 1;
      continue;
    }
    text.append(*value);
    at = close + 1;
  }
  return text;
}

}  // namespace zelk::server
