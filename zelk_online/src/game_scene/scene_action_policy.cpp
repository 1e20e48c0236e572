/*
 * Decides which action buttons the match screen offers, and whether it shows a waiting message
 * instead. The presentation takes the first source that applies: a trigger decision, then a
 * pending effect choice, then the player's selection, then the general flow actions. Each source
 * reads the same context and builds its own button list, so buttons of a lower source do not mix
 * with those of a higher one. Buttons made from a legal action carry that hint, while the others
 * are identified by their kind and a fixed or derived id. Nothing is stored between calls, so the
 * result depends on the context alone.
 */
#include "game_scene/scene_action_policy.h"

#include <algorithm>

#include "enum_names.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/scene_text.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene {

using engine::CombatStep;
using engine::GameActionHint;
using engine::GameActionType;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;
using Buttons = std::vector<SceneActionButton>;
using Kind = SceneActionButtonKind;
using Family = SceneActionFamily;

namespace {

SceneActionButton fixed(Kind kind, Family family, const char* label, const char* id) {
  return SceneActionButton{.kind = kind, .family = family, .label = label, .id = id};
}

// Without a card id the first hint of the type matches; with one, the hint must name exactly that
// card. The pointer refers into context.legalActions and is valid only as long as that list is.
const GameActionHint* firstHint(const SceneActionContext& context, GameActionType type,
                                const std::optional<std::string>& cardId = std::nullopt) {
  for (const auto& hint : context.legalActions) {
    if (hint.type == type && (!cardId || hint.cardInstanceId == cardId)) return &hint;
  }
  return nullptr;
}

bool isFlowHint(const GameActionHint& hint) {
  switch (hint.type) {
    case GameActionType::keepOpeningHand:
    case GameActionType::takeMulligan:
    case GameActionType::advancePhase:
    case GameActionType::endTurn:
    case GameActionType::advanceCombat:
    case GameActionType::resolvePendingEffect:
    case GameActionType::declinePendingEffect:
      break;
    default:
      return false;
  }
  // A draw the engine skips by itself is not worth a button.
  const bool skippedDraw =
      hint.type == GameActionType::advancePhase && ((hint.amount && *hint.amount == 0) || hint.label == "Skip draw");
  // A draw counts as skipped if its amount is present and 0, or if its label matches. A missing
  // amount alone does not hide the button.
  return !skippedDraw;
}

// An empty optional means there is no trigger to decide and lets the presentation try its next
// source. A returned list holds at least the decline button.
std::optional<Buttons> triggerDecision(const SceneActionContext& context) {
  if (!context.combat || context.combat->step != CombatStep::trigger) return std::nullopt;
  const GameActionHint* activate = nullptr;
  const GameActionHint* decline = nullptr;
  for (const auto& hint : context.legalActions) {
    // The resolve type is shared with other pending effects, so the label, in English or French,
    // is what singles out the trigger. The first match is kept.
    if (!activate && hint.type == GameActionType::resolvePendingEffect &&
        (hint.label == "Activate Trigger" || hint.label == "Activer Trigger")) {
      activate = &hint;
    }
    if (!decline && hint.type == GameActionType::declinePendingEffect &&
        (hint.label == "Add to hand" || hint.label == "Ajouter a la main")) {
      decline = &hint;
    }
  }
  // Declining is what identifies the decision: an activate hint alone yields nothing here, while a
  // decline hint alone yields a single button.
  if (!decline) return std::nullopt;
  Buttons buttons;
  if (activate) buttons.push_back(SceneActionButton::forHint(*activate, Family::flow));
  // The override gives the button the same wording when the hint carries the French label.
  buttons.push_back(SceneActionButton::forHint(*decline, Family::flow, "Add to hand"));
  return buttons;
}

Buttons flowButtons(const SceneActionContext& context) {
  Buttons buttons;
  const auto& combat = context.combat;
  // The defender in the block step gets a special pair in place of the generic flow list, so the
  // advance hint is not also shown under its own label.
  if (combat && combat->step == CombatStep::block && combat->defenderPlayerId == context.viewerPlayerId) {
    const GameActionHint* advance = firstHint(context, GameActionType::advanceCombat);
    if (context.choosingBlocker) {
      // While a blocker is being picked, the same advance action is offered as passing. Without
      // that hint the list stays empty.
      if (advance) buttons.push_back(SceneActionButton::forHint(*advance, Family::flow, "Pass Blocker"));
      return buttons;
    }
    buttons.push_back(SceneActionButton::block());
    // Advancing out of the block step is the same engine action as above, only labelled for moving
    // on to countering.
    if (advance) buttons.push_back(SceneActionButton::forHint(*advance, Family::flow, "Counter"));
    return buttons;
  }
  for (const auto& hint : context.legalActions) {
    if (isFlowHint(hint)) buttons.push_back(SceneActionButton::forHint(hint, Family::flow));
  }
  return buttons;
}

Buttons selectionButtons(const SceneActionContext& context) {
  const auto& selection = context.selection;
  Buttons buttons;
  // Selected DON suppress the buttons of a selected card as well.
  if (!selection.selectedDonIds.empty()) return buttons;
  // A selected hand card takes precedence: the return below keeps the buttons of a selected board
  // card from being added.
  if (const auto& card = selection.selectedHandInstanceId) {
    if (firstHint(context, GameActionType::playCard, card)) buttons.push_back(SceneActionButton::playSelected());
    if (firstHint(context, GameActionType::activateCounter, card)) {
      buttons.push_back(SceneActionButton::counterSelected());
    }
    // The prepared total belongs to the whole counter, so it is offered even if the selected card
    // itself has no legal counter.
    if (context.preparedCounterTotal > 0) {
      buttons.push_back(SceneActionButton::counterPrepared(context.preparedCounterTotal));
    }
    return buttons;
  }
  if (const auto& card = selection.selectedOwnBoardInstanceId) {
    if (firstHint(context, GameActionType::declareAttack, card)) {
      buttons.push_back(SceneActionButton::attackSelected());
    }
    // All matching hints are kept rather than the first, because one card may have several
    // abilities, each needing its own button.
    for (const auto& hint : context.legalActions) {
      if ((hint.type == GameActionType::activateAbility || hint.type == GameActionType::activateBlocker) &&
          hint.cardInstanceId == card) {
        buttons.push_back(SceneActionButton::forHint(hint, Family::selection));
      }
    }
  }
  return buttons;
}

// Only a choice with exactly one valid life card and a maximum of one can become a plain Play
// button, since there is nothing left to pick.
bool isLifePlayChoice(const PendingEffectChoiceView& choice) {
  if (choice.zone != PendingEffectChoiceZone::life || choice.maxSelections != 1 ||
      choice.validInstanceIds().size() != 1) {
    return false;
  }
  if (choice.abilityKey == "tw10-022-life-play") return true;
  const std::string label = detail::normalizeChoiceLabel(choice.label);
  const auto has = [&](const char* word) { return label.find(word) != std::string::npos; };
  // Both words must occur somewhere in the normalized label. They are substring tests, so "played"
  // also satisfies "play".
  return has("life") && (has("play") || has("joue"));
}

bool isDoNotReplaceTarget(const engine::PendingEffectTargetView& target) {
  if (target.instanceId == "__koReplacement:none") return true;
  const std::string label = detail::normalizeChoiceLabel(target.label);
  return label == "do not replace" || label == "ne pas remplacer";
}

bool isStagedDonMinus(const PendingEffectChoiceView& choice) {
  return choice.zone == PendingEffectChoiceZone::donMinus && !choice.progressive && choice.minSelections >= 1;
}

// Offers paying a fixed DON cost in one press. With 2 required and only 1 valid DON there is no
// button.
std::optional<SceneActionButton> exactRestDonButton(const SceneActionContext& context,
                                                    const PendingEffectChoiceView& choice) {
  if (!Interaction::isExactRestDonCostChoice(choice) ||
      static_cast<std::int64_t>(choice.validInstanceIds().size()) < choice.minSelections) {
    return std::nullopt;
  }
  for (const auto& hint : context.legalActions) {
    if (hint.type != GameActionType::resolvePendingEffect) continue;
    // A hint that names no card or no ability fits any choice; one that names them must agree with
    // this choice. This keeps the button from resolving another effect.
    if (hint.cardInstanceId && *hint.cardInstanceId != choice.sourceInstanceId) continue;
    if (hint.abilityKey && *hint.abilityKey != choice.abilityKey) continue;
    return SceneActionButton::forHint(hint, Family::pendingChoice, SceneText::restDon(choice.minSelections));
  }
  return std::nullopt;
}

// Validation needs at least one pick, the minimum reached and a selection the interaction rules
// can finalize. With a minimum of 2, a single pick is not ready. Selections that validate by
// themselves get no button, except for staged DON returns.
bool showsValidateButton(const SceneActionContext& context, const PendingEffectChoiceView& choice) {
  const std::int64_t count = context.pendingSelectionCount;
  const auto& ids = context.pendingSelectionIds;
  const bool reached = count >= choice.minSelections;
  const bool finalizable = Interaction::canFinalizeSelection(choice, ids);
  const bool automatic = Interaction::shouldAutoValidateSelection(choice, ids);
  const bool ready = count > 0 && reached && finalizable;
  if (ready && !automatic &&
      (Interaction::isStagedHandChoice(choice) || Interaction::isMultiTrashChoice(choice) ||
       Interaction::isMultiFieldOrDonChoice(choice))) {
    return true;
  }
  // Deliberately placed outside the automatic test: a staged DON return shows its button even when
  // the selection would count as automatic.
  if (isStagedDonMinus(choice) && ready) return true;
  const bool optionalHandChoice = choice.zone == PendingEffectChoiceZone::hand && !choice.progressive &&
                                  choice.optional && choice.minSelections == 0 && !choice.selectionKeys.empty();
  // Otherwise the button appears if more could still be added, so the player can stop early, or
  // for an optional hand choice with a minimum of 0. The latter still needs one pick, because
  // ready requires a count above 0.
  return ready && !automatic && (Interaction::hasAddableSelection(choice, ids) || optionalHandChoice);
}

std::string validateLabel(const PendingEffectChoiceView& choice) {
  // Costs are tested before the discard wording, so a choice that matches both reads as a payment.
  if (Interaction::isHandCostChoice(choice) || Interaction::isTrashCostChoice(choice)) return "Pay cost";
  if (isStagedDonMinus(choice)) return "Return DON";
  if (Interaction::isHandTrashEffectChoice(choice)) return "Discard";
  return "Validate";
}

// Works from zones with a fixed answer towards general multi-selection. The order matters, because
// the later rules assume the special zones have already returned.
Buttons pendingChoiceButtons(const SceneActionContext& context, const PendingEffectChoiceView& choice) {
  Buttons buttons;
  const bool anyValid = !choice.validInstanceIds().empty();
  // Appends Pass only for optional choices and hands back the finished list, which puts Pass last
  // in the row.
  const auto passWhenOptional = [&] {
    if (choice.optional) buttons.push_back(SceneActionButton::passPendingChoice());
    return buttons;
  };
  switch (choice.zone) {
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::deckOrder:
      // These two zones get no button at all, not even Pass when the choice is optional.
      return buttons;
    case PendingEffectChoiceZone::deckTop:
      if (anyValid) buttons.push_back(SceneActionButton::playDeckTop());
      return passWhenOptional();
    default:
      break;
  }
  if (isLifePlayChoice(choice)) {
    buttons.push_back(SceneActionButton::playLife());
    return passWhenOptional();
  }
  switch (choice.zone) {
    case PendingEffectChoiceZone::deckSearch:
      return passWhenOptional();
    case PendingEffectChoiceZone::donDeck:
      if (anyValid) buttons.push_back(SceneActionButton::addDonDeck());
      return passWhenOptional();
    case PendingEffectChoiceZone::donActive:
      if (auto rest = exactRestDonButton(context, choice)) buttons.push_back(std::move(*rest));
      return passWhenOptional();
    case PendingEffectChoiceZone::deckDraw:
      if (anyValid) buttons.push_back(SceneActionButton::drawDeck());
      // Drawing and looking return directly, so an optional flag adds no Pass here, unlike in the
      // neighbouring zones.
      return buttons;
    case PendingEffectChoiceZone::deckLook:
      if (anyValid) buttons.push_back(SceneActionButton::lookDeck());
      return buttons;
    case PendingEffectChoiceZone::effectMode:
      if (Interaction::isChooseCostChoice(choice)) {
        buttons.push_back(SceneActionButton::chooseCost());
        return passWhenOptional();
      }
      for (const auto& target : choice.targets) {
        // Modes listed as direct get no button here. If they are all direct, an optional choice
        // still shows Pass.
        if (containsId(context.directEffectModeIds, target.instanceId)) continue;
        // Pass already covers refusing the replacement, so a second button with that meaning is
        // left out. In a mandatory choice the target stays, as no Pass is added.
        if (choice.optional && isDoNotReplaceTarget(target)) continue;
        buttons.push_back(SceneActionButton::effectMode(target));
      }
      return passWhenOptional();
    default:
      break;
  }
  // With a minimum of 0 and no option to pass, the player needs some way to end a progressive
  // return, even before the first pick.
  if (choice.zone == PendingEffectChoiceZone::donMinus && choice.progressive && !choice.optional &&
      choice.minSelections == 0) {
    buttons.push_back(SceneActionButton::finishDon());
    return buttons;
  }
  if (!Interaction::isMultiSelectionChoice(choice)) return passWhenOptional();
  if (detail::isRestDonThenPowerChoice(choice)) {
    // Pass is available only before the first pick, and no validate button is offered for this
    // kind of choice.
    if (choice.optional && context.pendingSelectionCount == 0) buttons.push_back(SceneActionButton::passPendingChoice());
    return buttons;
  }
  if (showsValidateButton(context, choice)) {
    buttons.push_back(SceneActionButton::validatePendingChoice(validateLabel(choice)));
  }
  // Once a DON is staged, Pass disappears. With a minimum of 2 and 1 picked, neither Validate nor
  // Pass is shown until the second pick.
  if (isStagedDonMinus(choice) && context.pendingSelectionCount >= 1) return buttons;
  return passWhenOptional();
}

}  // namespace

