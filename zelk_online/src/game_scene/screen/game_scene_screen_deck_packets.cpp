/*
 * Keeps the player's local arrangement of a looked-at deck or Life packet in step with the view
 * model and turns picks and orders into controller calls. syncState seeds or repairs state_ from
 * the pending choice and its effect; the tap and dock operations read that state, store new picks
 * through storePicked and submit through the controller. While state_.order is unset the player is
 * still picking and localOrder is on show; once set, it holds the order of the cards that stay.
 * The operations look the choice up in the current model, because a submission replaces that model
 * and pointers into it do not outlive the call.
 */
#include "game_scene/screen/game_scene_screen_deck_packets.h"

#include <algorithm>

#include "game_scene/scene_local_order.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene {

using Interaction = ScenePendingChoiceInteraction;
using engine::PendingEffectChoiceZone;

namespace {

// The zones whose choices have a packet on show. For a choice in another zone syncState forgets
// the arrangement, and changeOrder and submitLookedDeckPacket do nothing.
bool isPacketZone(PendingEffectChoiceZone zone) {
  return zone == PendingEffectChoiceZone::revealed || zone == PendingEffectChoiceZone::deckTop ||
         zone == PendingEffectChoiceZone::deckOrder;
}

}  // namespace

// ---- keys and orders

std::string GameSceneDeckPackets::choiceKeyFor(const engine::PendingEffectChoiceView& choice) {
  // The zone is part of the key, so a deckOrder step that follows a revealed step of the same
  // effect counts as a new choice and sends syncState down its seeding path.
  return choice.pendingEffectId + "|" + choice.abilityKey + "|" + choice.selectionKey + "|" +
         std::string(engine::enumName(choice.zone));
}

// Flattens the resolution step, the reservation and the revealed cards with their origins into
// text, so that one string comparison tells syncState whether the packet itself changed. Step 2
// with a reservation of 3 and a card c1 without an origin gives "2|zone:player:3|c1@none". The
// cards go in as listed, so a different sequence is a different signature.
std::string GameSceneDeckPackets::sourceSignatureFor(const engine::PendingEffect& effect) {
  const auto& reservation = effect.revealedCardsReservation;
  std::string signature = std::to_string(effect.resolutionStep) + "|" +
                          std::string(engine::enumName(reservation.zone)) + ":" + reservation.playerId + ":" +
                          std::to_string(reservation.count);
  for (const auto& card : effect.revealedCards) {
    signature += "|" + card.instanceId + "@";
    const engine::RevealedCardOrigin* origin = effect.revealedCardOrigins.find(card.instanceId);
    // A card without an origin still leaves a mark, so an origin that turns up later changes the
    // signature.
    if (!origin) {
      signature += "none";
    } else {
      const auto& o = *origin;
      signature += std::string(engine::enumName(o.zone)) + ":" + o.playerId + ":" + std::to_string(o.index) + ":" +
                   (o.lifeFaceUp ? "true" : "false");
    }
  }
  return signature;
}

// Cards with an empty instance id are left out here and so never reach an order or a submission,
// although they still count in the signature.
std::vector<std::string> GameSceneDeckPackets::revealedIds(const engine::PendingEffect& effect) {
  std::vector<std::string> ids;
  for (const auto& card : effect.revealedCards) {
    if (!card.instanceId.empty()) ids.push_back(card.instanceId);
  }
  return ids;
}

// The order of the cards that stay: the revealed ids minus the picked ones, arranged after the
// base. With a, b, c, d revealed and b picked, the staying list is a, c, d, and that list, not the
// base, says which cards belong to the packet now.
std::vector<std::string> GameSceneDeckPackets::normalizedOrder(const engine::PendingEffect& effect,
                                                               const std::vector<std::string>& picked,
                                                               const std::vector<std::string>& base) {
  std::vector<std::string> staying;
  for (const auto& id : revealedIds(effect)) {
    if (!containsId(picked, id)) staying.push_back(id);
  }
  return syncSceneLocalOrder(base, staying);
}

