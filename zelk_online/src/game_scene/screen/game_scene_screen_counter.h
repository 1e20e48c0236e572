#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_prepared_hand.h"
#include "game_scene/screen/game_scene_screen_triggered.h"

namespace zelk::online::game_scene {

namespace detail {

// Picked revealed cards shown as picked until the engine's next step arrives.
struct RevealValidationHold {
  std::string pendingEffectId{};
  std::string choiceKey{};
  std::vector<std::string> instanceIds{};

  [[nodiscard]] bool matches(const engine::PendingEffectChoiceView& choice, const std::string& key) const;
  friend bool operator==(const RevealValidationHold&, const RevealValidationHold&) = default;
};

// A click on empty table space; times in microseconds.
struct SceneEmptyClickDetails {
  std::int64_t pointerId = 0;
  std::int64_t pressedAt = 0;
  std::int64_t releasedAt = 0;
  std::int64_t framePressedAt = 0;
  std::int64_t frameReleasedAt = 0;

  [[nodiscard]] std::int64_t elapsed() const { return releasedAt - pressedAt; }
  // The press came no later than the deadline.
  [[nodiscard]] bool accepts(std::int64_t deadline) const { return framePressedAt <= deadline; }
};

}  // namespace detail

// The reveal validation hold, the counter chain of quick clicks, and the attack and Blocker target choices.
class GameSceneCounterChain {
 public:
  static constexpr std::int64_t tapDurationMicros = 300'000;

  GameSceneCounterChain(ScenePreparedHandHost& host, GameScenePreparedHand& prepared,
                        GameSceneTriggeredEffects& triggered)
      : host_(host), prepared_(prepared), triggered_(triggered) {}

  // Runs the task after the next frame while the screen is shown.
  std::function<void(std::function<void()>)> afterNextFrame{};

  // ---- reveal validation hold
  [[nodiscard]] const std::optional<detail::RevealValidationHold>& revealValidationHold() const { return hold_; }
  void beginRevealValidationHold(const engine::GameAction& action, const SceneViewModel* model,
                                 bool screenShown = true);
  void beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView& choice, const std::string& id,
                                       const SceneViewModel& model);
  bool syncRevealValidationHold(const SceneViewModel* model);
  bool clearRevealValidationHold();

  // ---- counter chain pointer sequences
  [[nodiscard]] std::optional<std::int64_t> currentSequence() const { return currentSequence_; }
  std::int64_t beginPointerSequence(std::int64_t pointerId);
  void markPointerDownAsRealInteraction(std::int64_t pointerId, bool primaryButton);
  void finishPointerSequence(std::int64_t pointerId);
  [[nodiscard]] bool isRealInteraction(std::int64_t sequence) const { return realInteractions_.contains(sequence); }
  // The pointer's press under way (or released less than a frame ago) began on a card or a control.
  [[nodiscard]] bool pointerHasRealInteraction(std::int64_t pointerId) const;
  // Whether the click was used.
  bool consumePendingCounterEmptyLaneClick(const detail::SceneEmptyClickDetails& details);

  // ---- attack and Blocker targets
  [[nodiscard]] const std::optional<std::string>& attackTargetSourceInstanceId() const { return attackSource_; }
  void startAttackTargetChoice();
  void cancelAttackTargetChoice(bool screenShown = true);
  // Inside a rebuild the caller asks for, or while nothing is drawn.
  void setAttackTargetSourceInState(std::optional<std::string> id) { attackSource_ = std::move(id); }
  // The attack source follows the controller's selection.
  bool syncAttackTargetChoice();
  void startBlockerTargetChoice();
  void cancelBlockerTargetChoice(bool screenShown = true);

 private:
  [[nodiscard]] const SceneViewModel* model() const;
  [[nodiscard]] bool counterChainMayRun() const;

  ScenePreparedHandHost& host_;
  GameScenePreparedHand& prepared_;
  GameSceneTriggeredEffects& triggered_;
  std::optional<detail::RevealValidationHold> hold_{};
  std::int64_t lastSequence_ = 0;
  std::optional<std::int64_t> currentSequence_{};
  std::set<std::int64_t> activePointers_{};
  std::map<std::int64_t, std::int64_t> sequenceByPointer_{};
  std::set<std::int64_t> realInteractions_{};
  std::optional<std::string> attackSource_{};
};

}  // namespace zelk::online::game_scene
