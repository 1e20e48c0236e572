/*
 * Checks that copying a combat state changes the named fields and nothing else. Collections that
 * are not named must share storage with the original, and a copy that names nothing must equal it.
 */
#include "models/combat_state.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace combat_state_test {

TEST(CombatState, CopyReplacesTheNamedFieldsAndSharesTheRest) {
  const CombatState combat{.attackerPlayerId = "p1",
                           .defenderPlayerId = "p2",
                           .attackerInstanceId = "p1:leader",
                           .attackerIsLeader = true,
                           .targetInstanceId = "p2:leader",
                           .targetIsLeader = true,
                           .step = CombatStep::block,
                           .counterPowerByCardKey = {{"p2|leader|p2:leader", 2000}},
                           .deferredDamageEvents = {DamageDeferredEvent{.kind = DamageDeferredEventKind::lifeRemoved,
                                                                        .playerId = "p2"}}};
  // This models a blocker stepping in: the target moves from the leader to a character and the
  // step advances. The false given for targetIsLeader counts as a replacement, so it must not be
  // mistaken for a field left out.
  const auto blocked = combat.copyWith({.targetInstanceId = "p2:deck:4", .targetIsLeader = false,
                                        .step = CombatStep::counter, .blockerUsed = true});
  EXPECT_EQ(blocked.targetInstanceId, "p2:deck:4");
  EXPECT_FALSE(blocked.targetIsLeader);
  EXPECT_EQ(blocked.step, CombatStep::counter);
  EXPECT_TRUE(blocked.attackerIsLeader);
  // Shared storage is checked here, which is stricter than equal contents.
  EXPECT_TRUE(blocked.counterPowerByCardKey.sharesEntriesWith(combat.counterPowerByCardKey));
  EXPECT_TRUE(blocked.deferredDamageEvents.sharesItemsWith(combat.deferredDamageEvents));
  EXPECT_EQ(combat.copyWith(), combat);
}

}  // namespace combat_state_test
}  // namespace zelk::engine
