#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/views/scene_board_card_layer.h"
#include "game_scene/views/scene_cost_don_layer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/views/scene_board_hit_frame.h"

namespace zelk::online::game_scene::views {

// One player's half of the table as the table hands it over on every build.
// Inputs the table does not give a board stay empty.
struct ScenePlaymatBoardInput {
  std::string playmatId{};
  ScenePlayerView player{};
  // The other side, for the battle's power lookups.
  ScenePlayerView otherPlayer{};
  // Mirrors every place and names the side "opponent".
  bool isOpponent = false;
  // The board whose player is the view model's viewer (the own board, but
  // never the opponent's): it alone gets the cost-area selector and the
  // DON!! range selection.
  bool viewerBoard = true;
  bool showCostDonCount = false;
  std::optional<engine::CombatState> combat{};
  std::optional<std::string> activePlayerId{};
  // Table coordinates; its width sets the scale.
  SceneRect boardRect{};
  SceneSelectionState selection{};
  std::map<std::string, int> selectionOrdinals{};
  bool showCostAreaSelector = false;
  bool costAreaSelected = false;
  std::chrono::microseconds cardFlightDuration = std::chrono::milliseconds(230);
  std::set<std::string> trainingSelectedDonIds{};
  std::set<std::string> pendingSelectedDonIds{};
  std::set<std::string> targetableCardIds{};
  std::set<std::string> targetableDonIds{};
  std::set<std::string> donStateChoiceIds{};
  std::set<std::string> trainingCostDonIds{};
  std::set<std::string> trainingAttachedDonIds{};
  std::set<std::string> restDonThenPowerIds{};
  std::set<std::string> selectedCardIds{};
  std::set<std::string> nonLiftingMandatorySourceIds{};
  std::set<std::string> mandatorySourceIds{};
  // In training mode exactly the whole-deck id; else the deck-top ids of the pending choice.
  std::vector<std::string> targetableDeckIds{};
  // One value for the deck, the DON!! deck, Life and the board cards.
  bool trainingMode = false;
  bool deckSelectedForTraining = false;
  int topDeckPreviewCount = 0;
  int deckCountOffset = 0;
  bool donDeckTargetable = false;
  bool donDeckSelectedForTraining = false;
  bool trashTargetable = false;
  // One per Life index; "" where the index is no target.
  std::vector<std::string> lifeTargetIds{};
  bool trainingBoardDragEnabled = false;
  std::set<std::string> selectedLifeIds{};
  bool lifeChoicePending = false;
  std::vector<ScenePublicCardReveal> publicCardReveals{};
  std::vector<std::string> localDonOrder{};
  // The running drag while it carries cost-area DON!!.
  std::optional<game_scene::detail::SceneDragState> costDonDragState{};
  bool costDonDragDropAvailable = false;
  std::optional<std::string> hiddenBoardInstanceId{};
  std::set<std::string> hiddenCardIds{};
  std::set<std::string> hiddenDonIds{};
  std::set<std::string> hiddenLifeKeys{};
  std::set<std::string> hiddenSlotKeys{};
  std::vector<SceneDonPoseIntent> donPoseAnimationIntents{};
  std::vector<SceneCostDonMove> donMoves{};
  // Where the running cost-lane reflow draws each DON!! it moves this frame. Table coordinates.
  std::map<std::string, SceneRect> costLaneReflowRects{};
  std::map<std::string, SceneLaneMotionOrigin> laneMotionOrigins{};
  // Table coordinates.
  std::map<std::string, SceneRect> laneMotionCurrentRects{};
  std::optional<std::string> attackSourceInstanceId{};
  std::string hoveredId{};

  friend bool operator==(const ScenePlaymatBoardInput&, const ScenePlaymatBoardInput&) = default;

  [[nodiscard]] ScenePlaymatLayout layout() const { return ScenePlaymatLayout::resolve(boardRect.size()); }
  [[nodiscard]] double scale() const { return layout().scale(); }
  [[nodiscard]] std::string side() const { return isOpponent ? "opponent" : "self"; }
};

// The input with what only the own board, or only the viewer's board, is
// given emptied on the others: the opponent's board never offers deck-top or
// DON!! deck targets, drags or a DON!! range selection, whatever it is handed.
[[nodiscard]] ScenePlaymatBoardInput scenePlaymatGivenInput(ScenePlaymatBoardInput input);

// The whole-deck and Life-index ids of the training selection.
inline constexpr const char* sceneTrainingDeckId = "__training-deck";
inline constexpr const char* sceneTrainingLifePrefix = "__training-life:";

// ---- battle power

struct SceneCombatPowerDisplay {
  std::int64_t power = 0;
  // Only the defender loses, and ties go to the attacker.
  bool losing = false;