// Returns a pointer into the model's own effect list, or null when the choice's effect is not in
// it. It must not be used once the model has been replaced.
const engine::PendingEffect* GameSceneDeckPackets::effectFor(const SceneViewModel& model,
                                                             const engine::PendingEffectChoiceView& choice) {
  for (const auto& effect : model.pendingEffects) {
    if (effect.id == choice.pendingEffectId) return &effect;
  }
  return nullptr;
}

// Recognises the Life choice that picks one card for the top of the deck before the rest are
// ordered. The selection key settles it at once; otherwise the ability's effects are searched.
bool GameSceneDeckPackets::isLifeMoveOneToTopDeckChoice(const SceneViewModel& model,
                                                        const engine::PendingEffectChoiceView& choice) {
  if (choice.zone != PendingEffectChoiceZone::deckOrder) return false;
  if (choice.selectionKey == "lifeToTopDeck") return true;
  const engine::PendingEffect* effect = effectFor(model, choice);
  if (!effect) return false;
  return std::any_of(effect->ability.effects.begin(), effect->ability.effects.end(), [effect](const auto& e) {
    // The step must match too, since an ability can hold this effect type at a step other than the
    // one being resolved.
    return e.resolutionStep == effect->resolutionStep &&
           e.type == engine::EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest;
  });
}

// A non-null result implies a controller, which is why the operations below use the controller
// without a check once they have found a choice.
const SceneViewModel* GameSceneDeckPackets::model() const {
  const GameSceneController* controller = host_.controller();
  return controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
}

// Falls back to the engine's sequence while no local order has been stored.
std::vector<std::string> GameSceneDeckPackets::localOrderOr(const engine::PendingEffect& effect) const {
  return state_.localOrder.empty() ? revealedIds(effect) : state_.localOrder;
}

// ---- synchronisation

bool GameSceneDeckPackets::syncState(const SceneViewModel& model) {
  const engine::PendingEffectChoiceView* choice = model.pendingEffectChoice();
  if (!choice || !isPacketZone(choice->zone)) {
    // With no packet on show the arrangement is dropped. Comparing with a default state first
    // makes a second call report no change.
    if (state_ == detail::LookedDeckPacketState{}) return false;
    state_ = {};
    return true;
  }
  const engine::PendingEffect* effect = effectFor(model, *choice);
  if (!effect) return false;
  const std::string key = choiceKeyFor(*choice);
  const std::string signature = sourceSignatureFor(*effect);
  const std::vector<std::string> revealed = revealedIds(*effect);
  // The order being made takes precedence over the local order, and the engine's sequence comes
  // last. This is a copy, so it still holds the old arrangement after the fields are overwritten
  // below.
  const std::vector<std::string> base =
      state_.order ? *state_.order : (state_.localOrder.empty() ? revealed : state_.localOrder);

  if (state_.effectId == choice->pendingEffectId && state_.choiceKey == key && state_.sourceSignature == signature) {
    // Same choice and same cards, with the engine still waiting for the pick: the order on show is
    // brought in line with the packet, while the local picks and the anchor are left alone.
    if (!effect->revealedChoiceResolved) {
      auto& target = state_.order ? *state_.order : state_.localOrder;
      auto next = state_.order ? normalizedOrder(*effect, state_.selectedIds, *state_.order)
                               : syncSceneLocalOrder(state_.localOrder, revealed);
      if (next == target) return false;
      target = std::move(next);
      return true;
    }
    const std::vector<std::string> picked = effect->revealedSelectedCardIds.vector();
    // The first picked card serves as the anchor, here and in the seeding path.
    const std::optional<std::string> anchor = picked.empty() ? std::nullopt : std::optional(picked.front());
    auto next = normalizedOrder(*effect, picked, base);
    // An unset order compares equal to an empty one, so when all cards were picked and nothing
    // stays, no change is reported.
    if (state_.anchorId == anchor && state_.selectedIds == picked && state_.order.value_or(std::vector<std::string>{}) == next) {
      return false;
    }
    state_.anchorId = anchor;
    state_.selectedIds = picked;
    state_.order = std::move(next);
    return true;
  }

  // From here on the choice or its cards are new. This must be read before effectId is overwritten
  // below.
  const bool sameEffect = state_.effectId == choice->pendingEffectId;
  const std::vector<std::string> picked = effect->revealedSelectedCardIds.vector();
  // Collects the ids the player has already seen arranged, whether in the local order, in the
  // order being made or among the picks.
  std::vector<std::string> known = state_.localOrder;
  if (state_.order) known.insert(known.end(), state_.order->begin(), state_.order->end());
  known.insert(known.end(), state_.selectedIds.begin(), state_.selectedIds.end());
  const auto allKnown = [&known](const std::vector<std::string>& ids) {
    return std::all_of(ids.begin(), ids.end(), [&known](const std::string& id) { return containsId(known, id); });
  };
  // The old arrangement survives only within one effect, after the engine has accepted the pick,
  // and when no picked or revealed card is new. If a, b, c are known and b, d are revealed, d is
  // unknown and the packet starts afresh.
  const bool keep =
      sameEffect && effect->revealedChoiceResolved && !base.empty() && allKnown(picked) && allKnown(revealed);
  state_.effectId = choice->pendingEffectId;
  state_.choiceKey = key;
  state_.sourceSignature = signature;
  state_.anchorId = picked.empty() ? std::nullopt : std::optional(picked.front());
  state_.selectedIds = picked;
  // An empty base discards the earlier local order when the arrangement is not kept.
  state_.localOrder = syncSceneLocalOrder(keep ? state_.localOrder : std::vector<std::string>{}, revealed);
  if (keep) {
    state_.order = normalizedOrder(*effect, picked, base);
  } else if (!effect->revealedChoiceResolved &&
             (choice->zone != PendingEffectChoiceZone::deckOrder ||
              (isLifeMoveOneToTopDeckChoice(model, *choice) && picked.empty()))) {
    // The player picks first.
    state_.order.reset();
  } else {
    // Ordering starts at once, for instance for a deckOrder choice that needs no pick first, or
    // for a resolved pick whose cards were not all known.
    state_.order = normalizedOrder(*effect, picked, state_.localOrder);
  }
  return true;
}

