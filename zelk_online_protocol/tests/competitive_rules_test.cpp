/*
 * Pins the block and the copy limit found for a card id. The tests go through the public lookups
 * with chosen ids and then count the entries of the block table itself, so a lost or altered row
 * shows up even when no chosen id meets it.
 */
#include "competitive_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace zelk::protocol {
namespace competitive_rules_test {

TEST(CompetitiveRules, BlockComesFromTheFixedSetsBeforeTheTable) {
  // An empty result means that no block was found, which is not the same as the block "-". Ids
  // must match exactly: lower-case tw01-001 and the short TW01-1 find nothing, though TW01-001
  // gives 1.
  const struct {
    const char* cardId;
    const char* block;
  } cases[] = {{"TW16-063", "X"}, {"EB01-006", "X"}, {"TW01-039", "4"}, {"ST06-008", "4"}, {"TW01-001", "1"},
               {"TW03-123", "1"}, {"TW04-120", ""},  {"TW08-119", "2"}, {"TW12-001", "3"}, {"TW14-120", "4"},
               {"TW15-096", "-"}, {"TW15-095", "4"}, {"TW16-119", "5"}, {"TW17-002", ""},  {"TW17-001", "5"},
               {"TW17-005", "X"}, {"TW17-999_3", "5"}, {"EB03-062", "4"}, {"PRB02-018", "3"}, {"ST11-006", ""},
               {"ST36-002", "4"}, {"ST36-004", "6"}, {"P-071", "3"},   {"P-072", "2"},   {"P-155", "5"},
               {"P-156", ""},     {"P-160", ""},     {"P-161", "5"},   {"tw01-001", ""}, {"TW01-1", ""},
               {"", ""}};
  for (const auto& testCase : cases) {
    EXPECT_EQ(onlineEffectiveBlockForCardId(testCase.cardId), testCase.block) << testCase.cardId;
  }
}

TEST(CompetitiveRules, TheTableHoldsEveryListedIdOnce) {
  const auto& table = detail::onlineBlockTable();
  // These totals change with the table and have to be updated together with it.
  EXPECT_EQ(table.size(), 2767U);
  std::map<std::string_view, int> perBlock;
  int tw17 = 0;
  for (const auto& [id, block] : table) {
    ++perBlock[block];
    if (id.starts_with("TW17-")) ++tw17;
  }
  EXPECT_EQ(tw17, 49);
  EXPECT_EQ(perBlock["X"], 7);
  EXPECT_EQ(perBlock["-"], 1);
  EXPECT_EQ(perBlock["6"], 2);
}

TEST(CompetitiveRules, CopyLimitIsFourSaveForTheUnlimitedCards) {
  // nullopt means no limit at all; unknown and empty ids still get 4.
  EXPECT_EQ(onlineOfficialCopyLimitForCard("TW08-072"), std::nullopt);
  EXPECT_EQ(onlineOfficialCopyLimitForCard("TW01-075"), std::nullopt);
  EXPECT_EQ(onlineOfficialCopyLimitForCard("TW01-001"), 4);
  EXPECT_EQ(onlineOfficialCopyLimitForCard("NOPE-000"), 4);
  EXPECT_EQ(onlineOfficialCopyLimitForCard(""), 4);
}

}  // namespace competitive_rules_test
}  // namespace zelk::protocol
