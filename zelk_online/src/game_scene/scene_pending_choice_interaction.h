#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/game_action.h"
#include "models/pending_choice_views.h"

namespace zelk::online::game_scene {

// What a click on the table means now.
enum class SceneInputMode {
  normal,
  attackTarget,
  characterReplacement,
  pendingTarget,
  pendingDonCost,
  pendingDonAttach,
  pendingDeckOrder
};

// The outcome of one click on a pending choice: an answer or the message why not.
struct ScenePendingChoiceInteractionResult {
  std::optional<engine::GameAction> action{};
  std::optional<std::string> errorMessage{};
};

// The flags an answer may carry besides its picks.
struct ScenePendingAnswerOptions {
  std::optional<std::string> deckPlacement{};
  bool directHandTrash = false;
  bool directRevealedAddToHand = false;
  bool directRevealedTrash = false;
  bool finalizeHandTrash = false;
};

// How the controller submits a selection it was handed.
struct ScenePendingSubmitOptions {
  std::optional<std::string> deckPlacement{};
  // One hand card trashed at once, when the effect allows it.
  bool directHandTrash = false;
  // A hand trash of fewer cards than the minimum is refused unless this is false.
  bool finalizeHandTrash = true;
};

// The stateless reading of the open pending choice: its kind, whether picked ids are a
// valid, complete or extendable answer, and the answer itself.
struct ScenePendingChoiceInteraction {
  using Choice = engine::PendingEffectChoiceView;
  using Ids = std::vector<std::string>;

  [[nodiscard]] static bool isHandCostChoice(const Choice& choice);
  [[nodiscard]] static bool isHandTrashEffectChoice(const Choice& choice);
  [[nodiscard]] static bool isHandRevealEffectChoice(const Choice& choice);
  [[nodiscard]] static bool isHandPlacementEffectChoice(const Choice& choice);
  [[nodiscard]] static bool isStagedHandChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiHandChoice(const Choice& choice);
  [[nodiscard]] static bool isTrashCostChoice(const Choice& choice);
  [[nodiscard]] static bool isOwnCardRestCostChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiFieldChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiFieldOrDonChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiTrashChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiRevealedChoice(const Choice& choice);
  [[nodiscard]] static bool isExactRestDonCostChoice(const Choice& choice);
  [[nodiscard]] static bool isDirectZoneEffectChoice(const Choice& choice);
  [[nodiscard]] static bool isMultiSelectionChoice(const Choice& choice);
  [[nodiscard]] static bool isChooseCostChoice(const Choice& choice);
  [[nodiscard]] static bool isInstantRevealAckChoice(const Choice& choice);
  // The choice is held back until the card flights on the table have settled.
  [[nodiscard]] static bool waitsForMotion(const Choice& choice);
  [[nodiscard]] static bool isDonCountChoice(const Choice& choice);

  [[nodiscard]] static bool canAssignSelection(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool canFinalizeSelection(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool hasAddableSelection(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool shouldAutoValidateSelection(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool secondaryChoiceIsReady(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool canAssignPartialHandTrash(const Choice& choice, const Ids& ids);
  [[nodiscard]] static bool canAddSelection(const std::string& id, const Choice& choice, const Ids& ids,
                                            bool isLeader = false);
  [[nodiscard]] static bool isValidInstance(const Choice& choice, const std::string& id, bool isLeader = false);

  // The picked ids under the selection keys they answer, in assignment order; empty when
  // they cannot all be placed.
  [[nodiscard]] static engine::OrderedMap<std::string, std::string> assignSelectedTargets(const Choice& choice,
                                                                                         const Ids& ids);
  [[nodiscard]] static engine::GameAction resolveSelection(const Choice& choice, const std::string& playerId,
                                                           const Ids& ids, const ScenePendingAnswerOptions& options = {});
  [[nodiscard]] static ScenePendingChoiceInteractionResult chooseInstance(const Choice& choice,
                                                                          engine::PendingEffectChoiceZone clickedZone,
                                                                          const std::string& id, bool isLeader,
                                                                          const std::string& playerId);
  // The zone of the choice that a click in a table zone answers, or none.
  [[nodiscard]] static std::optional<engine::PendingEffectChoiceZone> expectedZoneForCardSelection(
      const Choice& choice, engine::PendingEffectChoiceZone clickedZone);
  [[nodiscard]] static std::optional<std::int64_t> chooseCostTargetValue(const engine::PendingEffectTargetView& target);
  [[nodiscard]] static std::vector<engine::PendingEffectTargetView> sortedChooseCostTargets(const Choice& choice);
};

// The small view of a choice the action dock uses.
struct PendingChoiceUiModel {
  engine::PendingEffectChoiceView choice;

  [[nodiscard]] static std::optional<PendingChoiceUiModel> from(const engine::PendingEffectChoiceView* choice);
  [[nodiscard]] std::vector<std::string> dockPlacementOptions() const;
  [[nodiscard]] SceneInputMode inputMode() const;
  [[nodiscard]] static SceneInputMode inputModeFor(bool boardCardSelected, bool characterReplacementPending,
                                                   const engine::PendingEffectChoiceView* choice);
};

namespace detail {

// The text shown when a click does not fit a choice of that zone.
[[nodiscard]] const std::string& invalidPendingChoiceMessage(engine::PendingEffectChoiceZone zone);

// Trimmed, white space runs as one blank, lower case.
[[nodiscard]] std::string normalizeChoiceLabel(const std::string& label);

}  // namespace detail

}  // namespace zelk::online::game_scene