// ---- operations

void GameSceneDeckPackets::reject() {
  if (GameSceneController* controller = host_.controller()) controller->rejectPendingRevealedChoice();
}

// Called ahead of the controller call that submits the pick, because it needs the model in which
// the choice is still pending.
void GameSceneDeckPackets::hold(const engine::PendingEffectChoiceView& choice, const std::string& id) {
  if (const SceneViewModel* current = model()) packetHost_.beginRevealValidationHoldForTap(choice, id, *current);
}

void GameSceneDeckPackets::storePicked(const engine::PendingEffectChoiceView& choice, std::optional<std::string> anchor,
                                       std::vector<std::string> picked, std::vector<std::string> order) {
  // The source signature is not touched, so on the same cards the next syncState takes its
  // matching path and keeps these picks instead of seeding the state again.
  host_.rebuild([&] {
    state_.effectId = choice.pendingEffectId;
    state_.choiceKey = choiceKeyFor(choice);
    state_.anchorId = std::move(anchor);
    state_.selectedIds = std::move(picked);
    state_.order = std::move(order);
  });
  if (GameSceneController* controller = host_.controller()) controller->clearLocalError();
}

// While the player orders, the new order replaces state_.order with the picks filtered out; before
// that it replaces localOrder, which covers all revealed ids.
void GameSceneDeckPackets::changeOrder(const std::vector<std::string>& newOrder) {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || !isPacketZone(choice->zone)) return;
  const engine::PendingEffect* effect = effectFor(*current, *choice);
  if (!effect) return;
  host_.rebuild([&] {
    if (state_.order) {
      state_.order = normalizedOrder(*effect, state_.selectedIds, newOrder);
    } else {
      state_.localOrder = syncSceneLocalOrder(newOrder, revealedIds(*effect));
    }
  });
}

