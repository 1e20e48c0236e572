/*
 * Fixes the playmat list's length, order, names and colours, and the rules for looking up an id,
 * which yields a pointer to an entry or null.
 */
#include "settings/playmat_catalog.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk::online::settings {
namespace playmat_catalog_test {

TEST(PlaymatCatalog, ThirtyPlaymatsInSettingsOrder) {
  const auto choices = PlaymatCatalog::choices();
  // Stops the test on a wrong size, since the fixed indexes below rely on it.
  ASSERT_EQ(choices.size(), 30u);
  EXPECT_EQ(choices.front().idText(), "crimson");
  EXPECT_EQ(choices.back().idText(), "black");
  EXPECT_EQ(choices[8].idText(), "yellow");
  EXPECT_EQ(choices[8].displayNameText(), "Gold");
  EXPECT_EQ(choices[16].displayNameText(), "Steel Blue");
  QStringList ids;
  for (const auto& choice : choices) ids.push_back(choice.idText());
  ids.removeDuplicates();
  // A repeated id would leave fewer than 30 after the duplicates are removed.
  EXPECT_EQ(ids.size(), 30);
}

TEST(PlaymatCatalog, LooksUpIdsExactlyAndDefaultsToBlue) {
  EXPECT_EQ(PlaymatCatalog::defaultChoice().idText(), "blue");
  EXPECT_EQ(PlaymatCatalog::defaultChoice().color, 0xFF204E82u);
  // Compares addresses: the lookup and the default must be the same stored entry, not equal
  // copies.
  EXPECT_EQ(PlaymatCatalog::choiceById(u"blue"), &PlaymatCatalog::defaultChoice());
  EXPECT_EQ(PlaymatCatalog::choiceById(u"Blue"), nullptr);
  EXPECT_EQ(PlaymatCatalog::choiceById(u""), nullptr);
  EXPECT_EQ(PlaymatCatalog::choiceById(u"graphite")->color, 0xFF24272Cu);
}

}  // namespace playmat_catalog_test
}  // namespace zelk::online::settings
