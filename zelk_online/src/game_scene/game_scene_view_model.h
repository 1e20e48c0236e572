#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/tidewake_card.h"
#include "game_scene/game_scene_session.h"
#include "immutable_list.h"
#include "match_snapshot.h"
#include "models/card_effect_label.h"
#include "models/game_action.h"
#include "models/game_action_hint.h"
#include "models/player_game_view.h"
#include "ordered_map.h"

namespace zelk::online::game_scene {

using engine::ImmutableList;
using engine::OrderedMap;
using cards::TidewakeCardPtr;
using cards::TidewakeCardsById;

struct ScenePlayerSecondHandReservations;
struct SceneBoardCard;
struct SceneSecondHandReservations;

// One own action submitted and not yet settled.
struct SceneOptimisticState {
  std::string actionId{};
  engine::GameAction action{};
  // The session snapshot's sequence when it was submitted; 0 without a snapshot.
  std::int64_t serverActionSequence = 0;

  friend bool operator==(const SceneOptimisticState&, const SceneOptimisticState&) = default;
};

// A card shown in a hand-like lane: hand, trash, revealed cards, second hands, visible Life.
struct SceneHandCard {
  static constexpr const char* unknownPublicId = "__UNKNOWN__";
  static constexpr const char* hiddenCardId = "unknown";

  bool hidden = false;
  std::string instanceId{};
  std::string cardId{};
  TidewakeCardPtr card{};
  std::optional<std::int64_t> effectiveCounter{};
  bool sourceLifeFaceUp = false;

  // A card the viewer may not know is hidden whatever the named values say.
  [[nodiscard]] static SceneHandCard fromGameCard(const engine::GameCard& card, const TidewakeCardsById& cardsById,
                                                  std::optional<std::int64_t> effectiveCounter = std::nullopt,
                                                  bool sourceLifeFaceUp = false);
  [[nodiscard]] std::string label() const;

  // ---- local projection of own actions
  // The card as it enters the board before the server confirms it.
  [[nodiscard]] SceneBoardCard asBoardCard() const;
  [[nodiscard]] SceneBoardCard asStageCard() const;

  friend bool operator==(const SceneHandCard&, const SceneHandCard&) = default;
};

// A leader, Character or stage on the table.
struct SceneBoardCard {
  struct Changes {
    std::optional<ImmutableList<std::string>> attachedDonIds{};
    std::optional<std::int64_t> basePower{};
    std::optional<ImmutableList<engine::CardEffectLabel>> effectLabels{};
    std::optional<bool> optimistic{};
    std::optional<bool> rested{};
  };

  std::string instanceId{};
  std::string cardId{};
  TidewakeCardPtr card{};
  bool rested = false;
  ImmutableList<std::string> attachedDonIds{};
  std::int64_t basePower = 0;
  ImmutableList<engine::CardEffectLabel> effectLabels{};
  bool isStage = false;
  // Changed locally by an own action the server has not confirmed yet.
  bool optimistic = false;

  [[nodiscard]] static SceneBoardCard fromBoardCard(const engine::BoardCard& card, const TidewakeCardsById& cardsById,
                                                    ImmutableList<engine::CardEffectLabel> labels);
  [[nodiscard]] static SceneBoardCard fromStageCard(const engine::StageCard& card, const TidewakeCardsById& cardsById,
                                                    ImmutableList<engine::CardEffectLabel> labels);

  [[nodiscard]] SceneBoardCard copyWith(const Changes& changes) const;
  [[nodiscard]] std::string label() const;
  [[nodiscard]] SceneHandCard asHandCard() const;

  // ---- local projection of own actions
  [[nodiscard]] SceneBoardCard withAttachedDon(const std::vector<std::string>& donIds) const;
  // A badge that looks like one already shown is not added twice; one with the same id is replaced.
  [[nodiscard]] SceneBoardCard withEffectLabel(const engine::CardEffectLabel& label) const;

  friend bool operator==(const SceneBoardCard&, const SceneBoardCard&) = default;
};

struct SceneDonView {
  std::string id{};
  bool rested = false;

  friend bool operator==(const SceneDonView&, const SceneDonView&) = default;
};

// A Life position. A reserved one shows nothing because its card is shown elsewhere; one
// not reserved shows its face when the card is known and a face-down card otherwise.
struct SceneLifeCard {
  bool reserved = false;
  std::optional<SceneHandCard> card{};