// ---- buttons

SceneActionButton SceneActionButton::block() { return fixed(Kind::blockerChoice, Family::flow, "Block", "blocker-choice"); }

SceneActionButton SceneActionButton::attackSelected() {
  return fixed(Kind::attackSelected, Family::selection, "Attack", "attack-selected");
}

SceneActionButton SceneActionButton::playSelected() {
  return fixed(Kind::playSelected, Family::selection, "Play", "play-selected");
}

SceneActionButton SceneActionButton::counterSelected() {
  return fixed(Kind::counterSelected, Family::selection, "Counter", "counter-selected");
}

SceneActionButton SceneActionButton::playDeckTop() {
  return fixed(Kind::playPendingDeckTop, Family::pendingChoice, "Play", "play-deck-top");
}

SceneActionButton SceneActionButton::playLife() {
  return fixed(Kind::playPendingLife, Family::pendingChoice, "Play", "play-life");
}

SceneActionButton SceneActionButton::addDonDeck() {
  return fixed(Kind::addPendingDonDeck, Family::pendingChoice, "Add DON", "add-don-deck");
}

SceneActionButton SceneActionButton::drawDeck() {
  return fixed(Kind::drawPendingDeck, Family::pendingChoice, "Draw", "draw-deck");
}

SceneActionButton SceneActionButton::lookDeck() {
  return fixed(Kind::lookPendingDeck, Family::pendingChoice, "Look", "look-deck");
}

