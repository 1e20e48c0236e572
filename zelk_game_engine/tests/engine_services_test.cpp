#include <gtest/gtest.h>

#include "engine/engine_internal.h"

namespace zelk::engine {
namespace {

TEST(RuleLog, KeepsItsNewestSixtyFourLines) {
  ImmutableList<std::string> lines;
  for (int i = 0; i < 70; ++i) lines = detail::appendLog(lines, "line " + std::to_string(i));
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines.front(), "line 6");
  EXPECT_EQ(lines.back(), "line 69");
}

TEST(Shuffle, IsReproducibleFromTheSeedAndKeepsTheCards) {
  std::vector<GameCard> cards;
  for (int i = 0; i < 10; ++i) cards.push_back(GameCard{.instanceId = std::to_string(i), .publicId = "c", .ownerPlayerId = "p"});
  const ImmutableList<GameCard> deck(cards);
  const auto once = detail::shuffle(deck, 42);
  EXPECT_EQ(once, detail::shuffle(deck, 42));
  EXPECT_EQ(detail::shuffle(deck, 0), detail::shuffle(deck, 1));
  EXPECT_NE(once.vector(), cards);
  std::vector<GameCard> sorted = once.vector();
  std::sort(sorted.begin(), sorted.end(), [](const GameCard& a, const GameCard& b) { return a.instanceId < b.instanceId; });
  EXPECT_EQ(sorted, cards);
}

}  // namespace
}  // namespace zelk::engine
