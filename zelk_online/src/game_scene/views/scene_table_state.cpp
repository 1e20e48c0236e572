/*
 * Works out one build of the match table: which cards and DON!! can be picked or are picked, which
 * reveals are shown, where the combat arrow runs and what must wait for motion.
 * SceneTableBuildState::resolve goes through the inputs, the controller and the targeting source
 * from top to bottom, and later steps read fields set by earlier ones, so their order matters.
 * layerConditions then reduces the finished state and the current drag to the conditions for the
 * table's layers. Id lists serve as small sets that keep the order in which ids were first added.
 */
#include "game_scene/views/scene_table_state.h"

#include <algorithm>

#include "game_scene/scene_drop_intent.h"
#include "game_scene/scene_lanes.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/views/scene_match_clock.h"
#include "game_scene/views/scene_status_overlays.h"
#include "game_scene/views/scene_table_targeting.h"

// The view records have a member named like Qt's "slots" keyword macro.
#undef slots

namespace zelk::online::game_scene::views {

using engine::PendingEffectChoiceZone;
using Zone = engine::PendingEffectChoiceZone;
using Ids = SceneTableIds;

bool sceneTableHas(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Skips ids already present, including repeats within the added list: {a} plus {b, a, b} becomes
// {a, b}.
void sceneTableAddAll(Ids& into, const Ids& ids) {
  for (const auto& id : ids) {
    if (!sceneTableHas(into, id)) into.push_back(id);
  }
}

// Takes pointers to avoid copying the lists, so none may be null. Ids keep the order of the parts,
// then the order within each part.
Ids sceneTableUnion(std::initializer_list<const Ids*> parts) {
  Ids out;
  for (const Ids* part : parts) sceneTableAddAll(out, *part);
  return out;
}

namespace {

Ids toIds(const ImmutableList<std::string>& list) {
  Ids out;
  sceneTableAddAll(out, Ids(list.begin(), list.end()));
  return out;
}

Ids without(const Ids& ids, const Ids& removed) {
  Ids out;
  for (const auto& id : ids) {
    if (!sceneTableHas(removed, id)) out.push_back(id);
  }
  return out;
}

// Drops ids that are not in this side's cost area. Calling it once per side therefore splits a
// mixed list between the two players.
Ids donIdsFor(const Ids& ids, const ScenePlayerView& side) {
  Ids out;
  for (const auto& id : ids) {
    const bool inCostArea = std::any_of(side.costArea.begin(), side.costArea.end(),
                                        [&](const SceneDonView& don) { return don.id == id; });
    if (inCostArea && !sceneTableHas(out, id)) out.push_back(id);
  }
  return out;
}

// The DON!! of the side's cost area that the choice names, as candidates or as valid DON!!.
Ids targetableFor(const engine::PendingEffectChoiceView* choice, const ScenePlayerView& side) {
  if (!choice) return {};
  Ids named;
  // A DON!! may be named both as a target and as valid; sceneTableAddAll skips the second mention
  // and donIdsFor removes any repeat left among the targets.
  for (const auto& target : choice->targets) named.push_back(target.instanceId);
  sceneTableAddAll(named, toIds(choice->validDonIds));
  return donIdsFor(named, side);
}

std::int64_t spectatorsOf(const protocol::OnlineRoomView& room, const std::optional<std::string>& playerId,
                          bool own) {
  std::int64_t total = 0;
  for (const auto& [id, count] : room.spectatorCountsByPlayerId) {
    // With counts A: 2 and B: 3, viewer A gets 2 as own and 3 as other. Without a playerId no
    // entry is own, so the other total is 5.
    if ((playerId && id == *playerId) == own) total += count;
  }
  return total;
}

// Finds where a card lies on one board and shifts the board-relative rect into table coordinates.
// An empty rect means that the card is not on this side, which callers test with found().
SceneRect boardCardRectFor(const ScenePlayerView& side, const SceneRect& board, bool mirror,
                           const std::string& instanceId, bool isLeader) {
  const auto layout = ScenePlaymatLayout::resolve(board.size());
  if (isLeader) {
    if (side.leader.instanceId != instanceId) return {};
    return layout.zoneRect(ScenePlaymatZone::leader, mirror).translate(board.left, board.top);
  }
  const auto slotRects = layout.characterRects(mirror);
  // Stops at the shorter of the two lists, so a character beyond the last slot counts as not
  // found.
  for (std::size_t i = 0; i < side.characters.size() && i < slotRects.size(); ++i) {
    if (side.characters[i].instanceId == instanceId) return slotRects[i].translate(board.left, board.top);
  }
  return {};
}

bool found(const SceneRect& rect) { return rect.width() > 0 && rect.height() > 0; }

// The dragged board card's rect when the drag carries that card.
std::optional<SceneRect> draggedRectFor(const std::optional<game_scene::detail::SceneDragState>& drag,
                                        const std::string& instanceId, bool isLeader) {
  if (!drag || drag->visualActive != true || !drag->payload.boardCard) return std::nullopt;
  // The leader flag must match as well as the id, as it does in the lookup by slot.
  if (drag->payload.boardCard->instanceId != instanceId || drag->payload.isLeader != isLeader) return std::nullopt;
  return drag->currentRect();
}

}  // namespace

// ---- helpers

std::string sceneTablePreparedModeName(SceneTablePreparedMode mode) {
  // There is no default case, so a compiler can warn when a new mode is not handled; the return
  // below serves values outside the enumerators.
  switch (mode) {
    case SceneTablePreparedMode::handCost: return "handCost";
    case SceneTablePreparedMode::handRevealCost: return "handRevealCost";
    case SceneTablePreparedMode::handRevealEffect: return "handRevealEffect";
    case SceneTablePreparedMode::handTrash: return "handTrash";
    case SceneTablePreparedMode::handPlacement: return "handPlacement";
    case SceneTablePreparedMode::counter: return "counter";
  }
  return "handCost";
}

// Joins the parts that tell one choice from another. resolve() compares this string with the held
// key, so both must be made by this function.
std::string sceneRevealValidationHoldKey(const engine::PendingEffectChoiceView& choice) {
  return choice.pendingEffectId + "|" + choice.abilityKey + "|" + choice.selectionKey + "|" +
         std::string(engine::enumName(choice.zone));
}

SceneRect sceneNeutralOpponentHandRevealSourceRect(SceneSize cardSize, const SceneRect& lane,
                                                   const ScenePlayerView& opponent, std::int64_t reserved) {
  // Reserved cards still count as part of the hand, so a hand of 4 with 1 reserved is laid out as
  // 5 cards and the rect of index 4, the last, is returned. With none at all, the lane is laid out
  // for one card and index 0 is used.
  const std::int64_t n = opponent.handCount + reserved;
  const SceneLaneLayout layout(lane, cardSize, std::max<std::int64_t>(1, n), cardSize.width, false);
  return layout.rectForIndex(std::max<std::int64_t>(0, n - 1));
}

// Runs from the centre of the attacker to the centre of the target. A card being dragged is taken
// at its drag rect instead of its slot, so the arrow follows it.
std::optional<SceneTableCombatArrow> sceneTableCombatArrow(const SceneTableFit& fit, const SceneViewModel& viewModel,
                                                           const std::optional<game_scene::detail::SceneDragState>& drag) {
  if (!viewModel.combat) return std::nullopt;
  const auto& combat = *viewModel.combat;
  const auto onSide = [&](const ScenePlayerView& side, bool opponent, const std::string& id, bool isLeader) {
    return boardCardRectFor(side, opponent ? fit.opponentBoardRect : fit.selfBoardRect, opponent, id, isLeader);
  };

  SceneRect attacker;
  if (auto dragged = draggedRectFor(drag, combat.attackerInstanceId, combat.attackerIsLeader)) {
    attacker = *dragged;
  } else if (viewModel.self.playerId == combat.attackerPlayerId) {
    attacker = onSide(viewModel.self, false, combat.attackerInstanceId, combat.attackerIsLeader);
  } else if (viewModel.opponent.playerId == combat.attackerPlayerId) {
    attacker = onSide(viewModel.opponent, true, combat.attackerInstanceId, combat.attackerIsLeader);
  }
  SceneRect target;
  if (auto dragged = draggedRectFor(drag, combat.targetInstanceId, combat.targetIsLeader)) {
    target = *dragged;
  } else {
    // The combat's target is looked up without a player id: the own side is tried first and the
    // opponent's only if the card is not there.
    target = onSide(viewModel.self, false, combat.targetInstanceId, combat.targetIsLeader);
    if (!found(target)) target = onSide(viewModel.opponent, true, combat.targetInstanceId, combat.targetIsLeader);
  }
  // If either card cannot be placed there is no arrow, rather than one drawn from the origin.
  if (!found(attacker) || !found(target)) return std::nullopt;
  return SceneTableCombatArrow{attacker.centerX(), attacker.centerY(), target.centerX(), target.centerY()};
}

// ---- the build

SceneTableBuildState SceneTableBuildState::resolve(const SceneTableInputs& inputs, SceneSize available,
                                                   const SceneTableMotionMask& mask,
                                                   const SceneTableTargetingSource& t) {
  // The view model and the controller must be set; the session may be null, and everything read
  // from it then falls back to empty or false.
  const SceneViewModel& vm = *inputs.viewModel;
  const GameSceneController& controller = *inputs.controller;
  const GameSceneSession* session = inputs.session;
  const auto room = session ? session->room() : std::nullopt;
  const auto snapshot = session ? session->snapshot() : std::nullopt;
  const auto playerId = session ? session->playerId() : std::nullopt;

  SceneTableBuildState s;
  // The fit comes first because the placement, reveal rect, drop geometry, arrow and packets below
  // are all measured against it.
  s.fit = sceneTableFit(available, true);
  s.placement = SceneTablePlacement::resolve(s.fit, inputs.dockDesiredHeight);

  // Session and room.
  s.onlineClient = inputs.sessionIsOnlineClient;
  if (room) {
    s.ownSpectatorCount = playerId ? spectatorsOf(*room, playerId, true) : 0;
    // Spectators of the viewer are counted apart from the rest; the total below is the sum of the
    // two, so no entry is counted twice.
    s.otherSpectatorCount = spectatorsOf(*room, playerId, false);
  }
  s.totalSpectatorCount = s.ownSpectatorCount + s.otherSpectatorCount;
  s.clock = sceneMatchClock(snapshot, room);
  s.showClock = room.has_value() && s.clock.has_value();
  const bool trainingRoom = room && room->matchMode == protocol::OnlineMatchMode::training;
  const auto replayContext = session ? session->replayContext() : std::nullopt;
  const bool replay = replayContext.has_value();
  const bool replayHidesResult = replay && !replayContext->showsMatchResult;
  s.gameOverResult = showsGameOverResult(vm, replayHidesResult, trainingRoom);

  // Sides and training.
  s.selfIsViewer = vm.self.playerId == vm.viewerPlayerId;
  const bool local = session && session->isLocalSelfSession();
  s.localTraining = inputs.trainingToolsActive && local && trainingRoom;
  // Training tools edit the viewer's own side, wherever it sits: self when selfIsViewer is true,
  // else the opponent. In local training both sides can be edited.
  s.opponentTrainingEditable = inputs.trainingToolsActive && (!s.selfIsViewer || s.localTraining);
  s.selfTrainingEditable = inputs.trainingToolsActive && (s.selfIsViewer || s.localTraining);
  s.opponentIsTrainingTarget = s.opponentTrainingEditable && inputs.trainingTargetPlayerId == vm.opponent.playerId;
  s.selfIsTrainingTarget = s.selfTrainingEditable && inputs.trainingTargetPlayerId == vm.self.playerId;
  const auto localContext = session ? session->localSelfContext() : std::nullopt;
  // The opponent's hand is open in a replay, in local self-play that does not hide it, or for an
  // online client whose training setting shows it.
  s.opponentHandVisible = replay || (localContext && !localContext->opponentHandHidden) ||
                          (inputs.sessionIsOnlineClient && inputs.trainingOpponentHandVisible);

  // The open choice.
  if (const auto* open = vm.pendingEffectChoice()) s.choice = *open;
  // Points into s.choice, as do the pointers derived from it below, so s.choice must not be
  // reassigned after this.
  const Choice* c = s.choice ? &*s.choice : nullptr;
  s.lifeChoice = c && c->zone == Zone::life;
  if (c && (c->zone == Zone::trash || c->zone == Zone::handOrTrash)) s.trashChoice = *c;
  // A life look placement is left out even if its zone matches, so it does not set revealedChoice
  // or fill the revealed cards from it.
  if (c && (c->zone == Zone::revealed || c->zone == Zone::deckOrder) && !t.isLifeLookPlacementChoice(c)) {
    s.revealedChoice = *c;
  }
  // An open revealed choice takes precedence; a play from a revealed hand is looked for only
  // without one. At most one of the two is set, and it alone decides revealedCards.
  if (!s.revealedChoice) {
    if (const auto* pending = t.visibleRevealedHandPlayPending(c)) s.revealedHandPlayPending = *pending;
  }
  if (s.revealedChoice) {
    s.revealedCards = t.revealedCardsForChoice(&*s.revealedChoice);
    s.revealedChoiceValidIds = toIds(s.revealedChoice->validInstanceIds());
  } else if (s.revealedHandPlayPending) {
    s.revealedCards = t.revealedCardsForPending(*s.revealedHandPlayPending, true);
  }
  if (c && c->zone == Zone::deckSearch) {
    s.deckSearchChoice = *c;
    s.deckSearchCards = t.revealedCardsForChoice(c);
  }
  s.donDeckChoiceAvailable = c && c->zone == Zone::donDeck && !c->validInstanceIds().empty();

  // Targetable and selected cards; the controller's direct-effect targets give way to a
  // deferred triggered-effect group.
  const auto& group = inputs.deferredTriggeredEffectGroup;
  // Gives the two references below an empty list to bind to when there is no group, and so has to
  // live as long as they do.
  const Ids none;
  const Ids& optionalSources = group ? group->optionalSourceIds : none;
  const Ids& mandatorySources = group ? group->mandatorySourceIds : none;
  const Ids directField = group ? Ids{} : controller.directEffectModeFieldTargetIds();
  const Ids directHand = group ? Ids{} : controller.directEffectModeHandTargetIds();
  const Ids directDon = group ? Ids{} : controller.directEffectModeDonActiveTargetIds();
  const Ids attachSelection = controller.pendingDonAttachSelectionIds();
  const bool moveAttached = c && controller.isMoveAttachedDonChoice(*c);
  const bool explicitAttach = c && controller.isExplicitDonAttachChoice(*c);
  // Tells whether board cards may be picked as the place for the DON!!. A move waits until the
  // controller has reached its target step, an explicit attach until at least one DON!! is
  // selected, and other choices need no earlier step.
  if (moveAttached) s.donAttachSelecting = controller.pendingMoveAttachedDonSelectingTarget();
  else if (explicitAttach) s.donAttachSelecting = !attachSelection.empty();
  else s.donAttachSelecting = true;

  const Ids pendingField = t.pendingTargetableIds(Zone::field);
  const Ids pendingHandOrField = t.pendingTargetableIds(Zone::handOrField);
  const Ids pendingFieldOrDon = t.pendingTargetableIds(Zone::fieldOrDon);
  const Ids attachTargets = s.donAttachSelecting ? t.pendingDonAttachBoardTargetableIds(c, attachSelection) : Ids{};
  const Ids replacement = controller.characterReplacementTargetIds();
  const Ids attack = t.attackTargetableIds();
  const Ids blocker = t.blockerTargetableIds();
  // A card is targetable if any of these sources names it, whether a choice, an attack, a block, a
  // replacement or a trigger. A source that does not apply adds nothing.
  s.fieldTargetableIds = sceneTableUnion({&pendingField, &pendingHandOrField, &pendingFieldOrDon, &attachTargets,
                                          &replacement, &attack, &blocker, &directField, &optionalSources});
  const Ids fieldSelection = controller.pendingFieldSelectionIds();
  s.fieldSelectedIds = sceneTableUnion({&fieldSelection, &mandatorySources});
  if (group) {
    s.nonLiftingMandatorySourceIds = group->nonLiftingMandatorySourceIds;
    s.mandatorySourceIds = group->mandatorySourceIds;
  }
  // Only the reveal cost mode collects ids here. They are taken out of handTargetableIds below, so
  // a card already prepared as the cost is not offered again.
  if (inputs.preparedHandMode == SceneTablePreparedMode::handRevealCost) {
    for (const auto& card : inputs.preparedHandCards) sceneTableAddAll(s.handRevealCostIds, {card.instanceId});
  }
  const Ids pendingHand = t.pendingTargetableIds(Zone::hand);
  const Ids pendingHandOrTrash = t.pendingTargetableIds(Zone::handOrTrash);
  s.handTargetableIds =
      without(sceneTableUnion({&pendingHand, &pendingHandOrField, &pendingHandOrTrash, &directHand}), s.handRevealCostIds);
  s.selfLifeTargetableIds = t.pendingLifeTargetableIds(vm.self);
  s.opponentLifeTargetableIds = t.pendingLifeTargetableIds(vm.opponent);
  s.selfTrashTargetable = t.trashTargetableForPlayer(vm.self);
  s.opponentTrashTargetable = t.trashTargetableForPlayer(vm.opponent);
  s.deckTopTargetableIds = t.pendingTargetableIds(Zone::deckTop);
  // The numbers shown on picked cards follow the training selection while the tools are active,
  // and the open choice's selection otherwise.
  s.cardSelectionOrdinals = t.cardSelectionOrdinals(inputs.trainingToolsActive ? inputs.trainingSelectionKeys
                                                                               : t.pendingChoiceSelectedIdsForActions());

  // Targetable and selected DON!!.
  const Choice* qa = c && c->zone == Zone::donActive ? c : nullptr;
  // Each of these pointers is the open choice or null. targetableFor() answers a null choice with
  // no ids, so the unions below need no further tests. qa, qm and qf ask for different zones, so
  // at most one of them is set.
  const Choice* qm = c && c->zone == Zone::donMinus ? c : nullptr;
  const Choice* qf = c && c->zone == Zone::fieldOrDon ? c : nullptr;
  const Choice* qr = c && ScenePendingChoiceInteraction::isOwnCardRestCostChoice(*c) ? c : nullptr;
  const Choice* qx = explicitAttach ? c : nullptr;
  const Choice* qv = moveAttached ? c : nullptr;
  if (qa) {
    const Ids eligible = t.eligiblePendingDonActiveIds(qa);
    // Goes through the valid ids rather than the eligible ones to keep the choice's own order:
    // valid {a, b, c} with eligible {c, a} gives {a, c}.
    for (const auto& id : qa->validInstanceIds()) {
      if (sceneTableHas(eligible, id) && !sceneTableHas(s.activeDonTargets, id)) s.activeDonTargets.push_back(id);
    }
  }
  // A DON!! minus choice that rests DON!! instead also offers the active DON!!, and it may do so
  // on both sides; activeDonTargets goes to the own side only.
  if (qm && controller.isPendingRestDonEffectChoice(*qm)) s.restDonChoice = *qm;
  const Choice* rest = s.restDonChoice ? &*s.restDonChoice : nullptr;
  const Ids restSelf = targetableFor(rest, vm.self);
  s.selfActiveDonTargetableIds = sceneTableUnion({&s.activeDonTargets, &restSelf});
  s.opponentActiveDonTargetableIds = targetableFor(rest, vm.opponent);
  // The DON!! to move are offered only until the target step begins. From then on
  // donAttachSelecting is true and the board cards are offered in their place.
  if (qv && !controller.pendingMoveAttachedDonSelectingTarget()) s.moveAttachedValidDonIds = toIds(qv->validDonIds);
  s.explicitAttachDonIds = t.explicitDonAttachTargetableDonIds(qx, attachSelection);
  {
    const Ids m = targetableFor(qm, vm.self), f = targetableFor(qf, vm.self), d = donIdsFor(directDon, vm.self),
              r = targetableFor(qr, vm.self), x = donIdsFor(s.explicitAttachDonIds, vm.self);
    // The attached DON!! join unfiltered, because donIdsFor would drop any that do not lie in the
    // cost area.
    s.selfDonTargetableIds = sceneTableUnion({&m, &f, &d, &r, &s.moveAttachedValidDonIds, &x});
  }
  {
    // The opponent's side has no part for qr, which is a cost paid with own cards, nor for the
    // attached DON!! to move.
    const Ids m = targetableFor(qm, vm.opponent), f = targetableFor(qf, vm.opponent),
              d = donIdsFor(directDon, vm.opponent), x = donIdsFor(s.explicitAttachDonIds, vm.opponent);
    s.opponentDonTargetableIds = sceneTableUnion({&m, &f, &d, &x});
  }
  if (qf && game_scene::detail::isRestDonThenPowerChoice(*qf)) s.selfRestThenPowerDonIds = targetableFor(qf, vm.self);
  const Ids fieldOrDonDon = controller.pendingFieldOrDonSelectedDonIds();
  // The controller keeps one selection for both players; filtering by cost area gives each side
  // its own share.
  s.selfFieldOrDonSelectedDonIds = donIdsFor(fieldOrDonDon, vm.self);
  s.opponentFieldOrDonSelectedDonIds = donIdsFor(fieldOrDonDon, vm.opponent);
  s.selfAttachSelectedDonIds = donIdsFor(attachSelection, vm.self);
  s.opponentAttachSelectedDonIds = donIdsFor(attachSelection, vm.opponent);

  // Second hands, previews and reveals.
  for (const auto& hand : vm.publicSecondHands) {
    // Only the first second hand of the opponent that has slots is shown; empty ones are passed
    // over.
    if (hand.ownerPlayerId == vm.opponent.playerId && !hand.slots.empty()) {
      s.opponentPublicSecondHand = hand;
      break;
    }
  }
  // Applies only while the player arranges a life to top deck choice and the anchor card is still
  // among the revealed ones. The player is then taken from the reservation, provided that it is
  // held in life.
  if (inputs.lookedDeckOrderActive && inputs.lookedDeckOrderAnchorId && s.revealedChoice &&
      s.revealedChoice->selectionKey == "lifeToTopDeck" &&
      std::any_of(s.revealedCards.begin(), s.revealedCards.end(),
                  [&](const SceneHandCard& card) { return card.instanceId == *inputs.lookedDeckOrderAnchorId; })) {
    if (const auto* pending = t.pendingEffectForChoice(&*s.revealedChoice);
        pending && pending->revealedCardsReservation.zone == engine::RevealedCardsReservationZone::life) {
      s.lifeToTopDeckPlayerId = pending->revealedCardsReservation.playerId;
    }
  }
  // Both counts take lifeToTopDeckPlayerId, so it has to be settled before them.
  s.selfTopDeckPreviewCount = t.topDeckPreviewCountFor(vm.self.playerId, s.lifeToTopDeckPlayerId);
  s.opponentTopDeckPreviewCount = t.topDeckPreviewCountFor(vm.opponent.playerId, s.lifeToTopDeckPlayerId);
  for (const auto& reveal : vm.publicCardReveals) {
    if (reveal.ownerPlayerId == vm.self.playerId) s.selfPublicCardReveals.push_back(reveal);
    else if (reveal.ownerPlayerId == vm.opponent.playerId) s.opponentPublicCardReveals.push_back(reveal);
  }
  // Without a reserved zone the reveal has no place of its own to start from, so it starts at the
  // last card of the opponent's hand.
  if (s.opponentPublicSecondHand &&
      s.opponentPublicSecondHand->reservation.zone == engine::RevealedCardsReservationZone::none) {
    const auto& lane = s.fit.opponentHandRect;
    // The rect is made relative to the second hand strip: a card at left 500 with the strip at
    // left 480 ends up at 20.
    s.neutralRevealSourceRect =
        sceneNeutralOpponentHandRevealSourceRect(s.fit.cardSize, lane, vm.opponent,
                                                 s.opponentPublicSecondHand->handReservedCount)
            .translate(-s.fit.publicSecondHandRect.left, -s.fit.publicSecondHandRect.top);
  }

  s.dropGeometry = SceneDropGeometry::fromTable(s.fit, vm);
  // Asks for a drop intent with the geometry set just above, and only for a drag that is visually
  // active.
  s.dropActionAvailable = inputs.dragState && inputs.dragState->visualActive == true &&
                          game_scene::detail::SceneDropIntent::forDrag(controller, *inputs.dragState, s.dropGeometry).has_value();
  s.combatArrow = sceneTableCombatArrow(s.fit, vm, inputs.dragState);

  // A drag pauses new motion whatever else is open. Without one, motion starts normally unless a
  // revealed or deck search choice is open.
  if (inputs.dragState) s.startPolicy = motion::SceneMotionStartPolicy::paused;
  else if (!s.revealedChoice && !s.deckSearchChoice) s.startPolicy = motion::SceneMotionStartPolicy::normal;
  else s.startPolicy = motion::SceneMotionStartPolicy::visibleOnly;
  // Prepared cards give way to a revealed choice. The reveal cost mode has no strip of its own;
  // its cards were recorded in handRevealCostIds instead.
  const bool preparedShown = !s.revealedChoice && !inputs.preparedHandCards.empty() && inputs.preparedHandMode &&
                             *inputs.preparedHandMode != SceneTablePreparedMode::handRevealCost;
  if (preparedShown) s.preparedHandModeShown = inputs.preparedHandMode;
  // A look whose cards are played from the hand has its own lane entries; the packet is the
  // other looks', in the order the player is arranging them.
  const engine::PendingEffect* revealedPending =
      s.revealedChoice ? t.pendingEffectForChoice(&*s.revealedChoice) : nullptr;
  if (revealedPending && !SceneTableTargeting::isRevealedHandPlayPending(*revealedPending)) {
    std::vector<SceneHandCard> packetCards;
    for (const auto& card : s.revealedCards) {
      // While the deck order is being arranged, cards already picked leave the packet: revealed
      // {a, b, c} with b picked leaves {a, c}.
      if (!inputs.lookedDeckOrderActive || !sceneTableHas(inputs.lookedDeckOrderSelectedIds, card.instanceId)) {
        packetCards.push_back(card);
      }
    }
    packetCards = orderedRevealedCards(packetCards, inputs.lookedDeckOrderActive ? inputs.lookedDeckWorkingOrder
                                                                                 : inputs.lookedDeckOrder);
    s.revealedPacket = motion::sceneMotionPacketForPending(packetCards, s.fit.revealedCardsRect,
                                                           motion::SceneMotionZone::revealed, revealedPending);
  }
  if (s.deckSearchChoice) {
    // The deck search packet is spread over the whole viewport, not over the revealed cards' rect.
    s.deckSearchPacket = motion::sceneMotionPacketForPending(
        s.deckSearchCards, SceneRect::fromLTWH(0, 0, s.fit.viewportSize.width, s.fit.viewportSize.height),
        motion::SceneMotionZone::deckSearch, t.pendingEffectForChoice(&*s.deckSearchChoice));
  }

  // Worked out from the motion mask.
  s.choiceBlockedByMotion = c && sceneTableHas(mask.blockedPendingSourceIds, c->sourceInstanceId) &&
                            ScenePendingChoiceInteraction::waitsForMotion(*c);
  // The hold applies only to the very choice it was made for; a following choice with another key
  // is not held.
  s.revealHoldApplies = s.revealedChoice && inputs.revealValidationHoldKey &&
                        sceneRevealValidationHoldKey(*s.revealedChoice) == *inputs.revealValidationHoldKey;
  // Retained cards keep their place until the motion layer's release origins tell it.
  s.shownRevealedCards = s.revealedCards;
  if (!mask.retainedRevealedCardIds.empty()) s.shownRevealedOrder = Ids{};
  // Needs cards as well as a reason to show them, so a revealed choice without cards opens no
  // empty strip.
  s.showRevealedStrip = !s.choiceBlockedByMotion && !s.shownRevealedCards.empty() &&
                        (s.revealedChoice || s.revealedHandPlayPending);
  s.preparedHandStrip = !s.choiceBlockedByMotion && preparedShown;
  return s;
}

// Reads the state that resolve() finished, so it should get the same inputs; with others, the drag
// fields could disagree with the combat arrow.
SceneTableLayerConditions SceneTableBuildState::layerConditions(const SceneTableInputs& inputs) const {
  SceneTableLayerConditions conditions;
  conditions.opponentPublicSecondHand = opponentPublicSecondHand.has_value();
  conditions.showRevealedStrip = showRevealedStrip;
  conditions.preparedHandStrip = preparedHandStrip;
  // Without a visually active drag, the drag fields keep their defaults, though a drag state may
  // exist and still pause motion in startPolicy.
  if (inputs.dragState && inputs.dragState->visualActive == true) {
    const auto& payload = inputs.dragState->payload;
    switch (payload.kind) {
      case SceneDragItemKind::handCard:
        conditions.dragKind = "handCard";
        // The card's instance id is preferred, and the payload's own id stands in when no card is
        // attached. DON!! from the cost area has just the payload id.
        conditions.dragItemId = payload.handCard ? payload.handCard->instanceId : payload.id;
        break;
      case SceneDragItemKind::costDon:
        conditions.dragKind = "costDon";
        conditions.dragItemId = payload.id;
        break;
      case SceneDragItemKind::boardCard:
        conditions.dragKind = "boardCard";
        conditions.dragItemId = payload.boardCard ? payload.boardCard->instanceId : payload.id;
        break;
    }
    conditions.dragInLane = inputs.dragState->laneMembership == SceneLaneMembership::inLane;
    conditions.dragRect = inputs.dragState->currentRect();
  }
  conditions.combatArrow = combatArrow.has_value();
  conditions.gameOverResult = gameOverResult;
  conditions.showClock = showClock;
  conditions.menuNotification = onlineClient && inputs.pendingHandViewRequest;
  conditions.totalSpectatorCount = totalSpectatorCount;
  conditions.discardViewerOpen = inputs.discardViewerOpen;
  // A deck search held back by motion is hidden as the strips are, although deckSearchChoice and
  // its packet are already filled.
  conditions.deckSearch = !choiceBlockedByMotion && deckSearchChoice.has_value();
  conditions.trainingToolsActive = inputs.trainingToolsActive;
  conditions.cardPreview = inputs.cardPreview;
  conditions.replayPanel = inputs.replayRevealPanel;
  return conditions;
}

}  // namespace zelk::online::game_scene::views
