#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_prepared_hand.h"

namespace zelk::online::game_scene {

namespace detail {

enum class DeferredTriggeredEffectKind { endOfTurn, opponentAttack };

struct DeferredTriggeredEffect {
  std::string pendingEffectId{};
  std::string sourceInstanceId{};
  bool optional = false;
  bool scheduledEndOfTurn = false;

  friend bool operator==(const DeferredTriggeredEffect&, const DeferredTriggeredEffect&) = default;
};

// Own triggered effects waiting at the same time, offered as one group.
struct DeferredTriggeredEffectGroup {
  DeferredTriggeredEffectKind kind = DeferredTriggeredEffectKind::endOfTurn;
  std::vector<DeferredTriggeredEffect> effects{};

  [[nodiscard]] bool canDecline() const;
  [[nodiscard]] std::map<std::string, DeferredTriggeredEffect> effectsBySourceId() const;
  [[nodiscard]] std::vector<std::string> mandatorySourceIds() const;
  [[nodiscard]] std::vector<std::string> optionalSourceIds() const;
  [[nodiscard]] std::vector<std::string> nonLiftingMandatorySourceIds() const;

  friend bool operator==(const DeferredTriggeredEffectGroup&, const DeferredTriggeredEffectGroup&) = default;
};

}  // namespace detail

// The table's group buttons and the opening-hand hold of the keep and mulligan controls.
class GameSceneTriggeredEffects {
 public:
  static inline const std::string passKey = "__pass-triggered-effects";
  static inline const std::string blockKey = "__block-after-triggered-effects";
  static inline const std::string counterKey = "__counter-after-triggered-effects";
  static inline const std::string declineGroupKey = "__declineSimultaneousGroup";
  static inline const std::string effectOrderKey = "__effectOrder";

  GameSceneTriggeredEffects(ScenePreparedHandHost& host, GameScenePreparedHand& prepared)
      : host_(host), prepared_(prepared) {}

  [[nodiscard]] const std::optional<std::string>& openedTriggeredPendingEffectId() const { return opened_; }
  [[nodiscard]] bool blockAfterTriggeredEffectsRequested() const { return blockRequested_; }
  [[nodiscard]] bool blockerTargetChoiceActive() const { return blockerTargetChoiceActive_; }
  void setBlockerTargetChoiceActive(bool active) { blockerTargetChoiceActive_ = active; }
  // The screen went inactive: a block asked for over the group is not followed up.
  void dropBlockRequest() { blockRequested_ = false; }

  [[nodiscard]] std::optional<detail::DeferredTriggeredEffectGroup> groupFor(const SceneViewModel& model) const;
  [[nodiscard]] static SceneViewModel viewModelWithGroup(const SceneViewModel& model,
                                                         const std::optional<detail::DeferredTriggeredEffectGroup>& group);
  [[nodiscard]] static bool triggeredPendingEffectHasStarted(const engine::PendingEffect& effect);

  void openDeferredTriggeredEffect(const detail::DeferredTriggeredEffect& effect);
  // After every controller notification; whether a rebuild is due.
  bool syncOpenedTriggeredPendingEffect();
  bool followUpBlockRequest();
  void passDeferredTriggeredEffects();
  void blockAfterDeferredTriggeredEffects();
  void counterAfterDeferredTriggeredEffects();
  void passPendingSelection();
  // The table's dock routine: a group hint goes here, any other hint to the controller.
  bool handleGroupHint(const engine::GameActionHint& hint);

  // ---- the opening-hand deal, reported by the motion layer
  void setOpeningHandDealActive(bool active) { openingHandDealActive_ = active; }
  void setCompletedOpeningHandDealKey(std::optional<std::string> key) { completedOpeningHandDealKey_ = std::move(key); }
  [[nodiscard]] bool deferOpeningHandDecisionActions(const std::optional<std::string>& openingHandDealKey,
                                                     bool animationsDisabled, bool accessibleNavigation) const;

 private:
  void declineGroup(bool activate);

  ScenePreparedHandHost& host_;
  GameScenePreparedHand& prepared_;
  std::optional<std::string> opened_{};
  bool blockRequested_ = false;
  bool blockerTargetChoiceActive_ = false;
  bool openingHandDealActive_ = false;
  std::optional<std::string> completedOpeningHandDealKey_{};
};

}  // namespace zelk::online::game_scene
