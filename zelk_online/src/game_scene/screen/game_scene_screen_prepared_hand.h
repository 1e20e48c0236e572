#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The view records have a member named like Qt's "slots" keyword macro.
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_session.h"
#include "game_scene/views/scene_revealed_strip.h"
#pragma pop_macro("slots")

namespace zelk::online::game_scene {

using PreparedHandSelectionMode = views::ScenePreparedHandSelectionMode;

namespace detail {

// The own hand cards lifted into the prepared strip; nothing of it has been sent yet.
struct PreparedHandSelection {
  std::optional<PreparedHandSelectionMode> mode{};
  std::optional<std::string> pendingEffectId{};
  std::vector<std::string> cardIds{};

  [[nodiscard]] static const PreparedHandSelection& empty();
  [[nodiscard]] static PreparedHandSelection counter(std::vector<std::string> ids);
  [[nodiscard]] static PreparedHandSelection pending(PreparedHandSelectionMode mode, std::string pendingEffectId,
                                                     std::vector<std::string> ids);
  [[nodiscard]] bool isEmpty() const { return cardIds.empty(); }
  [[nodiscard]] bool isNotEmpty() const { return !cardIds.empty(); }
  // An empty list never carries a mode.
  [[nodiscard]] PreparedHandSelection copyWith(std::vector<std::string> ids) const;

  friend bool operator==(const PreparedHandSelection&, const PreparedHandSelection&) = default;
};

// The lane a moved card left, as the motion layer names it.
enum class SceneMotionZone { hand, preparedHand };

// A quick click on empty space, just after a Counter card moved, goes to the card that took its place.
struct PendingCounterEmptyLaneClick {
  SceneMotionZone zone = SceneMotionZone::hand;
  std::string movedCardId{};
  std::string neighborCardId{};
  // Frame time in microseconds.
  std::int64_t deadline = 0;
  std::optional<std::int64_t> pointerSequence{};

  friend bool operator==(const PendingCounterEmptyLaneClick&, const PendingCounterEmptyLaneClick&) = default;
};

struct PreparedHandState {
  PreparedHandSelection selection{};
  std::set<std::string> hiddenSubmittedHandCardIds{};
  // Insertion order is kept so the oldest group can be dropped first.
  std::vector<std::pair<std::string, std::string>> counterGroupByActionId{};
  std::int64_t nextCounterGroup = 0;
  std::map<std::string, SceneRect> preparedHandMotionRects{};
  std::optional<PendingCounterEmptyLaneClick> pendingCounterEmptyLaneClick{};
  std::optional<std::string> lastCanonicalMulliganAckId{};
};

}  // namespace detail

// What the prepared hand needs from the match screen around it: its controller and
// session, one rebuild per change, and the motion bookkeeping of the lanes. Every hook
// but the first three may stay a no-op.
class ScenePreparedHandHost {
 public:
  virtual ~ScenePreparedHandHost() = default;
  [[nodiscard]] virtual GameSceneController* controller() const = 0;
  [[nodiscard]] virtual GameSceneSession* session() const = 0;
  // Runs the change and asks for one rebuild of the table.
  virtual void rebuild(const std::function<void()>& change) = 0;
  // Grows by one for every action the controller handed to the session.
  [[nodiscard]] virtual std::int64_t submittedActionCount() const = 0;

  [[nodiscard]] virtual std::vector<std::string> localHandOrder() const { return {}; }
  virtual void setLocalHandOrder(const std::vector<std::string>& /*order*/) {}
  [[nodiscard]] virtual std::vector<std::string> localCostDonOrder() const { return {}; }
  // Frame time in microseconds of the last frame.
  [[nodiscard]] virtual std::int64_t lastFrameTimestamp() const { return 0; }
  [[nodiscard]] virtual std::optional<std::int64_t> currentCounterChainSequence() const { return std::nullopt; }
  virtual void clearLikeEmptyClick() {}
  virtual void cancelAttackTargetChoice() {}
  [[nodiscard]] virtual std::optional<SceneRect> sceneLocalRectFromGlobal(const SceneRect& rect) const {
    return rect;
  }