SceneActionButton SceneActionButton::chooseCost() {
  return fixed(Kind::chooseCost, Family::pendingChoice, "Validate", "choose-cost");
}

SceneActionButton SceneActionButton::passPendingChoice() {
  return fixed(Kind::passPendingChoice, Family::pendingChoice, "Pass", "pass-pending-choice");
}

// Shares kind and id with the validate button and differs from it only in its label.
SceneActionButton SceneActionButton::finishDon() {
  return fixed(Kind::validatePendingChoice, Family::pendingChoice, "Finish DON", "validate-pending-choice");
}

// A total of 2000 reads "Counter +2000". The id leaves the total out, so it stays the same as the
// sum changes.
SceneActionButton SceneActionButton::counterPrepared(std::int64_t total) {
  return SceneActionButton{.kind = Kind::counterPrepared,
                           .family = Family::selection,
                           .label = "Counter +" + std::to_string(total),
                           .id = "counter-prepared"};
}

SceneActionButton SceneActionButton::validatePendingChoice(std::string label) {
  return SceneActionButton{
      .kind = Kind::validatePendingChoice, .family = Family::pendingChoice, .label = std::move(label),
      .id = "validate-pending-choice"};
}

// The target's id goes into both the button id and effectModeId, so two modes with the same label
// remain distinct.
SceneActionButton SceneActionButton::effectMode(const engine::PendingEffectTargetView& target) {
  return SceneActionButton{.kind = Kind::chooseEffectMode,
                           .family = Family::pendingChoice,
                           .label = SceneText::actionButtonLabel(target.label),
                           .id = "effect-mode-" + target.instanceId,
                           .effectModeId = target.instanceId};
}