  [[nodiscard]] static const SceneLifeCard& faceDown();
  [[nodiscard]] static const SceneLifeCard& reservedEntry();

  friend bool operator==(const SceneLifeCard&, const SceneLifeCard&) = default;
};

// A card revealed to both players.
struct ScenePublicCardReveal {
  std::string id{};
  std::string ownerPlayerId{};
  engine::PublicCardRevealZone zone{};
  SceneHandCard card{};
  engine::PublicCardRevealMotionBehavior motionBehavior = engine::PublicCardRevealMotionBehavior::inPlace;
  std::optional<std::int64_t> index{};
  std::optional<std::string> pendingEffectId{};
  std::optional<std::int64_t> handIndex{};

  [[nodiscard]] static ScenePublicCardReveal fromView(const engine::PublicCardRevealView& view,
                                                      const TidewakeCardsById& cardsById);

  friend bool operator==(const ScenePublicCardReveal&, const ScenePublicCardReveal&) = default;
};

struct ScenePublicSecondHandSlot {
  std::int64_t index = 0;
  // The Life index the card came from for a Life second hand, else the slot index.
  std::int64_t sourceIndex = 0;
  std::optional<std::int64_t> sourceLifeIndex{};
  // None while the card is not revealed, or when an earlier slot already shows it.
  std::optional<SceneHandCard> card{};

  friend bool operator==(const ScenePublicSecondHandSlot&, const ScenePublicSecondHandSlot&) = default;
};

// Cards a pending effect sets aside and shows face up to both players.
struct ScenePublicSecondHand {
  std::string pendingEffectId{};
  std::string ownerPlayerId{};
  std::optional<std::string> sourceInstanceId{};
  ImmutableList<ScenePublicSecondHandSlot> slots{};
  engine::PublicSecondHandPurpose purpose = engine::PublicSecondHandPurpose::none;
  std::int64_t handReservedCount = 0;
  engine::RevealedCardsReservation reservation{};
  std::optional<std::int64_t> deckDisplayReservedCount{};
  engine::PublicTopDeckPreview topDeckPreview{};

  [[nodiscard]] static ScenePublicSecondHand fromView(const engine::PublicSecondHandView& view,
                                                      const TidewakeCardsById& cardsById);

  friend bool operator==(const ScenePublicSecondHand&, const ScenePublicSecondHand&) = default;
};

// One side of the table.
struct ScenePlayerView {
  struct Changes {
    std::optional<ImmutableList<SceneBoardCard>> characters{};
    bool clearStage = false;
    std::optional<ImmutableList<SceneDonView>> costArea{};
    std::optional<std::int64_t> deckCount{};
    std::optional<ImmutableList<SceneDonView>> donDeck{};
    std::optional<ImmutableList<SceneHandCard>> hand{};
    std::optional<std::int64_t> handCount{};
    std::optional<SceneBoardCard> leader{};
    std::optional<ImmutableList<SceneLifeCard>> life{};
    std::optional<SceneBoardCard> stage{};
    std::optional<ImmutableList<SceneHandCard>> trash{};
  };

  std::string playerId{};
  std::string displayName{};
  bool isSelf = false;
  // Already reduced by the cards held aside.
  std::int64_t deckCount = 0;
  std::int64_t handCount = 0;
  ImmutableList<SceneHandCard> trash{};
  std::int64_t donDeckCount = 0;
  ImmutableList<SceneDonView> donDeck{};
  ImmutableList<SceneDonView> costArea{};
  std::int64_t lifeCount = 0;
  bool hasPendingTriggerLifeSlot = false;
  std::optional<SceneHandCard> pendingTriggerLife{};
  ImmutableList<SceneLifeCard> life{};
  SceneBoardCard leader{};
  ImmutableList<SceneBoardCard> characters{};
  std::optional<SceneBoardCard> stage{};
  ImmutableList<SceneHandCard> hand{};

  [[nodiscard]] static ScenePlayerView fromSummary(
      const engine::PlayerSummaryView& summary, const TidewakeCardsById& cardsById,
      const OrderedMap<std::string, ImmutableList<engine::CardEffectLabel>>& labelsByInstanceId,
      const ScenePlayerSecondHandReservations& reservations, const std::vector<engine::GameCard>& handCards,
      const OrderedMap<std::string, std::int64_t>& handCounterByInstanceId = {});

