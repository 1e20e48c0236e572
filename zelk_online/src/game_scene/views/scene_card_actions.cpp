/*
 * Gathers what the table offers for the player's cards into action buttons, turns those buttons
 * into rows for QML, and hands a chosen hint to the controller. A SceneActionContext is filled
 * from the controller, the dock's view model and the targeting, and SceneActionPolicy makes the
 * buttons from it. SceneSelectedCardActions holds its own targeting and the buttons of the card
 * last shown, so a targeting must be set before its show can succeed. Submitting goes the other
 * way: reserved keys run a handler, an ability with a DON!! resting cost becomes a full action,
 * and other hints go to the controller as they are.
 */
#include "game_scene/views/scene_card_actions.h"

#include <algorithm>

#include "cards/zelk_card_registry.h"
#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_card_preview.h"

namespace zelk::online::game_scene::views {

namespace {

QString cardActionsText(const std::string& value) { return QString::fromStdString(value); }

// Passes the hand card's hidden flag along, which the overload for board cards leaves at its
// default.
QVariantMap previewOf(const SceneHandCard& card) {
  return sceneVisibleCardPreview(cardActionsText(card.cardId), cardActionsText(card.label()), cardActionsText(card.instanceId), false, card.hidden);
}

QVariantMap previewOf(const SceneBoardCard& card) {
  return sceneVisibleCardPreview(cardActionsText(card.cardId), cardActionsText(card.label()), cardActionsText(card.instanceId));
}

// The names end up in a row's `kind`, so a changed string also has to change wherever QML compares
// it. The switch has no default, which lets a compiler warn about a new kind; the return after it
// serves values outside the listed ones.
const char* kindName(SceneActionButtonKind kind) {
  switch (kind) {
    case SceneActionButtonKind::hint: return "hint";
    case SceneActionButtonKind::playSelected: return "playSelected";
    case SceneActionButtonKind::counterSelected: return "counterSelected";
    case SceneActionButtonKind::counterPrepared: return "counterPrepared";
    case SceneActionButtonKind::attackSelected: return "attackSelected";
    case SceneActionButtonKind::blockerChoice: return "blockerChoice";
    case SceneActionButtonKind::playPendingDeckTop: return "playPendingDeckTop";
    case SceneActionButtonKind::playPendingLife: return "playPendingLife";
    case SceneActionButtonKind::addPendingDonDeck: return "addPendingDonDeck";
    case SceneActionButtonKind::drawPendingDeck: return "drawPendingDeck";
    case SceneActionButtonKind::lookPendingDeck: return "lookPendingDeck";
    case SceneActionButtonKind::chooseEffectMode: return "chooseEffectMode";
    case SceneActionButtonKind::chooseCost: return "chooseCost";
    case SceneActionButtonKind::validatePendingChoice: return "validatePendingChoice";
    case SceneActionButtonKind::passPendingChoice: return "passPendingChoice";
  }
  return "hint";
}

const char* familyName(SceneActionFamily family) {
  switch (family) {
    case SceneActionFamily::flow: return "flow";
    case SceneActionFamily::pendingChoice: return "pendingChoice";
    case SceneActionFamily::selection: return "selection";
  }
  return "flow";
}

}  // namespace

// The returned lookup captures nothing and asks the registry at each call, so it can be stored and
// copied freely.
SceneCardDefinitionLookup sceneBuiltInCardDefinitions() {
  return [](const std::string& cardId) { return engine::ZelkCardRegistry::definition(cardId); };
}

// The pending choice is copied out of its pointer into an optional, with nullopt standing for no
// choice, so the context does not depend on that pointer afterwards.
SceneActionContext sceneActionContext(const GameSceneController& controller, const SceneViewModel& dockViewModel,
                                      const std::vector<std::string>& selectedIds, std::int64_t selectionCount,
                                      std::int64_t preparedCounterTotal, bool blockerTargetChoiceActive) {
  const auto* choice = dockViewModel.pendingEffectChoice();
  return SceneActionContext{.legalActions = dockViewModel.legalActions.vector(),
                            .selection = controller.selection(),
                            .pendingChoice = choice != nullptr ? std::optional(*choice) : std::nullopt,
                            .pendingSelectionCount = selectionCount,
                            .pendingSelectionIds = selectedIds,
                            .directEffectModeIds = controller.directEffectModeTargetModeIds(),
                            .preparedCounterTotal = preparedCounterTotal,
                            .combat = dockViewModel.combat,
                            .viewerPlayerId = dockViewModel.viewerPlayerId,
                            .choosingBlocker = blockerTargetChoiceActive};
}

// Takes the selection state from the targeting but the legal actions, combat and viewer from the
// given view model, so a caller can pass a dock model that differs from the targeting's own.
SceneActionContext sceneActionContext(const SceneTableTargeting& targeting, const SceneViewModel& dockViewModel) {
  return sceneActionContext(targeting.controller(), dockViewModel, targeting.pendingChoiceSelectedIdsForActions(),
                            targeting.pendingChoiceSelectionCountForActions(), targeting.input().preparedCounterTotal,
                            targeting.input().blockerTargetChoiceActive);
}

// Looks at the leader, then the characters, then the stage, and gives null when none has the id.
// The result points into `viewModel`, so it must not be kept after that model is changed or
// destroyed.
const SceneBoardCard* sceneOwnBoardCard(const SceneViewModel& viewModel, const std::string& instanceId) {
  const ScenePlayerView& self = viewModel.self;
  if (self.leader.instanceId == instanceId) return &self.leader;
  for (const auto& character : self.characters) {
    if (character.instanceId == instanceId) return &character;
  }
  if (self.stage && self.stage->instanceId == instanceId) return &*self.stage;
  return nullptr;
}

// Searches the hand, then the prepared cards, then the own board, and the first match wins. An
// empty map means the id was found in none of them, which show takes as a reason not to open.
QVariantMap sceneMobileCardPreviewData(const SceneTableTargeting& targeting, const std::string& instanceId) {
  for (const auto& card : targeting.viewModel().self.hand) {
    if (card.instanceId == instanceId) return previewOf(card);
  }
  for (const auto& card : targeting.input().preparedHandCards) {
    if (card.instanceId == instanceId) return previewOf(card);
  }
  if (const SceneBoardCard* card = sceneOwnBoardCard(targeting.viewModel(), instanceId)) return previewOf(*card);
  return {};
}

std::vector<SceneActionButton> sceneMobileSelectionActions(const SceneTableTargeting& targeting,
                                                           const std::string& instanceId) {
  const auto& selection = targeting.controller().selection();
  const auto& prepared = targeting.input().preparedHandCards;
  const bool prepares = std::any_of(prepared.begin(), prepared.end(),
                                    [&](const SceneHandCard& card) { return card.instanceId == instanceId; });
  // The policy works from the current selection and knows nothing of `instanceId`. Without this
  // check, a card that is neither selected nor prepared would be given the buttons of the card
  // that is.
  if (selection.selectedHandInstanceId != instanceId && selection.selectedOwnBoardInstanceId != instanceId &&
      !prepares) {
    return {};
  }
  const auto dockModel = targeting.actionDockViewModel();
  auto buttons = SceneActionPolicy::presentation(sceneActionContext(targeting, *dockModel)).buttons;
  // Drops flow and pending choice buttons. If the policy gives one flow, two selection and one
  // pending choice button, the two selection buttons remain in their order.
  std::erase_if(buttons, [](const SceneActionButton& button) { return button.family != SceneActionFamily::selection; });
  return buttons;
}

// Builds the complete activation when the DON!! to rest can be picked without asking. Each nullopt
// means only that this shortcut does not apply, and the submitting function then sends the plain
// hint.
std::optional<engine::GameAction> sceneActivateAbilityWithAutoDonCost(const SceneTableTargeting& targeting,
                                                                      const engine::GameActionHint& hint,
                                                                      const SceneCardDefinitionLookup& definitions) {
  // Both optionals are checked here because they are dereferenced without further checks below.
  if (hint.type != engine::GameActionType::activateAbility || !hint.cardInstanceId || !hint.abilityKey) {
    return std::nullopt;
  }
  const SceneBoardCard* card = sceneOwnBoardCard(targeting.viewModel(), *hint.cardInstanceId);
  if (card == nullptr || !definitions) return std::nullopt;
  const engine::CardDefinition* definition = definitions(card->cardId);
  if (definition == nullptr) return std::nullopt;
  const auto ability = std::find_if(definition->abilities.begin(), definition->abilities.end(),
                                    [&](const engine::AbilityDefinition& entry) { return entry.key == *hint.abilityKey; });
  if (ability == definition->abilities.end()) return std::nullopt;
  // Sums the costs that rest DON!! and skips the others: costs of resting 1 DON!!, resting 2 DON!!
  // and resting some other subject give 3.
  std::int64_t restDon = 0;
  for (const auto& cost : ability->costs) {
    if (cost.action == engine::CostAction::rest && cost.subject == engine::CostSubject::don) restDon += cost.amount;
  }
  // With no DON!! to rest there is nothing to pick, so the hint is left to the ordinary path.
  if (restDon <= 0) return std::nullopt;
  const auto donIds = targeting.controller().positionalActiveDonIdsForCount(restDon, targeting.input().localDonOrder);
  // Rested DON!! never pay: a short count goes the hint's own way, which reports why.
  if (static_cast<std::int64_t>(donIds.size()) < restDon) return std::nullopt;
  // Only the DON!! payment is filled in; the targets stay empty.
  return engine::GameAction{.type = engine::GameActionType::activateAbility,
                            .playerId = hint.playerId,
                            .cardInstanceId = *hint.cardInstanceId,
                            .targetIsLeader = false,
                            .abilityKey = *hint.abilityKey,
                            .selectedDonIds = ImmutableList<std::string>(donIds),
                            .selectedTargets = {},
                            .activate = true};
}

// Returns the controller's answer, or an empty string for a reserved key.
std::string sceneSubmitHintWithSceneContext(GameSceneController& controller, const SceneTableTargeting& targeting,
                                            const engine::GameActionHint& hint,
                                            const SceneDeferredTriggerHandlers& handlers,
                                            const SceneCardDefinitionLookup& definitions) {
  const std::string key = hint.abilityKey.value_or("");
  // The reserved keys are tested before the ability lookup, so they never reach the controller
  // from here. A key whose handler is empty is still consumed and returns the same empty string.
  if (key == "__pass-triggered-effects") {
    if (handlers.passDeferredTriggeredEffects) handlers.passDeferredTriggeredEffects();
    return {};
  }
  if (key == "__block-after-triggered-effects") {
    if (handlers.blockAfterDeferredTriggeredEffects) handlers.blockAfterDeferredTriggeredEffects();
    return {};
  }
  if (key == "__counter-after-triggered-effects") {
    if (handlers.counterAfterDeferredTriggeredEffects) handlers.counterAfterDeferredTriggeredEffects();
    return {};
  }
  if (const auto action = sceneActivateAbilityWithAutoDonCost(targeting, hint, definitions)) {
    return controller.submitTableAction(*action);
  }
  return controller.submitHint(hint, targeting.input().localDonOrder);
}

// Gives most kinds a fixed key. Plain hints and effect modes use the button's dock key instead,
// since one fixed key would be the same for all buttons of such a kind.
QString sceneActionButtonKey(const SceneActionButton& button) {
  switch (button.kind) {
    case SceneActionButtonKind::playSelected: return QStringLiteral("game-scene-play-selected");
    case SceneActionButtonKind::counterSelected: return QStringLiteral("game-scene-counter-selected");
    case SceneActionButtonKind::counterPrepared: return QStringLiteral("game-scene-counter-submit");
    case SceneActionButtonKind::attackSelected: return QStringLiteral("game-scene-attack-selected");
    case SceneActionButtonKind::blockerChoice: return QStringLiteral("game-scene-blocker-choice");
    case SceneActionButtonKind::playPendingDeckTop: return QStringLiteral("game-scene-action-play-deck-top");
    case SceneActionButtonKind::playPendingLife: return QStringLiteral("game-scene-action-play-life");
    case SceneActionButtonKind::addPendingDonDeck: return QStringLiteral("game-scene-action-add-don-deck");
    case SceneActionButtonKind::drawPendingDeck: return QStringLiteral("game-scene-action-draw-deck");
    case SceneActionButtonKind::lookPendingDeck: return QStringLiteral("game-scene-action-look-deck");
    case SceneActionButtonKind::chooseCost: return QStringLiteral("game-scene-action-choose-cost");
    case SceneActionButtonKind::validatePendingChoice:
      return QStringLiteral("game-scene-action-validate-pending-choice");
    case SceneActionButtonKind::passPendingChoice: return QStringLiteral("game-scene-action-pass-pending-choice");
    case SceneActionButtonKind::hint:
    case SceneActionButtonKind::chooseEffectMode: break;
  }
  // Also reached by a kind value outside the listed ones.
  return cardActionsText(button.dockKey());
}

// Carries two keys: `key` is always the dock key, while `controlKey` is the fixed name where the
// kind has one. A playSelected button thus has `game-scene-play-selected` as its `controlKey`,
// whatever its dock key is.
QVariantMap sceneActionButtonRow(const SceneActionButton& button) {
  // The hint is tested before it is read, as a button may have none.
  const bool endTurn = button.kind == SceneActionButtonKind::hint && button.hint &&
                       button.hint->type == engine::GameActionType::endTurn;
  return {{QStringLiteral("key"), cardActionsText(button.dockKey())},
          {QStringLiteral("id"), cardActionsText(button.id)},
          {QStringLiteral("kind"), QString::fromLatin1(kindName(button.kind))},
          {QStringLiteral("family"), QString::fromLatin1(familyName(button.family))},
          {QStringLiteral("label"), cardActionsText(button.label)},
          {QStringLiteral("controlKey"), sceneActionButtonKey(button)},
          {QStringLiteral("holdToEndTurn"), endTurn}};
}

struct SceneSelectedCardActions::State {
  // A copy of the targeting last set, empty until then and after a null one.
  std::optional<SceneTableTargeting> targeting{};
  std::vector<SceneActionButton> buttons{};
};

SceneSelectedCardActions::SceneSelectedCardActions(QObject* parent)
    : QObject(parent), state_(std::make_unique<State>()) {}

// Defaulted here, where State is complete, because destroying the owned State needs its full
// definition.
SceneSelectedCardActions::~SceneSelectedCardActions() = default;

// Replaces the held copy, or drops it on null. The buttons are left alone and no signal is sent,
// so the rows stay those of the last card shown until the next show.
void SceneSelectedCardActions::setTargeting(const SceneTableTargeting* targeting) {
  if (targeting == nullptr) {
    state_->targeting.reset();
  } else {
    state_->targeting.emplace(*targeting);
  }
}

// The reference stays valid for the object's lifetime, but the next successful lookup in show
// replaces the contents.
const std::vector<SceneActionButton>& SceneSelectedCardActions::buttons() const { return state_->buttons; }

// Returns false before changing anything when there is no targeting, no mounted dialog or no
// preview to show.
bool SceneSelectedCardActions::show(const QString& instanceId, const QVariantMap& preview) {
  if (!state_->targeting || dialog_ == nullptr || !dialog_->mounted()) return false;
  const std::string id = instanceId.toStdString();
  // A preview given by the caller wins; only an empty one is looked up by id.
  const QVariantMap shown = preview.isEmpty() ? sceneMobileCardPreviewData(*state_->targeting, id) : preview;
  if (shown.isEmpty()) return false;
  // The buttons and the id are set before the signal, so a handler that reads the actions during
  // it gets the new card's rows.
  state_->buttons = sceneMobileSelectionActions(*state_->targeting, id);
  cardInstanceId_ = instanceId;
  Q_EMIT actionsChanged();
  // The last argument tells the dialog whether there are any buttons; a card without them is still
  // passed on to be shown.
  return dialog_->show(QString::fromLatin1(closeLabel), QString::fromLatin1(dialogKey), shown,
                       !state_->buttons.empty());
}

// Builds the rows anew at each read, in button order, so row 2 describes the button at index 2 of
// buttons().
QVariantList SceneSelectedCardActions::actions() const {
  QVariantList rows;
  for (const auto& button : state_->buttons) rows.push_back(sceneActionButtonRow(button));
  return rows;
}

}  // namespace zelk::online::game_scene::views
