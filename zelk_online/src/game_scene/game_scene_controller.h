/*
 * Declares the controller behind the match screen together with the value types the two exchange:
 * what was clicked, what is selected and how far a move of attached DON!! has come. Clicks and
 * drags come in as references or instance ids, and queries tell the screen what the current scene
 * allows. Actions go out through one private submit method that yields an action id, or an empty
 * string on failure. The scene is an immutable object that is replaced as a whole, while the
 * selection and the half-made choices live in members here and are checked or dropped when the
 * scene changes. Listeners are told after a change and read the new state through the accessors.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_session.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "scheduler.h"

namespace zelk::online::game_scene {

enum class SceneSelectableKind { card, don };

// Board and DON!! zones name their side, own or opponent. The life, trash, revealed and deck zones
// do not, so the zone alone does not tell whose card was clicked there.
enum class SceneSelectableZone {
  hand,
  ownBoard,
  opponentBoard,
  ownDon,
  opponentDon,
  life,
  trash,
  revealed,
  deckTop,
  deckSearch
};

// What the player clicked.
struct SceneSelectableRef {
  // A default reference means a hand card with an empty id, so code that builds one for another
  // zone has to set the zone as well as the id.
  SceneSelectableKind kind = SceneSelectableKind::card;
  SceneSelectableZone zone = SceneSelectableZone::hand;
  std::string instanceId{};
  // The controller's own references leave it empty.
  std::optional<std::string> playerId{};
  bool isLeader = false;

  // Compares all five fields. Two references to the same card are unequal if one carries a
  // playerId and the other leaves it out.
  friend bool operator==(const SceneSelectableRef&, const SceneSelectableRef&) = default;
};

// The player's selection; it never holds an opponent's card.
struct SceneSelectionState {
  // An unset optional means "keep", so it cannot also mean "remove"; that is what the clear flags
  // are for. For selectedDonIds an empty list removes the selection too, since it replaces the old
  // list.
  struct Changes {
    std::optional<std::string> selectedHandInstanceId{};
    std::optional<std::string> selectedOwnBoardInstanceId{};
    std::optional<bool> selectedOwnBoardIsLeader{};
    std::optional<std::vector<std::string>> selectedDonIds{};
    bool clearHand = false;
    bool clearOwnBoard = false;
    bool clearDon = false;
    bool clearOpponent = false;
  };

  // The hand card, the board card and the DON!! are independent fields. Setting one through
  // copyWith leaves the others selected, so a caller that wants them gone has to pass their clear
  // flags.
  std::optional<std::string> selectedHandInstanceId{};
  std::optional<std::string> selectedOwnBoardInstanceId{};
  // Has meaning only beside selectedOwnBoardInstanceId. It may keep an old value after the board
  // card has been cleared, so test the id first.
  bool selectedOwnBoardIsLeader = false;
  // Own cost-area DON!! in the order they were selected.
  std::vector<std::string> selectedDonIds{};

  // Returns one shared constant object that lives until the program ends; the controller copies it
  // into selection_ to reset the selection.
  [[nodiscard]] static const SceneSelectionState& empty();
  // The leader flag is left out on purpose of the count: by itself it selects nothing.
  [[nodiscard]] bool hasAnySelection() const {
    return selectedHandInstanceId || selectedOwnBoardInstanceId || !selectedDonIds.empty();
  }
  [[nodiscard]] SceneSelectionState copyWith(const Changes& changes) const;

  // The order of the DON!! counts: [d1, d2] and [d2, d1] are different selections, although they
  // hold the same DON!!.
  friend bool operator==(const SceneSelectionState&, const SceneSelectionState&) = default;
};

// The one object between the match screen and the session: it rebuilds the scene on every
// session change, holds the selection, and is the single path by which the screen's game
// actions reach the session.
class GameSceneController {
 public:
  // The action, the scene from before the submission and the new action id.
  using ActionSubmitted = std::function<void(const engine::GameAction&, const std::shared_ptr<const SceneViewModel>&,
                                             const std::string&)>;

  static constexpr std::size_t characterAreaSize = 5;

  // The session and the scheduler must outlive the controller.
  GameSceneController(TidewakeCardsById cardsById, GameSceneSession& session, Scheduler& scheduler,
                      ActionSubmitted onActionSubmitted = {});
  // Ends in dispose, so an owner may also call dispose earlier; the second run returns at once.
  ~GameSceneController();
  // The session's listener and the scheduled task hold the address of this object. A copy would
  // share neither callback, and dispose would act on a registration that belongs to the original.
  // Deleting the copy operations also leaves the class without move operations.
  GameSceneController(const GameSceneController&) = delete;
  GameSceneController& operator=(const GameSceneController&) = delete;

  // Keep the returned id: it is what removeListener takes. dispose drops the listeners that are
  // still registered.
  SceneListeners::Id addListener(SceneListeners::Listener listener) { return listeners_.add(std::move(listener)); }
  void removeListener(SceneListeners::Id id) { listeners_.remove(id); }

  // ---- state
  [[nodiscard]] const std::shared_ptr<const SceneViewModel>& viewModel() const { return viewModel_; }
  [[nodiscard]] const SceneSelectionState& selection() const { return selection_; }
  // Replaced when a submission fails and reset when the session accepts one, so an old message
  // does not outlive the next successful action. clearLocalError removes it without an action.
  [[nodiscard]] const std::optional<std::string>& errorText() const { return errorText_; }
  // Oldest first: new entries are appended and settling removes entries without reordering the
  // rest. The scene is built from the snapshot and this list together.
  [[nodiscard]] const std::vector<SceneOptimisticState>& optimisticActions() const { return optimisticActions_; }
  [[nodiscard]] const std::optional<std::string>& pendingConcedeActionId() const { return pendingConcedeActionId_; }
  // Returned by reference to the member, so the value can vanish on the next rebuild, submission
  // or clearSelection. Copy it before doing any of these if it is needed afterwards.
  [[nodiscard]] const std::optional<std::string>& pendingReplacementHandInstanceId() const {
    return pendingReplacementHandInstanceId_;
  }
  [[nodiscard]] const std::optional<std::string>& pendingMultiTargetEffectId() const {
    return pendingMultiTargetEffectId_;
  }
  [[nodiscard]] const std::vector<std::string>& pendingMultiTargetIds() const { return pendingMultiTargetIds_; }
  [[nodiscard]] const OrderedMap<std::string, std::vector<std::string>>& preferredDonOrdersByPlayerId() const {
    return preferredDonOrdersByPlayerId_;
  }
  [[nodiscard]] const ImmutableList<engine::LifeLookReturnMotionHint>& retainedLifeLookReturnHints() const {
    return retainedLifeLookReturnHints_;
  }
  // The session's player, else the snapshot's viewer, else "".
  [[nodiscard]] std::string actingPlayerId() const;

  // ---- conceding and lifecycle
  std::string concede();
  [[nodiscard]] bool canConcede() const;
  [[nodiscard]] bool requiresConcedeToExit() const;
  // Drops the half-made multi-target picks and a waiting character replacement along with the
  // selection. It leaves the error text alone and notifies even when nothing was selected.
  void clearSelection();
  // Does nothing without an error, so listeners are not woken for no change.
  void clearLocalError();
  // Afterwards session changes are ignored and no listener is called. The last scene stays
  // readable, since viewModel_ is not reset.
  void dispose();

  // ---- queries on the legal actions
  [[nodiscard]] bool canPlayHandCard(const std::string& handInstanceId) const;
  [[nodiscard]] bool canActivateCounterFromHand(const std::string& handInstanceId) const;
  [[nodiscard]] bool canSelectHandCard(const std::string& handInstanceId) const;
  [[nodiscard]] bool canSelectOwnBoardCard(const std::string& instanceId) const;
  [[nodiscard]] bool canGiveDonToBoardCard(const std::string& targetInstanceId, bool targetIsLeader) const;
  // Also asked after a rebuild: once the answer for the waiting hand card turns to no, the
  // replacement choice is forgotten.
  [[nodiscard]] bool handCardNeedsCharacterReplacement(const std::string& handInstanceId) const;
  [[nodiscard]] std::vector<std::string> characterReplacementTargetIds() const;
  [[nodiscard]] bool canPlayHandCardReplacing(const std::string& handInstanceId,
                                              const std::string& replacementInstanceId) const;
  [[nodiscard]] bool canAttackFromDrag(const std::string& attackerId, const std::string& targetId,
                                       bool targetIsLeader) const;
  [[nodiscard]] std::optional<engine::GameActionHint> activateBlockerHintForCard(const std::string& cardId) const;
  [[nodiscard]] std::optional<engine::GameActionHint> activateAbilityHintForCard(const std::string& cardId) const;
  [[nodiscard]] std::int64_t handCounterValue(const std::string& handInstanceId) const;
  [[nodiscard]] bool canPrepareCharacterCounter(const std::string& handInstanceId) const;
  [[nodiscard]] bool isCharacterCounterStep() const;

  // ---- selection and direct actions; each answers whether the input was used
  bool handlePrimarySelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferredDonOrderIds = {});
  bool handleSecondarySelection(const SceneSelectableRef& ref,
                                const std::vector<std::string>& preferredDonOrderIds = {});
  bool selectHandCard(const std::string& handInstanceId);
  bool selectTrashCard(const std::string& cardInstanceId);
  void playSelectedHandCard();
  bool playSelectedHandCardReplacing(const std::string& replacementInstanceId);
  bool playHandCardShortcut(const std::string& handInstanceId);
  bool playHandCardWithoutSelection(const std::string& handInstanceId);
  void rejectCharacterReplacementChoice();
  void counterWithSelectedHandCard();
  bool counterWithHandCardShortcut(const std::string& handInstanceId);
  // The ids of the counters submitted, in the order given.
  std::vector<std::string> counterWithHandCards(const std::vector<std::string>& handInstanceIds);
  bool attackTargetChoice(const std::string& attackerId, const std::string& targetId, bool targetIsLeader);
  // The action id, or "" when no action resulted.
  std::string submitHint(const engine::GameActionHint& hint, const std::vector<std::string>& preferredDonOrderIds = {});
  bool giveDonGroupFromDrag(const std::vector<std::string>& donIds, const std::vector<std::string>& preferredDonOrderIds,
                            const std::string& targetInstanceId, bool targetIsLeader);
  bool playHandCardFromDrag(const std::string& handInstanceId,
                            const std::optional<std::string>& replacementInstanceId = std::nullopt);

  // ---- DON!! ordering: ids are taken by lane position, all or nothing
  [[nodiscard]] std::vector<std::string> positionalActiveDonIdsForCount(
      std::int64_t count, const std::vector<std::string>& preferredDonOrderIds = {}) const;
  [[nodiscard]] std::vector<std::string> orderedExactActiveDonIds(const std::vector<std::string>& ids,
                                                                  const std::vector<std::string>& preferred) const;
  [[nodiscard]] std::vector<std::string> orderedCostDonIdsByRestState(const SceneViewModel& viewModel,
                                                                      const std::vector<std::string>& preferred,
                                                                      bool rested) const;
  [[nodiscard]] std::vector<std::string> maxPendingDonActiveIds(const engine::PendingEffectChoiceView& choice,
                                                                const std::vector<std::string>& preferred,
                                                                std::optional<std::int64_t> count = std::nullopt) const;
  [[nodiscard]] std::vector<std::string> orderedActiveDonIds(const std::vector<std::string>& ids) const;
  // The leftmost DON!! of the clicked area that answer a pending choice.
  [[nodiscard]] std::vector<std::string> leftmostPendingRestDonIds(
      const engine::PendingEffectChoiceView& choice, std::int64_t count, const std::vector<std::string>& preferred,
      const std::string& clickedId, const std::optional<std::vector<std::string>>& eligibleDonIds = std::nullopt,
      const std::vector<std::string>& excludedDonIds = {}) const;
  void selectDonRange(const std::vector<std::string>& ids);
  [[nodiscard]] std::string pendingDonIdForVisibleId(const engine::PendingEffectChoiceView& choice,
                                                     const std::string& visibleId) const;

 private:
  // Registered with the session in the constructor. Settles, rebuilds and notifies in that order,
  // so listeners do not see a scene with answered actions folded in.
  void handleClientChanged();
  // Has to run before rebuild. An action that the snapshot already contains would otherwise be
  // folded in a second time from optimisticActions_.
  void consumeClientActionSettlement();
  // Finds the action that led to the given snapshot so the scene can show its motion. An empty
  // result means that no acknowledgement matched.
  [[nodiscard]] SceneMotionAcknowledgement motionActionForSnapshot(const protocol::OnlineMatchSnapshot& snapshot) const;
  // Does not notify. Callers do so themselves once their other state is settled, which spares
  // listeners a half-updated view; the constructor has no listeners yet and leaves it out.
  void rebuild();
  // An empty list is ignored instead of stored. That is what lets earlier hints survive until the
  // scheduled callback clears them.
  void retainLifeLookReturnMotionHintsForFrame(const ImmutableList<engine::LifeLookReturnMotionHint>& hints);
  void syncCharacterReplacementSelection();
  // Turns an exception from the session into error text and an empty id, so callers test the
  // returned id instead of catching. Both outcomes rebuild the scene and notify, and a caller
  // needs no notify of its own after it.
  std::string submitAction(const engine::GameAction& action);
  void notify() { listeners_.notify(); }
  // Only stores the text. The caller has to notify afterwards, as concede does, or the screen will
  // not learn of the message.
  void setError(std::string text);

  [[nodiscard]] engine::GameAction baseAction(engine::GameActionType type) const;
  [[nodiscard]] std::optional<engine::GameActionHint> legalHint(
      engine::GameActionType type, const std::optional<std::string>& cardInstanceId = std::nullopt,
      const std::optional<std::string>& targetInstanceId = std::nullopt,
      std::optional<bool> targetIsLeader = std::nullopt) const;
  [[nodiscard]] std::optional<engine::GameActionHint> matchingAttackHint(const std::string& attackerId,
                                                                         const std::string& targetId,
                                                                         bool targetIsLeader) const;
  [[nodiscard]] bool isOwnCharacter(const std::string& instanceId) const;
  [[nodiscard]] std::vector<std::string> selectedPositionalDonIds(const std::vector<std::string>& preferred = {}) const;
  [[nodiscard]] std::optional<engine::GameAction> actionFromHint(const engine::GameActionHint& hint,
                                                                 const std::vector<std::string>& preferred);
  bool submitGiveDon(const std::vector<std::string>& donIds, const std::vector<std::string>& preferred,
                     const std::string& targetInstanceId, bool targetIsLeader);
  bool playHandCard(const std::string& handInstanceId, const std::vector<std::string>& donIds,
                    const std::optional<std::string>& replacementInstanceId);
  bool handleCardPrimarySelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferred);
  void rememberPreferredDonOrder(const SceneSelectableRef& ref, const std::vector<std::string>& preferred);
  [[nodiscard]] const std::vector<std::string>* rememberedDonOrder(const std::string& playerId) const;

  // Pending effect choices: the hooks where a click meets the open choice.
  [[nodiscard]] bool selectDirectEffectModeForCard(const SceneSelectableRef& ref);
  bool choosePendingInstance(const SceneSelectableRef& ref, engine::PendingEffectChoiceZone expectedZone);
  bool handlePendingHandCardSecondaryTap(const std::string& handInstanceId);
  bool handleRevealedCardSecondaryTap(const SceneSelectableRef& ref);
  // Sets the error text when no answer results.
  [[nodiscard]] std::optional<engine::GameAction> resolvePendingEffectFromHint(const engine::GameActionHint& hint,
                                                                              const std::vector<std::string>& preferred);
  // Runs in rebuild after viewModel_ has been replaced. It is not reached when there is no
  // snapshot: rebuild then clears the pending picks directly.
  void syncPendingMultiTargetSelection();
  // DON!! in pending choices.
  bool handleDonSelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferred, bool secondary);
  [[nodiscard]] bool moveAttachedDonAwaitsDon() const;
  bool resolveRestDonThenPowerTarget(const SceneSelectableRef& ref);
  // Like the multi-target sync, called only after a scene has been built; without a snapshot
  // rebuild resets the state itself.
  void syncMoveAttachedDonSelection();

  // Kept for the controller's whole life, because every scene built from a snapshot needs the card
  // data again.
  TidewakeCardsById cardsById_{};
  // Borrowed, not owned. The destructor still uses it to remove the listener, which is why the
  // session has to live longer than this object.
  GameSceneSession& session_;
  Scheduler& scheduler_;
  // May be empty and is tested before the call. It receives the scene from before the submission,
  // because by the time listeners are notified that scene has been replaced.
  ActionSubmitted onActionSubmitted_{};
  SceneListeners listeners_{};
  // Set from construction until dispose, which resets it after removing the listener.
  std::optional<SceneListeners::Id> sessionListener_{};

  // Reset after a successful submission and by clearSelection. A plain session change does not
  // reset it, so a selection outlasts the opponent's actions.
  SceneSelectionState selection_{};
  // Actions sent but not yet settled. An entry carries the action id, by which an acknowledgement
  // finds it, and the snapshot's sequence at the time of sending, by which a leftover is
  // recognised as outdated.
  std::vector<SceneOptimisticState> optimisticActions_{};
  // Null while the session has no snapshot. A rebuild puts a new object here and does not alter
  // the old one, so a view that still holds the former pointer goes on reading a consistent scene.
  std::shared_ptr<const SceneViewModel> viewModel_{};
  // Belongs together with pendingMultiTargetIds_: it names the effect the picks were made for.
  // Reset both or neither, as submitAction, clearSelection and rebuild do, or picks could be read
  // as an answer to another effect.
  std::optional<std::string> pendingMultiTargetEffectId_{};
  std::vector<std::string> pendingMultiTargetIds_{};
  // Lane orders by player id. Emptied when the match id changes, when the snapshot goes away and
  // on dispose, since the DON!! ids of one match mean nothing in the next.
  OrderedMap<std::string, std::vector<std::string>> preferredDonOrdersByPlayerId_{};
  // The match of the last scene built. Unset after the snapshot is lost, so the next scene counts
  // as a new match even if its id is the same.
  std::optional<std::string> lastMatchId_{};
  // The hand card that waits for the player to name the character it replaces. It is valid only
  // while selection_ names the same hand card; the check after a rebuild resets it otherwise.
  std::optional<std::string> pendingReplacementHandInstanceId_{};
  std::optional<std::string> errorText_{};
  // Set when a concede has been sent and reset once the session reports that id as accepted or
  // rejected. Until then canConcede says no, which prevents a second concede.
  std::optional<std::string> pendingConcedeActionId_{};
  // True only around the session call and the bookkeeping that follows it in submitAction. Both
  // the success and the failure path lower it before they rebuild.
  bool submitting_ = false;
  // Remembers that the session changed during a submission. One flag is enough for several
  // changes, because settling and rebuilding read the session's current state and not the single
  // events.
  bool sessionChangedWhileSubmitting_ = false;
  // The last hints that were not empty, kept past the snapshot that brought them until a scheduled
  // callback clears them.
  ImmutableList<engine::LifeLookReturnMotionHint> retainedLifeLookReturnHints_{};
  // Counts the retentions started. A callback clears the hints only if its own number is still the
  // current one.
  std::int64_t lifeLookRetentionGeneration_ = 0;
  // Held so that dispose can cancel it: the callback captures this and must not run after the
  // controller is gone.
  ScheduledTask lifeLookRetentionTask_{};
  // Raised first in dispose, so a repeated call returns early and a late session change is
  // ignored.
  bool disposed_ = false;

  // ==== pending effect choices: picks, answers, the Pass button, effect modes chosen by
  // a click, and the revealed-card, deck and Life viewers
 public:
  // The picks of an open multi choice, in click order; empty otherwise.
  [[nodiscard]] std::vector<std::string> pendingChoiceSelectionIds() const;
  [[nodiscard]] std::int64_t pendingChoiceSelectionCount() const;
  // The picks while a multi-field or field-or-DON!! choice is open.
  [[nodiscard]] std::vector<std::string> pendingFieldSelectionIds() const;
  // The player has started an answer to the open choice.
  [[nodiscard]] bool hasPendingEffectLocalSelection() const;
  void resolvePendingSelection(const std::vector<std::string>& preferredDonOrderIds = {});
  void resolvePendingSelectionWithIds(const std::vector<std::string>& ids,
                                      const std::vector<std::string>& preferredDonOrderIds = {},
                                      const ScenePendingSubmitOptions& options = {});
  // One hand card may be trashed at once: no later step counts the cards trashed.
  [[nodiscard]] bool directHandTrashAllowed(const engine::PendingEffectChoiceView& choice) const;
  void resolvePendingEffectMode(const std::string& modeId);
  void passPendingSelection();

  // Effect modes whose only pick lies on the table.
  [[nodiscard]] std::vector<std::string> directEffectModeTargetModeIds() const;
  [[nodiscard]] std::vector<std::string> directEffectModeHandTargetIds() const;
  [[nodiscard]] std::vector<std::string> directEffectModeFieldTargetIds() const;
  [[nodiscard]] std::vector<std::string> directEffectModeDonActiveTargetIds() const;
  bool resolveDirectEffectModeTarget(const std::string& instanceId, const std::vector<std::string>& preferredDonOrderIds,
                                     engine::PendingEffectChoiceZone clickedZone, bool isLeader = false);
  // A click on a card while a DON!! attach choice is open; false when none is open.
  bool resolvePendingDonAttachTarget(const std::vector<std::string>& preferredDonOrderIds,
                                     const std::string& instanceId, bool isLeader);

  bool selectRevealedCard(const std::string& cardId);
  bool addRevealedCardToHandShortcut(const std::string& cardId);
  bool trashRevealedCardShortcut(const std::string& cardId);
  [[nodiscard]] bool revealedChoiceUsesDirectAddToHand(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] bool revealedChoiceUsesDirectTrash(const engine::PendingEffectChoiceView& choice) const;
  bool submitProgressiveRevealedSelection(const std::string& cardId);
  void resolveRevealedChoice(const std::vector<std::string>& bottomOrder, const std::optional<std::string>& selectedId,
                             const std::vector<std::string>& selectedIds, const std::string& placement = "bottom");
  void passRevealedChoice();
  void rejectPendingRevealedChoice();
  void resolveDeckOrderChoice(const std::vector<std::string>& orderedIds, const std::optional<std::string>& lifeCardId,
                              const std::optional<std::string>& placement = std::nullopt);
  void selectLifeToTopDeckForDeckOrder(const std::string& lifeCardId);
  bool selectDeckSearchCard(const std::string& cardId);
  void rejectDeckSearchChoice();
  bool selectDeckTopCard(const std::string& cardId);
  void playPendingDeckTopCard();
  void resolvePendingDeckLook(const std::optional<std::string>& optionId = std::nullopt);
  void resolvePendingDeckDraw(const std::optional<std::string>& optionId = std::nullopt);
  bool selectLifeCard(const std::string& cardId);
  void playPendingLifeCard();
  void rejectPendingLifeChoice();

 private:
  // Pairs a mode with the question that would follow it. This lets a click on a card answer both
  // at once: the mode is chosen by the card that only its choice accepts or offers.
  struct DirectEffectModeTarget {
    std::string modeId;
    // What the engine asks once that mode is chosen.
    engine::PendingEffectChoiceView choice;
  };

  // A borrowed pointer. Do not keep it, or the one from pendingEffectForChoice, across a
  // submission: that replaces viewModel_ and may free the old scene.
  [[nodiscard]] const engine::PendingEffectChoiceView* currentPendingChoice() const;
  [[nodiscard]] const engine::PendingEffect* pendingEffectForChoice(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::optional<std::string> boardTargetOwnerPlayerId(const SceneViewModel& viewModel,
                                                                    const std::string& instanceId) const;
  void clearPendingSelectionList();
  void rejectWith(const std::string& message);
  [[nodiscard]] engine::GameAction pendingAnswer(OrderedMap<std::string, std::string> selectedTargets = {},
                                                 std::vector<std::string> selectedDonIds = {}) const;
  bool choosePendingChoiceInstance(engine::PendingEffectChoiceZone zone, const std::string& instanceId, bool isLeader);
  void togglePendingMultiTarget(const engine::PendingEffectChoiceView& choice, const std::string& instanceId,
                                bool isLeader);
  // This and the other const methods that return a GameAction build an answer without sending it.
  // submitAction is not const and so cannot be called from them; the caller sends the result.
  [[nodiscard]] engine::GameAction resolvePendingSelectionAction(const engine::PendingEffectChoiceView& choice,
                                                                 const std::vector<std::string>& ids,
                                                                 const std::vector<std::string>& preferred,
                                                                 const ScenePendingSubmitOptions& options) const;
  [[nodiscard]] engine::GameAction resolveOwnCardCostSelectionAction(const engine::PendingEffectChoiceView& choice,
                                                                     const std::vector<std::string>& ids,
                                                                     const std::vector<std::string>& preferred) const;
  [[nodiscard]] engine::GameAction donAndCardAnswer(const engine::PendingEffectChoiceView& choice,
                                                   const std::vector<std::string>& ids,
                                                   const std::vector<std::string>& preferred,
                                                   const std::vector<std::string>& choiceDon) const;
  [[nodiscard]] bool pendingChoiceDeclinesWholePending(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] engine::GameAction resolvePendingWithoutSelectionAction(
      const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] bool revealedChoiceUsesDirectDestination(const engine::PendingEffectChoiceView& choice,
                                                         engine::EffectCardDestination destination) const;
  bool revealedCardShortcut(const std::string& cardId, bool trash);
  bool selectViewerCard(SceneSelectableZone zone, const std::string& cardId, const std::string& rejection);
  void resolvePendingCountChoice(engine::PendingEffectChoiceZone zone, const std::optional<std::string>& optionId);
  [[nodiscard]] const std::vector<DirectEffectModeTarget>& directEffectModeTargets() const;
  [[nodiscard]] std::vector<std::string> directEffectModeTargetIdsForVisualZone(
      engine::PendingEffectChoiceZone visualZone) const;
  [[nodiscard]] std::optional<engine::GameAction> directEffectModeTargetAction(
      const engine::PendingEffectChoiceView& projected, const std::string& instanceId, bool isLeader,
      const std::vector<std::string>& preferred, engine::PendingEffectChoiceZone clickedZone) const;

  // DON!! that answers carry besides their picks.
  [[nodiscard]] std::int64_t requiredUnpaidRestDonCost(const engine::PendingEffect* pendingEffect) const;
  // Takes the action by value and returns it, so it can be wrapped around an answer already built.
  // The caller must use the returned action, as the argument it passed is not changed.
  [[nodiscard]] engine::GameAction withSelectedCostDonIfNeeded(const engine::PendingEffectChoiceView& choice,
                                                               engine::GameAction action) const;
  [[nodiscard]] std::vector<std::string> ownCardCostChoiceDonIds(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::vector<std::string> fieldOrDonChoiceDonIds(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] engine::GameAction resolveFieldOrDonSelectionAction(const engine::PendingEffectChoiceView& choice,
                                                                    const std::vector<std::string>& ids,
                                                                    const std::vector<std::string>& preferred) const;

  // ---- pending DON!! choices: the click names the choice, the owner, the area and the
  // count; the DON!! sent are the leftmost eligible ones in the lane order
 public:
  // The order is fixed by the task: the DON!! to move have to be known before a click on a card
  // can be read as their target.
  enum class MoveAttachedDonStage { selectDon, selectTarget };
  // A move of attached DON!!: first the DON!!, then the card that receives them.
  struct MoveAttachedDonUiState {
    // Ties the picks to one effect, so that they can be told apart from those for a later choice.
    std::string pendingEffectId;
    // A new state starts by picking DON!!, with nothing picked yet.
    MoveAttachedDonStage stage = MoveAttachedDonStage::selectDon;
    std::vector<std::string> selectedDonIds{};

    [[nodiscard]] MoveAttachedDonUiState copyWith(
        MoveAttachedDonStage nextStage, std::optional<std::vector<std::string>> donIds = std::nullopt) const;
    // Covers the effect, the stage and the picks, including the order in which the DON!! stand in
    // the list.
    friend bool operator==(const MoveAttachedDonUiState&, const MoveAttachedDonUiState&) = default;
  };

  void resolvePendingDonActive(const std::vector<std::string>& donIds,
                               const std::vector<std::string>& preferredDonOrderIds = {});
  void payPendingDonMinus(const std::string& donId, const std::vector<std::string>& preferredDonOrderIds = {});
  // Ends a variable DON!! minus cost with what has been returned so far.
  void finishVariableDonMinusCost();
  [[nodiscard]] bool isPendingRestDonEffectChoice(const engine::PendingEffectChoiceView& choice) const;
  void choosePendingFieldOrDonDon(const std::string& id, const std::vector<std::string>& preferredDonOrderIds = {});
  // While engaged the choice cannot be passed.
  [[nodiscard]] bool pendingRestDonThenPowerEngaged() const;
  void resolvePendingOwnCardDonCost(const std::string& id, const std::vector<std::string>& preferredDonOrderIds = {});
  void resolvePendingDonDeck(bool maximum = false);
  void rejectPendingDonActiveChoice();
  void rejectPendingDonMinusChoice();
  void rejectPendingDonDeckChoice();
  [[nodiscard]] bool canSelectDon(const std::string& donId) const;
  void toggleDonInMultiSelection(const std::string& donId);
  [[nodiscard]] std::vector<std::string> pendingDonActiveSelectionIds() const;
  [[nodiscard]] std::vector<std::string> pendingStagedDonMinusSelectionIds() const;
  [[nodiscard]] std::vector<std::string> pendingFieldOrDonSelectedDonIds() const;
  [[nodiscard]] std::vector<std::string> pendingOwnCardCostSelectedDonIds() const;

  // ---- DON!! attach choices
  void togglePendingDonAttachDon(const std::string& donId);
  // With no DON!! and no target it passes the choice.
  void resolvePendingDonAttach(const std::vector<std::string>& donIds,
                               const std::vector<std::string>& preferredDonOrderIds,
                               const std::optional<std::string>& targetInstanceId = std::nullopt);
  void confirmPendingMoveAttachedDonSelection();
  void rejectPendingDonAttachChoice();
  // Empty while no move of attached DON!! is under way, which differs from a move in its first
  // stage with nothing picked.
  [[nodiscard]] const std::optional<MoveAttachedDonUiState>& moveAttachedDonState() const {
    return moveAttachedDonState_;
  }
  [[nodiscard]] std::vector<std::string> pendingMoveAttachedDonSelectionIds() const;
  [[nodiscard]] std::vector<std::string> pendingMoveAttachedDonSelectionList() const;
  [[nodiscard]] bool pendingMoveAttachedDonSelectingTarget() const;
  [[nodiscard]] bool pendingMoveAttachedDonSelectingDon() const;
  [[nodiscard]] std::vector<std::string> pendingDonAttachSelectionIds() const;
  [[nodiscard]] std::vector<std::string> pendingDonAttachSelectionList() const;
  [[nodiscard]] bool isMoveAttachedDonChoice(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] bool isExplicitDonAttachChoice(const engine::PendingEffectChoiceView& choice) const;

 private:
  bool handlePrimaryDonSelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferred);
  bool handleSecondaryDonSelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferred);
  void togglePendingDonCount(const engine::PendingEffectChoiceView& choice, const std::string& donId,
                             const std::vector<std::string>& preferred, bool restDonEffect);
  void commitPendingRestDonThenPowerDon(const engine::PendingEffectChoiceView& choice, const std::string& donId,
                                        const std::vector<std::string>& preferred);
  void submitSingleLeftmostDon(const engine::PendingEffectChoiceView& choice, const std::string& donId,
                               const std::vector<std::string>& preferred);
  [[nodiscard]] bool isActiveCostDon(const std::string& donId) const;
  // Removes the effect id, the stage and the picks in one go, so no picks are left behind without
  // their effect. It does not notify.
  void clearMoveAttachedDonState() { moveAttachedDonState_.reset(); }
  [[nodiscard]] bool moveAttachedDonAtFirstStageWithNothingPicked() const;
  [[nodiscard]] const engine::EffectDefinition* donAttachEffectForChoice(
      const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] bool isSimpleCostAreaDonAttachChoice(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::int64_t pendingDonAttachSelectionLimit(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::int64_t moveAttachedDonSelectionLimit(const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::vector<std::string> pendingDonAttachEligibleDonIds(
      const engine::PendingEffectChoiceView& choice) const;
  [[nodiscard]] std::vector<std::string> pendingDonAttachTargetSelectionIds(
      const engine::PendingEffectChoiceView& choice, const std::string& targetId) const;
  [[nodiscard]] std::vector<std::string> autoDonAttachSelectionForTarget(const engine::PendingEffectChoiceView& choice,
                                                                         const std::string& targetId) const;

  // Reset when the snapshot is lost and otherwise checked after each rebuild through
  // syncMoveAttachedDonSelection.
  std::optional<MoveAttachedDonUiState> moveAttachedDonState_{};
  // The effect modes are projected through the engine once per shown scene and player.
  mutable std::shared_ptr<const SceneViewModel> directEffectModeScene_{};
  // Second half of the cache key, beside the scene pointer: the same scene can give other targets
  // for another player. Holding the scene as a shared pointer keeps its address from being reused,
  // so a new scene cannot be mistaken for the cached one.
  mutable std::string directEffectModePlayerId_{};
  // Mutable, like the two key members, because the const queries on effect modes fill the cache on
  // demand. All three have to be updated together, or a list would be handed out for the wrong
  // scene or player.
  mutable std::vector<DirectEffectModeTarget> directEffectModeTargets_{};

  // ---- the table's views: an action they built goes through the one submit path
 public:
  // Const only towards the controller: the session comes back modifiable. A change made through it
  // returns by way of the session's listener, but an action submitted on it directly gets no
  // optimistic entry and does not reset the selection.
  [[nodiscard]] GameSceneSession& session() const { return session_; }
  // The action id, or "" when the session refused it (the error text says why).
  std::string submitTableAction(const engine::GameAction& action) { return submitAction(action); }

  // ---- simultaneous triggered effects declined as one group
 public:
  // One decline for every effect of the current simultaneous group; "" when nothing was sent.
  std::string declineSimultaneousTriggeredGroup(const std::string& playerId, bool activate);
};

}  // namespace zelk::online::game_scene
