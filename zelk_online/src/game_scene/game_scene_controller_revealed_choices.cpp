/*
 * Answers pending choices about revealed cards, deck search, deck order, the deck top, deck look
 * and draw, and Life. Single picks go through the shared primary click path, while shortcuts and
 * finished dialogs build an answer and submit it directly. Handlers that depend on the kind of
 * choice check its zone first; the ones that only pack dialog results do not, so callers must use
 * them while the matching choice is open. Answers are string maps, with card lists packed into one
 * comma-separated value.
 */
#include <algorithm>
#include <cctype>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_pending_choice_interaction.h"

namespace zelk::online::game_scene {

using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;

namespace {

constexpr const char* invalidRevealedCard = "Choose a valid revealed card.";
constexpr const char* invalidDeckSearchCard = "Choose a valid card from your deck.";
constexpr const char* invalidDeckTopCard = "Choose the revealed card on top of the deck.";
constexpr const char* invalidLifeCard = "Choose a valid Life card.";

// {"a", "b"} becomes "a,b", and an empty list becomes an empty string.
std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const auto& id : ids) {
    if (!text.empty()) text += ",";
    text += id;
  }
  return text;
}

// Keys of a multi-pick choice may be the step key plus a number. For the step key "deckCard", both
// "deckCard" and "deckCard2" match, but "deckCardX" does not.
bool stepKeyMatches(const PendingEffectChoiceView& choice, const std::string& stepKey) {
  const auto keys = choice.effectiveSelectionKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
    if (key == stepKey) return true;
    // The size test comes first so that the digit check has at least one character to look at. The
    // lambda takes unsigned char because isdigit is undefined for negative values.
    return key.size() > stepKey.size() && key.starts_with(stepKey) &&
           std::all_of(key.begin() + static_cast<std::ptrdiff_t>(stepKey.size()), key.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
  });
}

}  // namespace

// ---- picks through the card-click path

bool GameSceneController::selectViewerCard(SceneSelectableZone zone, const std::string& cardId,
                                           const std::string& rejection) {
  // The pick is treated like a click on a table card in the given zone. The rejection text is used
  // only when that path does not handle the click; a refusal made inside it keeps its own message.
  if (handlePrimarySelection({.kind = SceneSelectableKind::card, .zone = zone, .instanceId = cardId})) return true;
  rejectWith(rejection);
  return false;
}

bool GameSceneController::selectRevealedCard(const std::string& cardId) {
  return selectViewerCard(SceneSelectableZone::revealed, cardId, invalidRevealedCard);
}

bool GameSceneController::selectDeckSearchCard(const std::string& cardId) {
  return selectViewerCard(SceneSelectableZone::deckSearch, cardId, invalidDeckSearchCard);
}

bool GameSceneController::selectDeckTopCard(const std::string& cardId) {
  return selectViewerCard(SceneSelectableZone::deckTop, cardId, invalidDeckTopCard);
}

bool GameSceneController::selectLifeCard(const std::string& cardId) {
  return selectViewerCard(SceneSelectableZone::life, cardId, invalidLifeCard);
}

void GameSceneController::rejectPendingRevealedChoice() { rejectWith(invalidRevealedCard); }

void GameSceneController::rejectDeckSearchChoice() { rejectWith(invalidDeckSearchCard); }

void GameSceneController::rejectPendingLifeChoice() { rejectWith(invalidLifeCard); }

// ---- revealed cards

bool GameSceneController::revealedChoiceUsesDirectDestination(const PendingEffectChoiceView& choice,
                                                              engine::EffectCardDestination destination) const {
  // Only multi-card choices can have a direct destination, so a single revealed card takes the
  // normal pick path.
  if (!Interaction::isMultiRevealedChoice(choice)) return false;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending) return false;
  const auto& effects = pending->ability.effects;
  // The shortcut applies when the current step looks at the top of the deck, moves the picks to
  // the wanted destination and puts the rest on the bottom. All conditions must hold for the same
  // effect, including the key match.
  return std::any_of(effects.begin(), effects.end(), [&](const engine::EffectDefinition& effect) {
    return effect.resolutionStep == pending->resolutionStep &&
           effect.type == engine::EffectType::lookAtTopDeckCardsAndMoveSelection &&
           effect.remainingDestination == engine::EffectCardDestination::bottomDeck &&
           effect.selectedDestination == destination && stepKeyMatches(choice, effect.selectionKey);
  });
}