  friend bool operator==(const SceneCombatPowerDisplay&, const SceneCombatPowerDisplay&) = default;
};

// Signed power labels summed; a label that is no whole number adds nothing.
[[nodiscard]] std::int64_t scenePowerLabelTotal(const SceneBoardCard& card);
[[nodiscard]] const SceneBoardCard* sceneCombatCard(const ScenePlayerView& player, const std::string& instanceId,
                                                    bool isLeader);
// Attached DON!! count only on their owner's turn.
[[nodiscard]] std::optional<std::int64_t> sceneCombatPowerFor(const ScenePlaymatBoardInput& input,
                                                              const std::string& instanceId, bool isLeader,
                                                              const std::string& playerId);
[[nodiscard]] std::optional<SceneCombatPowerDisplay> sceneCombatPowerDisplay(const ScenePlaymatBoardInput& input);

// ---- cost-area DON!!

// The selection's, then the training tools', then the pending choice's.
[[nodiscard]] std::set<std::string> scenePlaymatSelectedDonIds(const ScenePlaymatBoardInput& input);
[[nodiscard]] std::string sceneCostDonCountLabel(const ScenePlaymatBoardInput& input);

// ---- piles

enum class SceneDeckPileVariant { topDeckPreview, back, publicReveal };

struct SceneDeckPile {
  SceneDeckPileVariant variant = SceneDeckPileVariant::back;
  // The count its badge shows and the cards the pile is drawn with.
  int count = 0;
  // Board coordinates.
  SceneRect rect{};
  std::optional<ScenePublicCardReveal> reveal{};
  bool selected = false;
  bool targetable = false;
  std::string targetableKey{};
  // What a tap sends; none for no tap.
  std::optional<std::string> tapTargetId{};
  std::string hoverKey{};
  std::string topKey{};
  std::string tileKey{};
  std::string selectedKey{};
};

[[nodiscard]] SceneDeckPile scenePlaymatDeckPile(const ScenePlaymatBoardInput& input);

struct SceneDonDeckPile {
  int count = 0;
  SceneRect rect{};
  bool selected = false;
  bool targetable = false;
  bool tap = false;
  bool secondaryTap = false;
  bool topHidden = false;
};

[[nodiscard]] SceneDonDeckPile scenePlaymatDonDeckPile(const ScenePlaymatBoardInput& input);
[[nodiscard]] SceneRect scenePlaymatTrashPileRect(const ScenePlaymatBoardInput& input);

// ---- Life

enum class SceneLifeTap { none, target, rejectChoice };

[[nodiscard]] SceneLifeTap sceneLifeTapForIndex(const ScenePlaymatBoardInput& input, int index);

enum class SceneLifeSlotKind { publicReveal, reserved, faceDown, known };

struct SceneLifeSlot {
  int index = 0;
  SceneLifeSlotKind kind = SceneLifeSlotKind::faceDown;
  // Board coordinates.
  SceneRect rect{};
  std::string key{};
  std::string hoverKey{};
  std::optional<SceneHandCard> card{};
  std::string targetId{};
  bool selected = false;
  std::optional<int> selectionOrdinal{};
  bool targetable = false;
  SceneLifeTap tap = SceneLifeTap::none;
  bool hidden = false;
};

// In paint order: the last index first, so the top Life card lies on top.
[[nodiscard]] std::vector<SceneLifeSlot> scenePlaymatLifeSlots(const ScenePlaymatBoardInput& input);

// ---- the layers below the piles

[[nodiscard]] SceneBoardCardLayerInput scenePlaymatBoardCardLayerInput(const ScenePlaymatBoardInput& input);
// The lane leaves the dragged DON!! out while the drag is away from it.
[[nodiscard]] SceneCostDonLayerInput scenePlaymatCostDonLayerInput(const ScenePlaymatBoardInput& input);
// The leader, then the Characters with a slot, then the stage.
[[nodiscard]] std::vector<SceneAttachedDonLaneInput> scenePlaymatAttachedDonLanes(const ScenePlaymatBoardInput& input);
[[nodiscard]] bool scenePlaymatShowsTargetableDonHitLayer(const ScenePlaymatBoardInput& input);

// The dragged DON!! drawn over the lane once the drag has left or reordered it and is back in it.
struct SceneBoardDraggedDonGroup {
  // Board coordinates.
  SceneRect rect{};
  std::vector<SceneDonView> dons{};
  std::set<std::string> selectedIds{};
  bool targetable = false;
  std::vector<std::pair<std::string, SceneOffset>> gatherOffsets{};
  // When the gathering began: the gathered DON!! ease into their places from then on.
  std::optional<std::chrono::microseconds> gatherStartedAt{};
};

[[nodiscard]] std::optional<SceneBoardDraggedDonGroup> scenePlaymatDraggedDonGroup(const ScenePlaymatBoardInput& input);

[[nodiscard]] inline SceneBoardHitFrame scenePlaymatHitFrame(const ScenePlaymatBoardInput& input) {
  return sceneBoardHitFrame(input.boardRect, input.player.lifeCount, input.isOpponent);
}

}  // namespace zelk::online::game_scene::views
