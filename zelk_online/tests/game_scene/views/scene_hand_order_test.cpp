/*
 * Checks the pure functions that order hand cards and place publicly revealed cards in hand slots.
 * The small helpers reduce results to ids, so a failed comparison prints readable values. Both
 * ordering functions put the named ids first and then append the remaining cards in their given
 * order.
 */
#include "game_scene/views/scene_hand_order.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_hand_order_test {

SceneHandCard card(const std::string& id, const std::string& cardId = "TW01-001") {
  return SceneHandCard{.instanceId = id, .cardId = cardId};
}

std::vector<std::string> idsOf(const std::vector<SceneHandCard>& cards) {
  std::vector<std::string> ids;
  // The card id is included so that two cards sharing an instance id can be told apart, as with
  // first-a and second-a.
  for (const auto& c : cards) ids.push_back(c.instanceId + "/" + c.cardId);
  return ids;
}

TEST(SceneHandOrder, OrderedHandCardsSkipsUnknownIdsKeepsTheFirstDuplicateAndAppendsNewCards) {
  const std::vector<SceneHandCard> hand = {card("a", "first-a"), card("b"), card("a", "second-a"), card("c"),
                                           card("d")};
  EXPECT_EQ(idsOf(orderedHandCards(hand, {"c", "gone", "a", "c"})),
            (std::vector<std::string>{"c/TW01-001", "a/first-a", "b/TW01-001", "d/TW01-001"}));
  // Duplicates are dropped even when no order is given: the second a disappears here too.
  EXPECT_EQ(idsOf(orderedHandCards(hand, {})),
            (std::vector<std::string>{"a/first-a", "b/TW01-001", "c/TW01-001", "d/TW01-001"}));
}

TEST(SceneHandOrder, OrderedRevealedCardsPutsTheNamedCardsFirstOnce) {
  const std::vector<SceneHandCard> cards = {card("a"), card("b"), card("c")};
  EXPECT_EQ(idsOf(orderedRevealedCards(cards, {"c", "x", "c", "a"})),
            (std::vector<std::string>{"c/TW01-001", "a/TW01-001", "b/TW01-001"}));
}

ScenePublicCardReveal reveal(const std::string& id, std::optional<std::int64_t> handIndex) {
  return ScenePublicCardReveal{.id = "r-" + id, .card = card(id), .handIndex = handIndex};
}

std::map<std::int64_t, std::string> slotsOf(const std::map<std::int64_t, ScenePublicCardReveal>& byIndex) {
  std::map<std::int64_t, std::string> slots;
  for (const auto& [index, r] : byIndex) slots.emplace(index, r.card.instanceId);
  return slots;
}

// Valid own indexes are settled first, and the first claimant wins. The leftovers are then placed
// from last to first, each in the highest free slot. In the third case c holds 4, so b takes 3 and
// then a takes 2. With only two slots, a holds 0, c takes 1 and b is left out.
TEST(SceneHandOrder, HandRevealsKeepTheirOwnFreeIndexAndTheOthersTakeTheHighestFreeOnes) {
  struct Case {
    const char* name;
    std::vector<ScenePublicCardReveal> reveals;
    std::int64_t count;
    std::map<std::int64_t, std::string> expected;
  };
  const std::vector<Case> cases = {
      {"own index", {reveal("a", 1)}, 5, {{1, "a"}}},
      {"claimed twice", {reveal("a", 2), reveal("b", 2)}, 5, {{2, "a"}, {4, "b"}}},
      {"out of range and none, last first", {reveal("a", 9), reveal("b", std::nullopt), reveal("c", 4)}, 5,
       {{2, "a"}, {3, "b"}, {4, "c"}}},
      {"no room left", {reveal("a", 0), reveal("b", 0), reveal("c", 0)}, 2, {{0, "a"}, {1, "c"}}},
      {"no slot", {reveal("a", 0)}, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(slotsOf(publicHandRevealsByIndex(c.reveals, c.count)), c.expected) << c.name;
}

}  // namespace scene_hand_order_test
}  // namespace zelk::online::game_scene::views
