/*
 * Fills the action dock's handlers so that a press runs one step on the screen's choice flows. The
 * local helper turns a captureless lambda into a handler, and shown hands that lambda the flows at
 * the moment of the press. The steps then go to the counter chain, the prepared hand, the
 * triggered effects or the deck packets.
 */
#include <optional>
#include <string>

#include "game_scene/screen/game_scene_screen_choice.h"
#include "game_scene/views/scene_action_dock.h"

namespace zelk::online::game_scene {

void GameSceneScreenChoices::fillDockHandlers(views::SceneActionDockHandlers& dock, const ShownFlows& shown) {
  // Each handler finds the flows when pressed, never when the dock is built: a seat may
  // have changed in between.
  const auto on = [shown](void (*step)(GameSceneScreenChoices&)) {
    // shown is captured by value, so the handler does not depend on the caller's argument staying
    // alive. With an empty shown a press does nothing.
    return [shown, step] {
      if (shown) shown([step](GameSceneScreenChoices& flows) { step(flows); });
    };
  };
  dock.startAttackTargetChoice = on([](GameSceneScreenChoices& c) { c.counterChain().startAttackTargetChoice(); });
  dock.startBlockerTargetChoice = on([](GameSceneScreenChoices& c) { c.counterChain().startBlockerTargetChoice(); });
  dock.submitPreparedHandSelection =
      on([](GameSceneScreenChoices& c) { c.preparedHand().submitPreparedHandSelection(); });
  // The prepared cards go back to the hand before the choice is passed.
  dock.passPendingSelection = on([](GameSceneScreenChoices& c) { c.triggeredEffects().passPendingSelection(); });
  dock.beginLookedDeckOrderWithoutSelection =
      on([](GameSceneScreenChoices& c) { c.deckPackets().beginOrderWithoutSelection(); });
  dock.submitRevealedOrder = on([](GameSceneScreenChoices& c) { c.deckPackets().handleSubmitRevealedOrder(); });
  // Three handlers share submitDeckPlacement: this one names no end of the deck, the next two pass
  // "top" and "bottom".
  dock.submitDeckPlacement = on([](GameSceneScreenChoices& c) { c.deckPackets().submitDeckPlacement(std::nullopt); });
  dock.submitDeckPlacementTop =
      on([](GameSceneScreenChoices& c) { c.deckPackets().submitDeckPlacement(std::string("top")); });
  dock.submitDeckPlacementBottom =
      on([](GameSceneScreenChoices& c) { c.deckPackets().submitDeckPlacement(std::string("bottom")); });
  // These three sit in the nested deferredTriggers group, but they reach the flows through the
  // same wrapper.
  dock.deferredTriggers.passDeferredTriggeredEffects =
      on([](GameSceneScreenChoices& c) { c.triggeredEffects().passDeferredTriggeredEffects(); });
  dock.deferredTriggers.blockAfterDeferredTriggeredEffects =
      on([](GameSceneScreenChoices& c) { c.triggeredEffects().blockAfterDeferredTriggeredEffects(); });
  dock.deferredTriggers.counterAfterDeferredTriggeredEffects =
      on([](GameSceneScreenChoices& c) { c.triggeredEffects().counterAfterDeferredTriggeredEffects(); });
}

}  // namespace zelk::online::game_scene