bool GameSceneController::revealedChoiceUsesDirectAddToHand(const PendingEffectChoiceView& choice) const {
  return revealedChoiceUsesDirectDestination(choice, engine::EffectCardDestination::hand);
}

bool GameSceneController::revealedChoiceUsesDirectTrash(const PendingEffectChoiceView& choice) const {
  return revealedChoiceUsesDirectDestination(choice, engine::EffectCardDestination::trash);
}

// Returns false only when no revealed choice is open. The order matters: a progressive choice is
// answered card by card before the destination shortcuts are considered, and a choice with no
// shortcut falls back to an ordinary pick.
bool GameSceneController::handleRevealedCardSecondaryTap(const SceneSelectableRef& ref) {
  const auto* choice = currentPendingChoice();
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed) return false;
  if (choice->progressive && Interaction::isMultiRevealedChoice(*choice)) {
    return submitProgressiveRevealedSelection(ref.instanceId);
  }
  if (revealedChoiceUsesDirectTrash(*choice)) return trashRevealedCardShortcut(ref.instanceId);
  if (revealedChoiceUsesDirectAddToHand(*choice)) return addRevealedCardToHandShortcut(ref.instanceId);
  selectRevealedCard(ref.instanceId);
  // True even if the pick was refused, since the tap has been dealt with and its error shown.
  return true;
}

// Shared body of the hand and trash shortcuts. False means no revealed choice was open; an invalid
// card or an unsuitable choice gives a message and still returns true.
bool GameSceneController::revealedCardShortcut(const std::string& cardId, bool trash) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::revealed) return false;
  // The copy stays usable after the staged picks are cleared, when the answer is built from it.
  const PendingEffectChoiceView choice = *open;
  const bool direct = trash ? revealedChoiceUsesDirectTrash(choice) : revealedChoiceUsesDirectAddToHand(choice);
  if (!direct || !Interaction::isValidInstance(choice, cardId)) {
    rejectWith(invalidRevealedCard);
    return true;
  }
  clearPendingSelectionList();
  // Exactly one of the two flags is set, so the single card goes either to hand or to trash.
  submitAction(Interaction::resolveSelection(choice, actingPlayerId(), {cardId},
                                             {.directRevealedAddToHand = !trash, .directRevealedTrash = trash}));
  return true;
}

bool GameSceneController::addRevealedCardToHandShortcut(const std::string& cardId) {
  return revealedCardShortcut(cardId, false);
}

bool GameSceneController::trashRevealedCardShortcut(const std::string& cardId) {
  return revealedCardShortcut(cardId, true);
}

// Sends one card of a progressive choice without waiting for the others. False means that another
// kind of choice is open, or none.
bool GameSceneController::submitProgressiveRevealedSelection(const std::string& cardId) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::revealed || !open->progressive ||
      !Interaction::isMultiRevealedChoice(*open)) {
    return false;
  }
  const PendingEffectChoiceView choice = *open;
  if (!Interaction::isValidInstance(choice, cardId)) {
    rejectWith(detail::invalidPendingChoiceMessage(PendingEffectChoiceZone::revealed));
    return true;
  }
  clearPendingSelectionList();
  submitAction(Interaction::resolveSelection(choice, actingPlayerId(), {cardId}));
  return true;
}

void GameSceneController::resolveRevealedChoice(const std::vector<std::string>& bottomOrder,
                                                const std::optional<std::string>& selectedId,
                                                const std::vector<std::string>& selectedIds,
                                                const std::string& placement) {
  std::vector<std::string> picked = selectedIds;
  // The list wins over the single id, which is used only when the list is empty. With neither, the
  // answer holds just the order and placement.
  if (picked.empty() && selectedId && !selectedId->empty()) picked = {*selectedId};
  // Fallback key for when no revealed choice is open or the choice has no keys of its own.
  std::vector<std::string> keys{"deckCard"};
  const auto* choice = currentPendingChoice();
  if (choice && choice->zone == PendingEffectChoiceZone::revealed && !choice->effectiveSelectionKeys().empty()) {
    keys = choice->effectiveSelectionKeys().vector();
  }
  OrderedMap<std::string, std::string> targets;
  // Picks and keys are paired by position and the loop stops at the shorter list. Picks {c1, c2}
  // with keys {k1, k2, k3} fill k1 and k2 and leave k3 out.
  for (std::size_t i = 0; i < picked.size() && i < keys.size(); ++i) targets = targets.set(keys[i], picked[i]);
  // Both entries are sent in every case, even when the order or the placement is empty.
  targets = targets.set("bottomOrder", joined(bottomOrder)).set("deckPlacement", placement);
  submitAction(pendingAnswer(std::move(targets)));
}

