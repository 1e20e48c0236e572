#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_flight.h"

namespace zelk::online::game_scene::motion {

using SceneMotionFlights = std::vector<SceneMotionFlightData>;

// The ordering rules the comparison applies to its flights as its last step. Each works
// on the list in place: it reorders flights or replaces them by copies with changed
// ordering fields; none adds or drops a flight or changes where one goes.

// Cards leaving the trash for the same zone fly one after another; a single one at once.
void applyVisibleTrashSourceStagger(SceneMotionFlights& flights);
[[nodiscard]] std::optional<std::string> lifeToHandSequencePlayerId(const SceneMotionFlightData& flight);
// A Life card taken into the hand and a deck card going to Life in one step run in turn.
void applyLifeToHandBeforeDeckLifeSequence(SceneMotionFlights& flights);
[[nodiscard]] std::optional<std::string> tw10058DrawRevealHandToBoardPlayerId(const SceneMotionSnapshot& snapshot,
                                                                              const SceneMotionFlightData& flight);
// Under the TW10-058 reveal, the drawn card arrives before the revealed card is played.
void applyTw10058DrawRevealSequence(const SceneMotionSnapshot& snapshot, SceneMotionFlights& flights);
// Cards an effect shows in its second hand appear with the cards it moves.
void applyPublicLookSourceParallelGrouping(SceneMotionFlights& flights);
// TW10-058 second-hand cards are played one by one, active ones first.
void applyTw10058SecondHandPlayStagger(SceneMotionFlights& flights);
[[nodiscard]] bool flightTargetsBoardEntry(const SceneMotionSnapshot& snapshot, const SceneMotionFlightData& flight);
[[nodiscard]] bool flightTargetsPlayedSourceDestination(const SceneMotionSnapshot& snapshot,
                                                        const SceneMotionFlightData& flight,
                                                        const std::string& cardId);
// A played card lands before the cards its effect moves.
void applyPlayedSourceArrivalSequence(const SceneMotionSnapshot& snapshot, SceneMotionFlights& flights);
// Looked-at Life cards leave in ascending Life order...
void applyLifeLookDepartureOrder(SceneMotionFlights& flights);
// ...and go back highest slot first.
void applyLifeLookReturnOrder(SceneMotionFlights& flights);

// All eight, in their order.
void applySceneMotionFlightRules(const SceneMotionSnapshot& next, SceneMotionFlights& flights);

// Both opening hands of five are known, before any mulligan or Life.
[[nodiscard]] bool sceneOpeningHandDealEligible(const SceneViewModel& scene);

// The hand and prepared-hand entries of a player by slot key, where a later TW10-058
// single-reveal flight starts.
struct SceneTw10058MotionContext {
  OrderedMap<std::string, SceneMotionEntry> entriesBySlotKey{};
};
using SceneTw10058MotionContexts = std::unordered_map<std::string, SceneTw10058MotionContext>;

// Remembers the context of every player with a TW10-058 pending effect or draw reveal.
void rememberTw10058MotionContext(const SceneMotionSnapshot& snapshot, SceneTw10058MotionContexts& contexts);
// Forgets the context of a player whose resolve action left no TW10-058 effect of theirs.
void expireTw10058MotionContextAfterResolve(const SceneMotionSnapshot& snapshot, SceneTw10058MotionContexts& contexts);

}  // namespace zelk::online::game_scene::motion
