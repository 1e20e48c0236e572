#pragma once

#include <cstddef>
#include <cstdint>

// Only fixed-size integers and texts, so that the generated units compile fast.

namespace zelk::engine::detail {

// The generated tables are plain constant rows, so that the card pool compiles in
// seconds; a set's definitions are built from them the first time the set is read.
// Lists of texts are written joined by '|'.
struct GeneratedAbilityRow {
  const char* key;
  // The position of an AbilityWindow.
  std::uint8_t window;
  // 0: the timing that the window implies; 1: a custom timing read from the window
  // alone; 2: the custom timing written in `timing`.
  std::uint8_t timingKind;
  // The ability's custom timing, conditions, costs and effects, as the generated record
  // texts state them (see generated_record_text.h); empty when there are none.
  const char* timing;
  const char* conditions;
  const char* costs;
  const char* effects;
  // 1: optional, 2: once per turn, 4: resolved at once when the card is played, 8: the
  // very ability of the row before it, listed once more.
  std::uint8_t flags;
};

struct GeneratedCardRow {
  const char* id;
  const char* name;
  // The position of a CardType.
  std::uint8_t type;
  std::int16_t cost;
  std::int32_t power;
  std::int16_t counter;
  std::int16_t life;
  const char* colors;
  const char* types;
  const char* attributes;
  // One bit per CardKeyword, by position.
  std::uint8_t keywords;
  std::uint16_t firstAbility;
  std::uint8_t abilityCount;
};

inline constexpr std::uint8_t generatedOptional = 1;
inline constexpr std::uint8_t generatedOncePerTurn = 2;
inline constexpr std::uint8_t generatedImmediate = 4;
inline constexpr std::uint8_t generatedRepeat = 8;

// The rows of one generated set.
struct GeneratedRows {
  const GeneratedCardRow* cards;
  std::size_t cardCount;
  const GeneratedAbilityRow* abilities;
  std::size_t abilityCount;
};

}  // namespace zelk::engine::detail
