#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_prepared_hand.h"

namespace zelk::online::game_scene {

namespace detail {

// The local arrangement of the looked-at packet on show: picks, display order and, while
// the player orders the cards that stay, their order.
struct LookedDeckPacketState {
  std::optional<std::string> effectId{};
  std::optional<std::string> choiceKey{};
  std::optional<std::string> sourceSignature{};
  std::optional<std::string> anchorId{};
  std::vector<std::string> selectedIds{};
  std::vector<std::string> localOrder{};
  std::optional<std::vector<std::string>> order{};

  friend bool operator==(const LookedDeckPacketState&, const LookedDeckPacketState&) = default;
};

}  // namespace detail

// What the packets need from the screen besides the prepared hand's host.
class SceneDeckPacketHost {
 public:
  virtual ~SceneDeckPacketHost() = default;
  // The hold that keeps picked revealed cards shown as picked until the engine's next step.
  virtual void beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView& /*choice*/,
                                               const std::string& /*id*/, const SceneViewModel& /*model*/) {}
  // A revealed card picked from its on-screen rect flies from there.
  virtual void recordRevealedDragReleaseOrigin(const std::string& /*id*/, const SceneRect& /*rect*/,
                                               const std::optional<SceneHandCard>& /*sourceCard*/,
                                               const std::vector<std::string>& /*sourceOrder*/) {}
};

// Looked-at deck and Life packets: picked, put in order and placed on top or bottom.
class GameSceneDeckPackets {
 public:
  GameSceneDeckPackets(ScenePreparedHandHost& host, SceneDeckPacketHost& packetHost, GameScenePreparedHand& prepared,
                       TidewakeCardsById cardsById = {})
      : host_(host), packetHost_(packetHost), prepared_(prepared), cardsById_(std::move(cardsById)) {}

  [[nodiscard]] const detail::LookedDeckPacketState& state() const { return state_; }
  [[nodiscard]] bool orderingActive() const { return state_.order.has_value(); }
  // The order while ordering, else the local order.
  [[nodiscard]] const std::vector<std::string>& displayOrder() const {
    return state_.order ? *state_.order : state_.localOrder;
  }

  [[nodiscard]] static std::string choiceKeyFor(const engine::PendingEffectChoiceView& choice);
  [[nodiscard]] static std::string sourceSignatureFor(const engine::PendingEffect& effect);
  [[nodiscard]] static std::vector<std::string> normalizedOrder(const engine::PendingEffect& effect,
                                                                const std::vector<std::string>& picked,
                                                                const std::vector<std::string>& base);
  [[nodiscard]] static bool isLifeMoveOneToTopDeckChoice(const SceneViewModel& model,
                                                         const engine::PendingEffectChoiceView& choice);

  // Whether a field changed; running it twice on one model changes nothing the second time.
  bool syncState(const SceneViewModel& model);

  void changeOrder(const std::vector<std::string>& newOrder);
  // Forgets the picks and the order being made; the packet itself stays on show.
  void clearLocalArrangement() {
    state_.anchorId.reset();
    state_.selectedIds.clear();
    state_.order.reset();
  }
  void beginOrderWithSelection(const std::string& id);
  void beginOrderWithSelectionFromRect(const std::string& id, const SceneRect& windowRect);
  void handleRevealedCardSecondaryTap(const std::string& id);
  // The dock's "Pass" of a revealed choice.
  void beginOrderWithoutSelection();
  void beginOrderWithCurrentSelection();
  // The dock's "Validate order" of a revealed choice.
  void handleSubmitRevealedOrder();
  void submitBottomPlacement();
  // The dock's "Top", "Bottom" and "Validate order" controls.
  void submitDeckPlacement(const std::optional<std::string>& placement);
  void submitLookedDeckPacket(const std::optional<std::string>& placement);

 private:
  [[nodiscard]] const SceneViewModel* model() const;
  [[nodiscard]] static const engine::PendingEffect* effectFor(const SceneViewModel& model,
                                                              const engine::PendingEffectChoiceView& choice);
  [[nodiscard]] static std::vector<std::string> revealedIds(const engine::PendingEffect& effect);
  [[nodiscard]] std::vector<std::string> localOrderOr(const engine::PendingEffect& effect) const;
  void reject();
  void hold(const engine::PendingEffectChoiceView& choice, const std::string& id);
  void storePicked(const engine::PendingEffectChoiceView& choice, std::optional<std::string> anchor,
                   std::vector<std::string> picked, std::vector<std::string> order);

  ScenePreparedHandHost& host_;
  SceneDeckPacketHost& packetHost_;
  GameScenePreparedHand& prepared_;
  TidewakeCardsById cardsById_;
  detail::LookedDeckPacketState state_{};
};

}  // namespace zelk::online::game_scene
