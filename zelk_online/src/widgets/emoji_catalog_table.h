#pragma once

#include <cstddef>

namespace zelk::online::detail {

// One row of the emoji table the build generates from the distribution's
// Unicode emoji list: the category's index (smileys = 1 ... flags = 8) and
// the emoji in UTF-8.
struct GeneratedEmoji {
  int category;
  const char* utf8;
};

extern const GeneratedEmoji generatedEmojiTable[];
extern const std::size_t generatedEmojiCount;

}  // namespace zelk::online::detail