  // ---- motion bookkeeping of the lanes
  virtual void forgetDragReleaseOrigin(const std::string& /*id*/) {}
  virtual void recordDragReleaseOrigin(const std::string& /*id*/, const std::optional<SceneRect>& /*rect*/,
                                       detail::SceneMotionZone /*zone*/) {}
  virtual void recordSecondHandEntranceOrigin(const std::string& /*id*/,
                                              const std::optional<SceneRect>& /*rect*/,
                                              detail::SceneMotionZone /*zone*/) {}
  [[nodiscard]] virtual std::optional<SceneRect> secondHandEntranceRect(const std::string& /*id*/) const {
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<SceneRect> laneMotionCurrentRect(const std::string& /*id*/) const {
    return std::nullopt;
  }
  virtual void recordLaneMotionOrigin(const std::string& /*id*/, const SceneRect& /*rect*/,
                                      detail::SceneMotionZone /*zone*/) {}
  virtual void recordLocalHandTrashMotionIntents(const std::vector<std::string>& /*ids*/) {}
  // The session refused the submission of these cards: nothing of them may fly.
  virtual void dropLocalHandTrashMotion(const std::vector<std::string>& /*ids*/) {}
  virtual void clearCardHoverPreviewForAction(const std::string& /*id*/, bool /*preservePreviewForMotionHandoff*/) {}
  // The server dealt a new hand order: the lane motions and drags of these cards are stale.
  virtual void resetHandMotionForCanonicalMulligan(const std::set<std::string>& /*touched*/) {}
};

// The prepared hand selection: Counter cards during the own counter step, or the hand
// cards that answer a pending hand choice, gathered in the strip and sent together.
class GameScenePreparedHand : public views::ScenePreparedHandOperations {
 public:
  static constexpr std::size_t maxCounterGroups = 96;
  static inline const std::string counterGroupPrefix = "prepared-counter-";

  explicit GameScenePreparedHand(ScenePreparedHandHost& host) : host_(host) {}

  [[nodiscard]] const detail::PreparedHandState& state() const { return state_; }
  [[nodiscard]] const detail::PreparedHandSelection& selection() const { return state_.selection; }

  [[nodiscard]] std::optional<PreparedHandSelectionMode> modeForPendingChoice(
      const engine::PendingEffectChoiceView* choice) const;
  [[nodiscard]] bool isRevealHandCostChoice(const engine::PendingEffectChoiceView& choice) const;

  // Runs inside every rebuild with a view model; asks for no rebuild of its own.
  void syncState(const SceneViewModel& model);

  // ---- what the table is handed
  [[nodiscard]] std::vector<SceneHandCard> preparedHandCards(const SceneViewModel& model) const;
  [[nodiscard]] std::int64_t preparedCounterTotal(const std::vector<SceneHandCard>& cards) const;
  [[nodiscard]] std::set<std::string> hiddenPrimaryHandCardIds() const;
  [[nodiscard]] std::vector<std::string> interactivePrimaryHandCardIds(const SceneViewModel& model) const;
  [[nodiscard]] std::vector<SceneHandCard> orderedInteractivePrimaryHandCards(const SceneViewModel& model) const;
  [[nodiscard]] std::map<std::string, std::string> counterGroupByActionId() const;
  void prunePreparedHandCurrentRects(const std::vector<SceneHandCard>& cards);

  // ---- operations
  void togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& sourceRect);
  void togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice, PreparedHandSelectionMode mode,
                                     const std::string& id, const std::optional<SceneRect>& sourceRect);
  void releasePreparedHandCardsToHand(const std::vector<std::string>& ids,
                                      const std::map<std::string, SceneRect>& sourceRects = {});
  void deselectPreparedHandCardsInPlace(const std::vector<std::string>& ids);
  void clearPreparedHandSelection();
  void submitPreparedHandSelection(const std::optional<std::string>& deckPlacement = std::nullopt);
  [[nodiscard]] bool canSubmitPreparedHandSelection(const std::vector<std::string>& ids,
                                                    PreparedHandSelectionMode mode) const;
  void submitPreparedHandPlacement(const std::string& placement);
  void hideSubmittedPreparedHandCards(const std::vector<std::string>& ids);
  // Once per acknowledged mulligan of the viewer the hand shows the server's order again.
  void resetHandOrderForCanonicalMulligan(const SceneViewModel& model);
  // A new match forgets the last mulligan seen.
  void forgetCanonicalMulligan() { state_.lastCanonicalMulliganAckId.reset(); }
  // The counter chain disarms or consumes the armed click.
  void setPendingCounterEmptyLaneClick(std::optional<detail::PendingCounterEmptyLaneClick> click) {
    state_.pendingCounterEmptyLaneClick = std::move(click);
  }
  [[nodiscard]] std::optional<SceneRect> preparedHandMotionRect(const std::string& id) const;

  // ---- the strip's operations (rects in window coordinates)
  void releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) override;
  void recordPreparedHandCardRects(const std::string& id, const SceneRect& current,
                                   const SceneRect& slot) override;
  void changePreparedHandOrder(const std::vector<std::string>& ids) override;
  void releasePreparedHandSelection() override;

 private:
  [[nodiscard]] const SceneViewModel* model() const;
  [[nodiscard]] std::vector<std::string> ownHandIds(const SceneViewModel& model) const;
  [[nodiscard]] std::optional<std::string> counterRightNeighborInPrimaryHand(const std::string& id) const;
  void armPendingCounterEmptyLaneClickInState(const std::string& moved, const std::optional<std::string>& neighbor,
                                              detail::SceneMotionZone zone);
  void releasePreparedHandCardsToHandInState(const std::vector<std::string>& cards);
  void rememberCounterGroup(const std::string& actionId, const std::string& group);

  ScenePreparedHandHost& host_;
  detail::PreparedHandState state_{};
};

}  // namespace zelk::online::game_scene
