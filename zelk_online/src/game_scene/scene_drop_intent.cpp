/*
 * Turns the end of a drag into a game action. The pointer position is looked up in the drop
 * geometry, the controller is asked whether the move is allowed, and only then is an intent made,
 * which execute later passes to the controller. Two further checks cover hand cards that were
 * released over a fitting area without being playable there. Building an intent takes the
 * controller as const; execute is the step that acts through it.
 */
#include "game_scene/scene_drop_intent.h"

#include <exception>

#include "game_engine.h"
#include "game_scene/scene_projection.h"

namespace zelk::online::game_scene::detail {

// The pointer decides the target, not the dragged card's rectangle. An empty result means there is
// nothing under the pointer that this kind of drag may act on.
std::optional<SceneDropIntent> SceneDropIntent::forDrag(const GameSceneController& controller,
                                                        const SceneDragState& drag,
                                                        const SceneDropGeometry& geometry) {
  const double x = drag.currentPointer.dx;
  const double y = drag.currentPointer.dy;
  const SceneDragPayload& payload = drag.payload;
  switch (payload.kind) {
    case SceneDragItemKind::boardCard: {
      // A stage is turned away before any lookup, so it never gets an attack intent.
      if (payload.isStage) return std::nullopt;
      const auto target = geometry.opponentTargetAt(x, y);
      if (!target || !controller.canAttackFromDrag(payload.id, target->instanceId, target->isLeader)) {
        return std::nullopt;
      }
      return SceneDropIntent{.kind = SceneDropIntentKind::declareAttack,
                             .cardId = payload.id,
                             .targetInstanceId = target->instanceId,
                             .targetIsLeader = target->isLeader};
    }
    case SceneDragItemKind::costDon: {
      const auto target = geometry.selfTargetAt(x, y);
      if (!target || !controller.canGiveDonToBoardCard(target->instanceId, target->isLeader)) return std::nullopt;
      // The ids are moved into the intent in the last initializer. Braced initializers run in
      // order, so the first id is copied into cardId before the list is emptied; cardId must stay
      // ahead of donIds. A payload without ids gives an empty cardId.
      auto donIds = payload.donIds();
      return SceneDropIntent{.kind = SceneDropIntentKind::giveDon,
                             .cardId = donIds.empty() ? std::string() : donIds.front(),
                             .targetInstanceId = target->instanceId,
                             .targetIsLeader = target->isLeader,
                             .donIds = std::move(donIds)};
    }
    case SceneDragItemKind::handCard: {
      // When a replacement is needed, a release must hit one of the player's own Characters. This
      // branch always returns, so a miss does not fall through to an ordinary play on the
      // Character area.
      if (controller.handCardNeedsCharacterReplacement(payload.id)) {
        const auto character = geometry.selfCharacterTargetAt(x, y);
        if (!character || !controller.canPlayHandCardReplacing(payload.id, character->instanceId)) {
          return std::nullopt;
        }
        return SceneDropIntent{.kind = SceneDropIntentKind::replaceCharacter,
                               .cardId = payload.id,
                               .targetInstanceId = character->instanceId};
      }
      // A payload without a hand card becomes a null pointer, which acceptsHandCardDrop answers
      // with false.
      const SceneHandCard* card = payload.handCard ? &*payload.handCard : nullptr;
      if (!geometry.acceptsHandCardDrop(card, x, y) || !controller.canPlayHandCard(payload.id)) return std::nullopt;
      return SceneDropIntent{.kind = SceneDropIntentKind::playHandCard, .cardId = payload.id};
    }
  }
  return std::nullopt;
}

// Gives a message just for a hand card dropped on the area for its category while the controller
// refuses to play it. A card dropped elsewhere, a playable one, or one that needs a replacement
// gives none.
std::optional<std::string> SceneDropIntent::unplayableHandCardReleaseReason(const GameSceneController& controller,
                                                                           const SceneDragState& drag,
                                                                           const SceneDropGeometry& geometry) {
  if (drag.payload.kind != SceneDragItemKind::handCard || !drag.payload.handCard) return std::nullopt;
  const SceneHandCard& card = *drag.payload.handCard;
  if (controller.handCardNeedsCharacterReplacement(drag.payload.id) || controller.canPlayHandCard(drag.payload.id) ||
      !geometry.acceptsHandCardDrop(&card, drag.currentPointer.dx, drag.currentPointer.dy)) {
    return std::nullopt;
  }
  // The rules engine says why: its cost is the card's cost now, after every effect on it.
  const auto model = controller.viewModel();
  if (model && model->publicState) {
    // The play is tried on the shown state in the viewer's name, and just the error of the result
    // is read.
    const engine::GameAction play{.type = engine::GameActionType::playCard,
                                  .playerId = model->publicState->viewerPlayerId,
                                  .cardInstanceId = drag.payload.id};
    try {
      // The error is copied out of the temporary result, so it remains valid after this statement.
      const auto refused = engine::GameEngine::apply(model->publicState->state, play).error;
      if (refused && refused->code == engine::GameErrorCodes::costUnpaid) {
        return "Not enough active DON!! cards to play this card.";
      }
    } catch (const std::exception&) {
      // A card the shown state cannot name: no more precise word than the general one.
    }
  }
  // Reached when there is no model or public state, when the trial gives no error or one other
  // than an unpaid cost, and when it throws.
  return "This card cannot be played now.";
}

// True when a card needing a replacement is released inside the Character area but on no
// Character, such as in a gap between two. A Character that is hit but refused by the controller
// does not count here.
bool SceneDropIntent::releaseRejectsCharacterReplacement(const GameSceneController& controller,
                                                         const SceneDragState& drag,
                                                         const SceneDropGeometry& geometry) {
  const double x = drag.currentPointer.dx;
  const double y = drag.currentPointer.dy;
  return drag.payload.kind == SceneDragItemKind::handCard &&
         controller.handCardNeedsCharacterReplacement(drag.payload.id) && geometry.characterAreaRect.contains(x, y) &&
         !geometry.selfCharacterTargetAt(x, y);
}

bool SceneDropIntent::execute(GameSceneController& controller) const {
  // An intent to play a hand card has no target, so the empty string stands in; that case does not
  // use it.
  const std::string target = targetInstanceId.value_or("");
  // The controller's answer is passed back as it is, so false means it did not accept the action.
  switch (kind) {
    case SceneDropIntentKind::playHandCard:
      return controller.playHandCardFromDrag(cardId);
    case SceneDropIntentKind::replaceCharacter:
      return controller.playHandCardFromDrag(cardId, target);
    case SceneDropIntentKind::giveDon:
      return controller.giveDonGroupFromDrag(donIds, donIds, target, targetIsLeader);
    case SceneDropIntentKind::declareAttack:
      return controller.attackTargetChoice(cardId, target, targetIsLeader);
  }
  return false;
}

}  // namespace zelk::online::game_scene::detail