SceneActionButton SceneActionButton::forHint(const GameActionHint& hint, SceneActionFamily family,
                                             const std::optional<std::string>& overrideLabel) {
  // The id joins type, card and ability key, falling back to the hint's own label without a key. A
  // hint without card or key labelled "End turn" ends in "--End turn". The override label is not
  // used, so relabelling a button does not change its id.
  std::string id = std::string(engine::enumName(hint.type)) + "-" + hint.cardInstanceId.value_or("") + "-" +
                   hint.abilityKey.value_or(hint.label);
  return SceneActionButton{.kind = Kind::hint,
                           .family = family,
                           .label = SceneText::actionButtonLabel(overrideLabel.value_or(hint.label)),
                           .id = std::move(id),
                           .hint = hint};
}

// ---- the presentation

SceneActionPresentation SceneActionPolicy::presentation(const SceneActionContext& context) {
  SceneActionPresentation presentation;
  // Comes before the pending choice, so a trigger shows its own two answers even when a choice is
  // open as well.
  if (auto trigger = triggerDecision(context)) {
    presentation.buttons = std::move(*trigger);
  } else if (context.pendingChoice) {
    presentation.buttons = pendingChoiceButtons(context, *context.pendingChoice);
  } else if (context.selection.hasAnySelection()) {
    presentation.buttons = selectionButtons(context);
  } else {
    // With nothing pending or selected, a prepared counter leads the row and the flow buttons
    // follow it.
    if (context.preparedCounterTotal > 0) {
      presentation.buttons.push_back(SceneActionButton::counterPrepared(context.preparedCounterTotal));
    }
    const Buttons flow = flowButtons(context);
    presentation.buttons.insert(presentation.buttons.end(), flow.begin(), flow.end());
  }
  // An open choice or a selection may rightly produce no buttons, and the waiting message must not
  // appear then.
  const bool exclusive = context.pendingChoice || context.selection.hasAnySelection();
  const auto& combat = context.combat;
  // Only the attacker sees the message, and only during the block and counter steps with nothing
  // to press. One legal flow action is enough to suppress it.
  if (presentation.buttons.empty() && !exclusive && combat && combat->attackerPlayerId == context.viewerPlayerId &&
      (combat->step == CombatStep::block || combat->step == CombatStep::counter)) {
    presentation.status = SceneActionStatus{.kind = SceneActionStatusKind::waitingForDefender,
                                            .message = "Waiting for the opponent."};
  }
  return presentation;
}

}  // namespace zelk::online::game_scene
