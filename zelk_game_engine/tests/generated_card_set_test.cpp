/*
 * Checks the generated card registries against a table of expected sizes and first and last ids,
 * then against single ids that must be absent or present. Each registry is reached through a
 * function that returns a reference to its map, and the helper turns that map into a list of keys
 * so that order and position can be tested. The last test builds a small broken set by hand to
 * exercise the failure path.
 */
#include "cards/generated_card_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_errors.h"
#include "generated/zelk_generated_registries.h"

namespace zelk::engine {
namespace generated_card_set_test {

// Copies the keys in the map's own iteration order without sorting them, so the order checks below
// really test the map.
std::vector<std::string> keysOf(const CardRegistryMap& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// The entry count is separate from the last id because numbers may be skipped: P ends at 161 but
// lacks 156, 157 and 160, which leaves 158.
struct SetCase {
  const char* code;
  const CardRegistryMap& (*read)();
  std::size_t entries;
  const char* first;
  const char* last;
};

TEST(GeneratedCardSets, HoldTheirOwnIdsInAscendingOrder) {
  const std::vector<SetCase> cases{
      {"TW01", &ZelkGeneratedTw01Registry::nativeDefinitions, 121, "TW01-001", "TW01-121"},
      {"TW03", &ZelkGeneratedTw03Registry::nativeDefinitions, 123, "TW03-001", "TW03-123"},
      {"TW13", &ZelkGeneratedTw13Registry::nativeDefinitions, 120, "TW13-001", "TW13-120"},
      {"TW17", &ZelkGeneratedTw17Registry::nativeDefinitions, 91, "TW17-001", "TW17-999_4"},
      {"EB03", &ZelkGeneratedEb03Registry::nativeDefinitions, 62, "EB03-001", "EB03-062"},
      {"ST11", &ZelkGeneratedSt11Registry::nativeDefinitions, 5, "ST11-001", "ST11-005"},
      {"ST13", &ZelkGeneratedSt13Registry::nativeDefinitions, 19, "ST13-001", "ST13-019"},
      {"ST36", &ZelkGeneratedSt36Registry::nativeDefinitions, 5, "ST36-001", "ST36-005"},
      {"P", &ZelkGeneratedPRegistry::nativeDefinitions, 158, "P-001", "P-161"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const CardRegistryMap& map = c.read();
    const std::vector<std::string> keys = keysOf(map);
    // Stops the test on a wrong count, so that front() and back() are not called on an empty list.
    ASSERT_EQ(keys.size(), c.entries);
    EXPECT_EQ(keys.front(), c.first);
    EXPECT_EQ(keys.back(), c.last);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (const auto& [id, definition] : map) {
      EXPECT_TRUE(id.starts_with(std::string(c.code) + "-")) << id;
      EXPECT_EQ(definition->id, id);
    }
    // Compares addresses: a second read must hand back the same map object, not an equal copy.
    EXPECT_EQ(&c.read(), &map);
  }
}

TEST(GeneratedCardSets, LeaveOutTheNumbersTheSetsDoNotPrint) {
  const CardRegistryMap& tw17 = ZelkGeneratedTw17Registry::nativeDefinitions();
  const std::vector<std::string> keys = keysOf(tw17);
  EXPECT_EQ(keys[keys.size() - 2], "TW17-999_3");
  for (const char* absent : {"TW17-009", "TW17-036", "TW17-115", "TW17-999"}) EXPECT_FALSE(tw17.contains(absent));
  const CardRegistryMap& promos = ZelkGeneratedPRegistry::nativeDefinitions();
  for (const char* absent : {"P-156", "P-157", "P-160", "P-162"}) EXPECT_FALSE(promos.contains(absent));
  EXPECT_TRUE(promos.contains("P-155"));
  EXPECT_TRUE(promos.contains("P-158"));
  EXPECT_FALSE(ZelkGeneratedTw01Registry::nativeDefinitions().contains("TW02-001"));
  EXPECT_FALSE(ZelkGeneratedTw01Registry::nativeDefinitions().contains("tw01-001"));
}

TEST(GeneratedCardSets, RefuseAnIdWithoutADefinition) {
  // Two ids but one definition, so X-002 has nothing to pair with.
  const detail::GeneratedCardSet broken{
      .ids = {"X-001", "X-002"},
      .definitions = {CardDefinition::character({.id = "X-001", .name = "Deckhand", .cost = 1, .power = 1000})}};
  EXPECT_THROW((void)detail::nativeDefinitionsOf(broken), StateError);
}

}  // namespace generated_card_set_test
}  // namespace zelk::engine