  // The counts follow the lists they belong to; a clear flag wins over a value.
  [[nodiscard]] ScenePlayerView copyWith(const Changes& changes) const;
  [[nodiscard]] const SceneHandCard* handCard(const std::optional<std::string>& instanceId) const;
  [[nodiscard]] ScenePlayerView removeAttachedDon(const std::vector<std::string>& donIds) const;
  // A Life card waiting for its Trigger is shown on top of Life.
  [[nodiscard]] ScenePlayerView withPendingTriggerLife(const std::optional<SceneHandCard>& card) const;

  // ---- local projection of own actions; ids are compared as a set, absent ids are ignored
  [[nodiscard]] std::vector<std::string> fieldDonIds() const;
  [[nodiscard]] ScenePlayerView restDon(const std::vector<std::string>& ids) const;
  [[nodiscard]] ScenePlayerView setDonActive(const std::vector<std::string>& ids) const;
  [[nodiscard]] ScenePlayerView removeDon(const std::vector<std::string>& ids) const;
  // From the cost area and from the cards they are attached to, to the end of the DON!! deck.
  [[nodiscard]] ScenePlayerView returnSelectedDonToDeck(const std::vector<std::string>& ids) const;
  [[nodiscard]] ScenePlayerView addDonFromDeck(std::int64_t count, bool rested = false) const;
  [[nodiscard]] ScenePlayerView addTrashCard(const SceneHandCard& card) const;
  [[nodiscard]] ScenePlayerView removeHandCard(const std::string& instanceId) const;
  [[nodiscard]] ScenePlayerView replaceCharacter(const std::string& instanceId,
                                                 const std::function<SceneBoardCard(const SceneBoardCard&)>& edit) const;
  [[nodiscard]] ScenePlayerView removeCharacterForReplacement(const std::string& instanceId) const;
  [[nodiscard]] ScenePlayerView drawUnknownCards(std::int64_t count) const;
  [[nodiscard]] ScenePlayerView moveTopDeckToLifeUnknown(std::int64_t count) const;
  [[nodiscard]] ScenePlayerView trashTopDeckUnknown(std::int64_t count) const;
  [[nodiscard]] ScenePlayerView takeLifeToHandUnknown(std::int64_t count) const;

  friend bool operator==(const ScenePlayerView&, const ScenePlayerView&) = default;
};

// The action whose motions the screen should play for the snapshot being built.
struct SceneMotionAcknowledgement {
  std::optional<std::string> actionId{};
  std::optional<engine::GameActionType> actionType{};
  std::optional<std::string> playerId{};
  std::optional<engine::GameAction> action{};

  friend bool operator==(const SceneMotionAcknowledgement&, const SceneMotionAcknowledgement&) = default;
};

using PieceMotionIntentsByActionId = OrderedMap<std::string, ImmutableList<engine::PieceMotionIntent>>;

// The match screen's immutable picture of one snapshot, with the own queued actions shown
// ahead of the server.
struct SceneViewModel {
  static constexpr const char* serverKeyPrefix = "server:";
  static constexpr const char* optimisticKeyPrefix = "optimistic:";
  static constexpr const char* optimisticKeySeparator = ",";

  struct Changes {
    std::optional<std::string> activePlayerId{};
    bool clearCombat = false;
    std::optional<engine::CombatState> combat{};
    std::optional<ImmutableList<engine::GameActionHint>> legalActions{};
    std::optional<ScenePlayerView> opponent{};
    std::optional<PieceMotionIntentsByActionId> optimisticPieceMotionIntentsByActionId{};
    std::optional<ImmutableList<engine::PendingEffectChoiceView>> pendingEffectChoices{};
    std::optional<ImmutableList<engine::PendingEffect>> pendingEffects{};
    std::optional<engine::GamePhase> phase{};
    std::optional<ImmutableList<ScenePublicSecondHand>> publicSecondHands{};
    std::optional<ScenePlayerView> self{};
    std::optional<engine::GameStatus> status{};
    std::optional<std::int64_t> turnNumber{};
  };