// A tap on a card. An id the choice does not list is rejected; the rest goes by choice type: the
// Life move first, then progressive picks, the direct trash and add-to-hand shortcuts, and last a
// plain selection.
void GameSceneDeckPackets::beginOrderWithSelection(const std::string& id) {
  const SceneViewModel* current = model();
  GameSceneController* controller = host_.controller();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || !containsId(choice->validInstanceIds().vector(), id)) return reject();
  // Copied: a submission replaces the view model the choice lives in.
  const engine::PendingEffectChoiceView picked = *choice;
  const engine::PendingEffect* effect = effectFor(*current, picked);
  if (isLifeMoveOneToTopDeckChoice(*current, picked) && effect) {
    auto order = normalizedOrder(*effect, {id}, localOrderOr(*effect));
    // Stores the pick before anything is submitted. With Life cards a, b, c and a tap on b, two
    // cards stay and their order is asked for; with only a and b, one stays and the choice is
    // resolved straight away.
    storePicked(picked, id, {id}, order);
    // With more than one card left the engine asks for their order next.
    if (order.size() > 1) {
      controller->selectLifeToTopDeckForDeckOrder(id);
    } else {
      controller->resolveDeckOrderChoice(order, id);
    }
    return;
  }
  if (picked.zone != PendingEffectChoiceZone::revealed) return reject();
  const bool multi = Interaction::isMultiRevealedChoice(picked);
  if (picked.progressive && multi) {
    hold(picked, id);
    controller->submitProgressiveRevealedSelection(id);
  } else if (controller->revealedChoiceUsesDirectTrash(picked)) {
    hold(picked, id);
    controller->trashRevealedCardShortcut(id);
  } else if (controller->revealedChoiceUsesDirectAddToHand(picked)) {
    hold(picked, id);
    controller->addRevealedCardToHandShortcut(id);
  } else {
    // A single pick with placement options also starts the ordering locally, since the cards that
    // stay still have to be placed.
    if (!multi && !picked.deckPlacementOptions.empty()) {
      if (!effect) return reject();
      storePicked(picked, id, {id}, normalizedOrder(*effect, {id}, localOrderOr(*effect)));
    }
    hold(picked, id);
    controller->selectRevealedCard(id);
  }
}

// Records where the card was let go before the pick, because the pick may replace the model the
// card data is read from. A rect that cannot be mapped or has no area skips the recording only;
// the pick still goes ahead.
void GameSceneDeckPackets::beginOrderWithSelectionFromRect(const std::string& id, const SceneRect& windowRect) {
  const auto rect = host_.sceneLocalRectFromGlobal(windowRect);
  if (rect && rect->width() > 0 && rect->height() > 0) {
    const SceneViewModel* current = model();
    const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
    const engine::PendingEffect* effect = choice ? effectFor(*current, *choice) : nullptr;
    std::optional<SceneHandCard> sourceCard;
    std::vector<std::string> sourceOrder;
    if (effect) {
      sourceOrder = revealedIds(*effect);
      for (const auto& card : effect->revealedCards) {
        if (card.instanceId == id) sourceCard = SceneHandCard::fromGameCard(card, cardsById_);
      }
    }
    host_.rebuild([&] { packetHost_.recordRevealedDragReleaseOrigin(id, *rect, sourceCard, sourceOrder); });
  }
  beginOrderWithSelection(id);
}

// Differs from a normal tap only for a revealed choice that takes several cards, where the pick
// goes straight to the controller.
void GameSceneDeckPackets::handleRevealedCardSecondaryTap(const std::string& id) {
  const SceneViewModel* current = model();
  GameSceneController* controller = host_.controller();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed || !Interaction::isMultiRevealedChoice(*choice)) {
    return beginOrderWithSelection(id);
  }
  const engine::PendingEffectChoiceView picked = *choice;
  hold(picked, id);
  if (picked.progressive) {
    controller->submitProgressiveRevealedSelection(id);
  } else if (controller->revealedChoiceUsesDirectTrash(picked)) {
    controller->trashRevealedCardShortcut(id);
  } else if (controller->revealedChoiceUsesDirectAddToHand(picked)) {
    controller->addRevealedCardToHandShortcut(id);
  } else {
    controller->selectRevealedCard(id);
  }
}