// Passing is an answer with no targets at all, unlike a resolved choice with no pick, which still
// carries the order and placement.
void GameSceneController::passRevealedChoice() { submitAction(pendingAnswer()); }

// ---- deck order, deck top, deck look and draw, Life

void GameSceneController::resolveDeckOrderChoice(const std::vector<std::string>& orderedIds,
                                                 const std::optional<std::string>& lifeCardId,
                                                 const std::optional<std::string>& placement) {
  OrderedMap<std::string, std::string> targets;
  // The Life card and placement entries are left out entirely when not given, so an absent value
  // differs from an empty one.
  if (lifeCardId) targets = targets.set("lifeToTopDeck", *lifeCardId);
  targets = targets.set("deckOrder", joined(orderedIds));
  if (placement) targets = targets.set("deckPlacement", *placement);
  submitAction(pendingAnswer(std::move(targets)));
}

void GameSceneController::selectLifeToTopDeckForDeckOrder(const std::string& lifeCardId) {
  // Sends the Life card alone, with no deck order, unlike resolveDeckOrderChoice, which puts both
  // in one answer.
  submitAction(pendingAnswer({{"lifeToTopDeck", lifeCardId}}));
}

void GameSceneController::playPendingDeckTopCard() {
  const auto* choice = currentPendingChoice();
  // The empty check guards the access to element 0 below.
  if (!choice || choice->zone != PendingEffectChoiceZone::deckTop || choice->validInstanceIds().empty()) {
    rejectWith(invalidDeckTopCard);
    return;
  }
  submitAction(pendingAnswer({{choice->selectionKey, choice->validInstanceIds()[0]}}));
}

// Common to deck look and deck draw; the zone argument selects both the choice to accept and the
// error text.
void GameSceneController::resolvePendingCountChoice(PendingEffectChoiceZone zone,
                                                    const std::optional<std::string>& optionId) {
  const auto* choice = currentPendingChoice();
  if (choice && choice->zone == zone) {
    const auto valid = choice->validInstanceIds();
    // Without an explicit option the last valid one is taken: {"1", "2", "3"} gives "3". An empty
    // list gives no option and ends in the rejection below.
    const std::optional<std::string> option =
        optionId ? optionId : (valid.empty() ? std::nullopt : std::optional(valid[valid.size() - 1]));
    // An option passed in by the caller is checked against the valid list too, so an outdated one
    // is refused instead of sent.
    if (option && std::find(valid.begin(), valid.end(), *option) != valid.end()) {
      submitAction(pendingAnswer({{choice->selectionKey, *option}}));
      return;
    }
  }
  rejectWith(detail::invalidPendingChoiceMessage(zone));
}

void GameSceneController::resolvePendingDeckLook(const std::optional<std::string>& optionId) {
  resolvePendingCountChoice(PendingEffectChoiceZone::deckLook, optionId);
}

void GameSceneController::resolvePendingDeckDraw(const std::optional<std::string>& optionId) {
  resolvePendingCountChoice(PendingEffectChoiceZone::deckDraw, optionId);
}

void GameSceneController::playPendingLifeCard() {
  const auto* choice = currentPendingChoice();
  // Requires exactly one valid card, because no id is passed in: with two or more it would be
  // unclear which one is meant.
  if (!choice || choice->zone != PendingEffectChoiceZone::life || choice->validInstanceIds().size() != 1) {
    rejectWith(invalidLifeCard);
    return;
  }
  submitAction(pendingAnswer({{choice->selectionKey, choice->validInstanceIds()[0]}}));
}

}  // namespace zelk::online::game_scene