  std::string roomId{};
  std::string matchId{};
  std::string viewerPlayerId{};
  engine::GameStatus status = engine::GameStatus::setup;
  std::optional<std::string> winnerPlayerId{};
  engine::GamePhase phase = engine::GamePhase::setup;
  std::int64_t turnNumber = 0;
  std::optional<std::string> activePlayerId{};
  std::int64_t serverActionSequence = 0;
  std::string snapshotKey{};
  std::optional<std::string> motionActionId{};
  std::optional<engine::GameActionType> motionActionType{};
  std::optional<std::string> motionActionPlayerId{};
  std::optional<engine::GameAction> motionAction{};
  ImmutableList<SceneOptimisticState> optimisticActions{};
  std::optional<std::string> acknowledgedActionId{};
  std::optional<engine::GameActionType> acknowledgedActionType{};
  std::optional<std::string> acknowledgedActionPlayerId{};
  std::optional<engine::GameAction> acknowledgedAction{};
  ImmutableList<engine::PieceMotionIntent> serverPieceMotionIntents{};
  PieceMotionIntentsByActionId optimisticPieceMotionIntentsByActionId{};
  std::optional<std::string> lastRejectedActionId{};
  ScenePlayerView self{};
  ScenePlayerView opponent{};
  ImmutableList<engine::GameActionHint> legalActions{};
  ImmutableList<engine::PendingEffect> pendingEffects{};
  ImmutableList<ScenePublicSecondHand> publicSecondHands{};
  ImmutableList<engine::LifeLookReturnMotionHint> lifeLookReturnMotionHints{};
  ImmutableList<ScenePublicCardReveal> publicCardReveals{};
  ImmutableList<engine::PendingEffectChoiceView> pendingEffectChoices{};
  engine::RuleLogLines eventLog{};
  ImmutableList<engine::GameLogEntry> gameLog{};
  std::optional<engine::PublicGameStateView> publicState{};
  std::optional<engine::CombatState> combat{};

  // Builds the scene of one snapshot; pure.
  [[nodiscard]] static SceneViewModel fromSnapshot(
      const TidewakeCardsById& cardsById, const std::vector<SceneOptimisticState>& optimisticActions,
      const SceneHandsByPlayerId& privateHandsByPlayerId, const std::optional<std::string>& lastRejectedActionId,
      const SceneMotionAcknowledgement& acknowledgement, const protocol::OnlineMatchSnapshot& snapshot,
      const ImmutableList<engine::LifeLookReturnMotionHint>& retainedLifeLookReturnHints);

  // Only clearCombat can empty a field.
  [[nodiscard]] SceneViewModel copyWith(const Changes& changes) const;
  [[nodiscard]] const engine::PendingEffectChoiceView* pendingEffectChoice() const;
  // The first pending effect of a Life card waiting for its Trigger decision.
  [[nodiscard]] const engine::PendingEffect* pendingTriggerLife() const;

  // The local projection of own actions when the snapshot carries no public state.
  [[nodiscard]] std::optional<std::string> localOptimisticFallbackBlockReason(const engine::GameAction& action) const;
  [[nodiscard]] bool canApplyLocalOptimisticFallback(const engine::GameAction& action) const {
    return !localOptimisticFallbackBlockReason(action).has_value();
  }
  [[nodiscard]] SceneViewModel projectOptimisticAction(const engine::GameAction& action) const;

  [[nodiscard]] SceneViewModel withPendingTriggerLife(const TidewakeCardsById& cardsById) const;

  friend bool operator==(const SceneViewModel&, const SceneViewModel&) = default;
};

namespace detail {

// The base power a "Base N" badge sets, from the first such badge that reads as a number.
[[nodiscard]] std::optional<std::int64_t> basePowerFromEffectLabels(const ImmutableList<engine::CardEffectLabel>& labels);

// The text without blanks at both ends, and the whole text read as an integer (a leading "+" allowed).
[[nodiscard]] std::string_view trimmed(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> wholeNumber(std::string_view text);

// The catalogue entry of a public id, or null.
[[nodiscard]] TidewakeCardPtr catalogueCard(const TidewakeCardsById& cardsById, const std::string& cardId);

// The choice that rests DON!! to give power per rested DON!!.
[[nodiscard]] bool isRestDonThenPowerChoice(const engine::PendingEffectChoiceView& choice);

}  // namespace detail

}  // namespace zelk::online::game_scene
