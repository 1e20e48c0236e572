#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/scene_action_policy.h"
#include "game_scene/views/scene_table_targeting.h"

#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_definition.h"
#include "game_scene/views/scene_card_actions_model.h"

namespace zelk::online::game_scene::views {

// Where an ability's printed costs are read; the built-in registry unless a test gives its own.
using SceneCardDefinitionLookup = std::function<const engine::CardDefinition*(const std::string& cardId)>;
[[nodiscard]] SceneCardDefinitionLookup sceneBuiltInCardDefinitions();

// The action context the dock and the card-actions dialog are built from.
[[nodiscard]] SceneActionContext sceneActionContext(const GameSceneController& controller,
                                                    const SceneViewModel& dockViewModel,
                                                    const std::vector<std::string>& selectedIds,
                                                    std::int64_t selectionCount, std::int64_t preparedCounterTotal,
                                                    bool blockerTargetChoiceActive);
[[nodiscard]] SceneActionContext sceneActionContext(const SceneTableTargeting& targeting,
                                                    const SceneViewModel& dockViewModel);

// The own leader, Character or stage with that id, or null.
[[nodiscard]] const SceneBoardCard* sceneOwnBoardCard(const SceneViewModel& viewModel, const std::string& instanceId);

// The preview of the own hand card, prepared-hand card, leader, Character or stage with
// that id; empty when none is found or the card is hidden.
[[nodiscard]] QVariantMap sceneMobileCardPreviewData(const SceneTableTargeting& targeting,
                                                     const std::string& instanceId);

// The selection actions the policy offers for the selected or prepared card; empty for any other.
[[nodiscard]] std::vector<SceneActionButton> sceneMobileSelectionActions(const SceneTableTargeting& targeting,
                                                                         const std::string& instanceId);

// An own board card's ability whose only DON!! cost rests active cost-area DON!!: the
// action that pays it with the arranged DON!!; none when anything is missing or short.
[[nodiscard]] std::optional<engine::GameAction> sceneActivateAbilityWithAutoDonCost(
    const SceneTableTargeting& targeting, const engine::GameActionHint& hint,
    const SceneCardDefinitionLookup& definitions);

// The screen's handlers of the dock hints that only reorder the triggered effects.
struct SceneDeferredTriggerHandlers {
  std::function<void()> passDeferredTriggeredEffects{};
  std::function<void()> blockAfterDeferredTriggeredEffects{};
  std::function<void()> counterAfterDeferredTriggeredEffects{};
};

// Routes a dock button's hint: the deferred-trigger hints to the screen, an ability with
// an automatic DON!! cost through the controller's submit path, anything else through
// `submitHint` with the arranged DON!! order. The id of the action sent, or "".
std::string sceneSubmitHintWithSceneContext(GameSceneController& controller, const SceneTableTargeting& targeting,
                                     const engine::GameActionHint& hint, const SceneDeferredTriggerHandlers& handlers,
                                     const SceneCardDefinitionLookup& definitions);

// The rows QML draws for action buttons: id, kind, family, label, key.
[[nodiscard]] QVariantMap sceneActionButtonRow(const SceneActionButton& button);
[[nodiscard]] QString sceneActionButtonKey(const SceneActionButton& button);

}  // namespace zelk::online::game_scene::views
