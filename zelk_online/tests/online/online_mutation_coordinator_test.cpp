/*
 * Checks how a coordinator keeps a confirmed value and shows it with the pending changes run over
 * it in order. Text is the value type because appended suffixes make the order of the changes
 * visible.
 */
#include <gtest/gtest.h>

#include "online/online_mutation_coordinator.h"

namespace zelk::online {
namespace online_mutation_coordinator_test {

using Text = std::string;

// The suffix is captured by copy, since the projection runs again after this function has
// returned.
OnlinePendingMutation<Text> appending(std::string id, std::string suffix) {
  return {std::move(id), [suffix](const Text& value) { return value + suffix; }};
}

TEST(OnlineMutationCoordinator, AppliesPendingChangesInTheOrderTheyBegan) {
  OnlineMutationCoordinator<Text> coordinator("V");
  coordinator.begin(appending("a", "+A"));
  coordinator.begin(appending("b", "+B"));
  EXPECT_EQ(coordinator.visibleValue(), "V+A+B");

  // Accepting drops the guess "+A" and puts the server's "+C" into the confirmed value. The
  // pending "+B" is then run over the new base: V+C, then V+C+B.
  coordinator.accept("a", [](const Text& value) { return value + "+C"; });
  EXPECT_EQ(coordinator.confirmedValue(), "V+C");
  EXPECT_EQ(coordinator.visibleValue(), "V+C+B");

  coordinator.reject("b");
  EXPECT_EQ(coordinator.visibleValue(), "V+C");
}

TEST(OnlineMutationCoordinator, RefusesADuplicateIdAndKeepsTheFirstProjection) {
  OnlineMutationCoordinator<Text> coordinator("V");
  coordinator.begin(appending("same", "+1"));
  try {
    coordinator.begin(appending("same", "+2"));
    // Reached only when begin() does not throw.
    FAIL() << "a duplicate id was accepted";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Duplicate mutation id: same.");
  }
  EXPECT_EQ(coordinator.visibleValue(), "V+1");
}

TEST(OnlineMutationCoordinator, UnknownIdsChangeNothingButTheCanonicalChangeStillApplies) {
  OnlineMutationCoordinator<Text> coordinator("V");
  coordinator.begin(appending("a", "+A"));
  coordinator.reject("missing");
  coordinator.accept("missing", [](const Text& value) { return value + "!"; });
  EXPECT_EQ(coordinator.confirmedValue(), "V!");
  EXPECT_EQ(coordinator.visibleValue(), "V!+A");

  coordinator.clear();
  EXPECT_EQ(coordinator.visibleValue(), "V!");
  coordinator.begin(appending("b", "+B"));
  // clear() above dropped the pending change and kept "V!"; with an argument it replaces the
  // confirmed value too.
  coordinator.clear("W");
  EXPECT_EQ(coordinator.visibleValue(), "W");
}

}  // namespace online_mutation_coordinator_test
}  // namespace zelk::online
