#include "cards/card_id_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelk::online::cards {
namespace card_id_order_test {

TEST(CompareCardIdsBySetNumber, OrdersByFamilyThenSetThenCardNumber) {
  const std::vector<std::string> ordered{
      "TW02-010", "TW10-001", "EB01-001", "EB04-001", "PRB01-001", "ST01-001", "ST36-001", "P-001", "P-075",
      // A future set code, then ids that do not parse, by their text.
      "ZZ01-001", " TW01-001x", "TW01", "TW01-001 A"};
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_LT(compareCardIdsBySetNumber(ordered[i], ordered[i + 1]), 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(compareCardIdsBySetNumber(ordered[i + 1], ordered[i]), 0) << ordered[i + 1] << " > " << ordered[i];
  }
  EXPECT_EQ(compareCardIdsBySetNumber("TW01-001", "TW01-001"), 0);
}

TEST(CompareCardIdsBySetNumber, ParsesCaseAndBlanksAwayButComparesTheTextLast) {
  EXPECT_LT(compareCardIdsBySetNumber("tw02-010", "TW10-001"), 0);
  // Same ranks: the ids as given decide, so upper case ("T" < "t") comes first.
  EXPECT_LT(compareCardIdsBySetNumber("TW01-001", "tw01-001"), 0);
  EXPECT_LT(compareCardIdsBySetNumber(" TW01-001", "TW01-001"), 0);
  EXPECT_LT(compareCardIdsBySetNumber(" TW01-002 ", "TW01-003"), 0);
}

TEST(CompareCardIdsBySetNumber, CountsAnOverlongNumberAsZero) {
  EXPECT_LT(compareCardIdsBySetNumber("TW01-99999999999999999999", "TW01-001"), 0);
}

}  // namespace card_id_order_test
}  // namespace zelk::online::cards