// Passing without placement options needs no local state. With them, the pass also depends on
// finding the effect, because the order of its cards is stored first.
void GameSceneDeckPackets::beginOrderWithoutSelection() {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed) return;
  if (!choice->deckPlacementOptions.empty()) {
    const engine::PendingEffect* effect = effectFor(*current, *choice);
    if (!effect) return;
    // The following ordering step starts from the player's arrangement of every card.
    storePicked(*choice, std::nullopt, {}, syncSceneLocalOrder(state_.localOrder, revealedIds(*effect)));
  }
  host_.controller()->passRevealedChoice();
}

// Starts ordering with the cards selected in the controller; the first of them becomes the anchor.
// Nothing is submitted here, and a selection that the choice cannot take is rejected as a whole.
void GameSceneDeckPackets::beginOrderWithCurrentSelection() {
  const SceneViewModel* current = model();
  GameSceneController* controller = host_.controller();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  const std::vector<std::string> ids = controller ? controller->pendingChoiceSelectionIds() : std::vector<std::string>{};
  const engine::PendingEffect* effect = choice ? effectFor(*current, *choice) : nullptr;
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed || ids.empty() ||
      !Interaction::canAssignSelection(*choice, ids) || !effect) {
    return reject();
  }
  storePicked(*choice, ids.front(), ids, normalizedOrder(*effect, ids, localOrderOr(*effect)));
}

void GameSceneDeckPackets::handleSubmitRevealedOrder() {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed) return;
  // The first press with cards selected starts the ordering step, and a later press, with
  // state_.order set, submits it.
  if (!state_.order && !host_.controller()->pendingChoiceSelectionIds().empty()) {
    beginOrderWithCurrentSelection();
  } else {
    submitBottomPlacement();
  }
}

void GameSceneDeckPackets::submitBottomPlacement() {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed || !state_.order) return;
  const engine::PendingEffect* effect = effectFor(*current, *choice);
  if (!effect) return;
  const auto picked = state_.selectedIds;
  // The order is normalised again so that what is sent matches the cards the effect reveals now.
  host_.controller()->resolveRevealedChoice(normalizedOrder(*effect, picked, *state_.order), state_.anchorId, picked);
}

void GameSceneDeckPackets::submitDeckPlacement(const std::optional<std::string>& placement) {
  const SceneViewModel* current = model();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  // Placements that belong to a hand card go to the prepared hand; everything else, including a
  // call without a placement, is treated as a packet.
  if (choice && placement && !choice->deckPlacementOptions.empty() &&
      Interaction::isHandPlacementEffectChoice(*choice)) {
    prepared_.submitPreparedHandPlacement(*placement);
    return;
  }
  submitLookedDeckPacket(placement);
}

void GameSceneDeckPackets::submitLookedDeckPacket(const std::optional<std::string>& placement) {
  const SceneViewModel* current = model();
  GameSceneController* controller = host_.controller();
  const engine::PendingEffectChoiceView* choice = current ? current->pendingEffectChoice() : nullptr;
  if (!choice || !isPacketZone(choice->zone)) return;
  const engine::PendingEffect* effect = effectFor(*current, *choice);
  if (!effect) return;
  const bool deckZone = choice->zone != PendingEffectChoiceZone::revealed;
  const bool lifeMove = isLifeMoveOneToTopDeckChoice(*current, *choice);
  std::vector<std::string> picked;
  if (deckZone) {
    // Other deck orders have no picks, so all revealed ids end up in the arranged list.
    if (lifeMove) picked = state_.selectedIds;
  } else {
    // Until ordering starts the picks live in the controller's selection; afterwards state_ holds
    // them.
    picked = state_.order ? state_.selectedIds : controller->pendingChoiceSelectionIds();
  }
  const auto arranged = normalizedOrder(*effect, picked, state_.order ? *state_.order : revealedIds(*effect));
  const std::optional<std::string> first = picked.empty() ? std::nullopt : std::optional(picked.front());
  if (deckZone) {
    // A Life move cannot be resolved without the card that goes to the deck.
    if (lifeMove && picked.empty()) return reject();
    controller->resolveDeckOrderChoice(arranged, first, placement);
    return;
  }
  // A revealed choice is submitted here only with a placement; without one the call has no effect.
  if (placement) controller->resolveRevealedChoice(arranged, first, picked, *placement);
}

}  // namespace zelk::online::game_scene
