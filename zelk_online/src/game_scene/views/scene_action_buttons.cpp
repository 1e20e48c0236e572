/*
 * Turns a pressed match button into a handler or controller call, runs the timed hold that ends a
 * turn, keeps the pick of a cost or count selector, and decides what the room's dock offers before
 * a match. An end-turn hint is refused by the ordinary press and goes through the hold model
 * instead. That model schedules its own completion, calls its confirm function once, and then
 * stays confirmed until clearConfirmation() is called. The room functions derive their answer from
 * the room record on each call, so the dock model stores no answer of its own.
 */
#include "game_scene/views/scene_action_buttons.h"

#include <algorithm>

#include "game_scene/scene_pending_choice_interaction.h"

namespace zelk::online::game_scene::views {

namespace {

using ButtonKind = SceneActionButtonKind;
using std::chrono::duration_cast;
using std::chrono::microseconds;

// Calling an empty std::function throws, so optional handlers go through here.
void call(const std::function<void()>& handler) {
  if (handler) handler();
}

// The before-step runs first: the card-actions dialog closes itself there before the action
// changes the table.
void selectionAction(const SceneActionButtonHandlers& handlers, const std::function<void()>& action) {
  call(handlers.beforeSelectionAction);
  action();
}

}  // namespace

bool sceneIsHoldToEndTurn(const SceneActionButton& button) {
  return button.kind == ButtonKind::hint && button.hint && button.hint->type == engine::GameActionType::endTurn;
}

void scenePressActionButton(GameSceneController& controller, const SceneActionButton& button,
                            const SceneActionButtonHandlers& handlers, const std::optional<std::string>& optionId) {
  switch (button.kind) {
    case ButtonKind::hint: {
      if (!button.hint || sceneIsHoldToEndTurn(button)) return;
      // Hints outside the selection family leave the dialog's before-step alone.
      if (button.family == SceneActionFamily::selection) call(handlers.beforeSelectionAction);
      if (handlers.submitHint) handlers.submitHint(*button.hint);
      return;
    }
    case ButtonKind::playSelected:
      return selectionAction(handlers, [&] {
        if (handlers.playSelected) {
          handlers.playSelected();
        } else {
          controller.playSelectedHandCard();
        }
      });
    case ButtonKind::counterSelected:
      return selectionAction(handlers, [&] {
        if (handlers.counterSelected) {
          handlers.counterSelected();
        } else {
          controller.counterWithSelectedHandCard();
        }
      });
    case ButtonKind::counterPrepared: return selectionAction(handlers, [&] { call(handlers.submitPreparedCounter); });
    case ButtonKind::attackSelected: return selectionAction(handlers, [&] { call(handlers.startAttackTargetChoice); });
    case ButtonKind::blockerChoice: return call(handlers.startBlockerTargetChoice);
    case ButtonKind::playPendingDeckTop: return controller.playPendingDeckTopCard();
    case ButtonKind::playPendingLife: return controller.playPendingLifeCard();
    case ButtonKind::addPendingDonDeck: return controller.resolvePendingDonDeck();
    case ButtonKind::drawPendingDeck:
      // Without a pick from the selector nothing is sent; the same holds for the look and cost
      // buttons below.
      if (optionId) controller.resolvePendingDeckDraw(optionId);
      return;
    case ButtonKind::lookPendingDeck:
      if (optionId) controller.resolvePendingDeckLook(optionId);
      return;
    case ButtonKind::chooseEffectMode:
      if (button.effectModeId) controller.resolvePendingEffectMode(*button.effectModeId);
      return;
    case ButtonKind::chooseCost:
      // A cost is answered through the same controller call as an effect mode, with the picked
      // target's id in place of the mode id.
      if (optionId) controller.resolvePendingEffectMode(*optionId);
      return;
    case ButtonKind::validatePendingChoice: return call(handlers.submitPendingChoice);
    case ButtonKind::passPendingChoice: return call(handlers.passPendingSelection);
  }
}

// ---- holding

void SceneHoldProgress::press(TimePoint now) {
  // The current value must be read before since_ and rising_ change, as it is computed from them.
  // Example: released after 350 ms the bar stands at 0.5; pressed again 140 ms later it starts
  // from 0.3 and needs 490 ms more.
  from_ = value(now);
  since_ = now;
  rising_ = true;
  moving_ = true;
}

void SceneHoldProgress::release(TimePoint now) {
  from_ = value(now);
  since_ = now;
  rising_ = false;
  // A release at 0 has nothing to fall back, so the progress is at rest at once.
  moving_ = from_ > 0;
}

double SceneHoldProgress::value(TimePoint now) const {
  if (!moving_) return from_;
  const double elapsed = static_cast<double>(duration_cast<microseconds>(now - since_).count()) /
                         static_cast<double>(duration_cast<microseconds>(sceneEndTurnHoldDuration).count());
  // The clamp holds the value at its end once the time is over, so moving_ need not be cleared
  // when the motion finishes.
  return std::clamp(rising_ ? from_ + elapsed : from_ - elapsed, 0.0, 1.0);
}

microseconds SceneHoldProgress::remaining(TimePoint now) const {
  const double left = rising_ ? 1 - value(now) : value(now);
  // Adding 0.5 before the cast rounds to the nearest microsecond instead of cutting off.
  return microseconds(static_cast<std::int64_t>(
      left * static_cast<double>(duration_cast<microseconds>(sceneEndTurnHoldDuration).count()) + 0.5));
}

SceneHoldEndTurnModel::SceneHoldEndTurnModel(Scheduler& scheduler, Confirm confirm, QObject* parent)
    : QObject(parent), scheduler_(scheduler), confirm_(std::move(confirm)) {}

void SceneHoldEndTurnModel::press() {
  // Once confirmed, further presses are ignored until clearConfirmation() resets the model.
  if (confirmed_) return;
  const auto now = scheduler_.monotonicNow();
  progress_.press(now);
  const auto left = duration_cast<std::chrono::milliseconds>(progress_.remaining(now));
  // The timer runs for the time left rather than the full 700 ms, so a press on a half-fallen bar
  // completes earlier. complete() asks whether the bar is rising, not for its exact value, so
  // cutting to whole milliseconds does not stop it.
  completion_ = scheduler_.singleShot(left, [this] { complete(); });
  changed();
}

void SceneHoldEndTurnModel::letGo(bool sayHold) {
  // After the confirmation the finger still has to lift; that release must neither drop the bar
  // nor show the hint.
  if (confirmed_ || !progress_.rising()) return;
  progress_.release(scheduler_.monotonicNow());
  // Without this the timer of the abandoned press could still end the turn if a new press had the
  // bar rising again.
  completion_.cancel();
  if (sayHold) {
    holdHintShown_ = true;
    hintEnd_ = scheduler_.singleShot(sceneEndTurnHoldHintDuration, [this] {
      holdHintShown_ = false;
      changed();
    });
  }
  changed();
}

int SceneHoldEndTurnModel::remainingMs() const {
  return static_cast<int>(
      duration_cast<std::chrono::milliseconds>(progress_.remaining(scheduler_.monotonicNow())).count());
}

void SceneHoldEndTurnModel::complete() {
  if (confirmed_ || !progress_.rising()) return;
  // Set before confirm_ runs, so a press, a release or a second completion arriving during the
  // call returns early.
  confirmed_ = true;
  holdHintShown_ = false;
  hintEnd_.cancel();
  changed();
  std::string actionId;
  try {
    actionId = confirm_ ? confirm_() : std::string();
  } catch (...) {
    // The controller reports its own failures; a refused end turn can be held again.
    actionId.clear();
  }
  // An empty id means refused, whether by an empty answer, a missing confirm function or an
  // exception; the bar then drops to 0 at once. A real id is kept so that a later rejection can be
  // matched to it.
  if (actionId.empty()) {
    clearConfirmation();
  } else {
    confirmedActionId_ = actionId;
  }
}

void SceneHoldEndTurnModel::clearConfirmation() {
  // Nothing is signalled when the button is already at rest. An unconfirmed bar above 0 is reset
  // too, so a hold under way is dropped and its timer cancelled.
  if (!confirmed_ && progress_.value(scheduler_.monotonicNow()) == 0) return;
  confirmed_ = false;
  confirmedActionId_.reset();
  completion_.cancel();
  progress_.reset();
  changed();
}

void SceneHoldEndTurnModel::changed() {
  // Freezes the value at the moment of the change; the view animates from it to targetValue over
  // remainingMs.
  shownValue_ = progress_.value(scheduler_.monotonicNow());
  Q_EMIT progressChanged();
}

// ---- selectors

const std::optional<std::string>& SceneSelectorChoice::update(const std::optional<std::string>& pendingEffectId,
                                                              const std::vector<std::string>& optionIds,
                                                              bool preferLast) {
  // The pick survives while the effect is the same and still offers it. seen_ separates the very
  // first call from one whose effect id is empty. Example: "b" picked from a, b, c stays when the
  // options become b, c, but falls back to the default when they become a, c.
  const bool kept = seen_ && pendingEffectId == pendingEffectId_ && selected_ &&
                    std::find(optionIds.begin(), optionIds.end(), *selected_) != optionIds.end();
  if (!kept) {
    seen_ = true;
    pendingEffectId_ = pendingEffectId;
    if (optionIds.empty()) {
      selected_.reset();
    } else {
      selected_ = preferLast ? optionIds.back() : optionIds.front();
    }
  }
  return selected_;
}

void SceneSelectorChoice::select(const std::string& id, const std::vector<std::string>& optionIds) {
  if (id.empty() || std::find(optionIds.begin(), optionIds.end(), id) == optionIds.end()) return;
  selected_ = id;
}

std::vector<engine::PendingEffectTargetView> sceneCostChoiceOptions(const engine::PendingEffectChoiceView* choice) {
  if (choice == nullptr || !ScenePendingChoiceInteraction::isChooseCostChoice(*choice)) return {};
  return ScenePendingChoiceInteraction::sortedChooseCostTargets(*choice);
}

std::vector<engine::PendingEffectTargetView> sceneDeckCountOptions(const engine::PendingEffectChoiceView* choice,
                                                                   engine::PendingEffectChoiceZone zone) {
  if (choice == nullptr || choice->zone != zone) return {};
  return choice->targets.vector();
}

// ---- first player and the room's dock

SceneFirstPlayerChoice sceneFirstPlayerChoice(const std::optional<std::string>& sessionPlayerId,
                                              const protocol::OnlineRoomView& room) {
  SceneFirstPlayerChoice choice;
  choice.viewerIsHost = sessionPlayerId == room.hostPlayerId;
  // A chooser named by the ranked series overrides the host: when it names the guest, the host has
  // viewerIsHost true but viewerChooses false.
  const auto* chooser = room.rankedSeries && room.rankedSeries->firstPlayerChooserId
                            ? &*room.rankedSeries->firstPlayerChooserId
                            : nullptr;
  choice.viewerChooses = chooser != nullptr ? sessionPlayerId == *chooser : choice.viewerIsHost;
  return choice;
}

SceneRoomDockContent sceneRoomDockContent(const protocol::OnlineRoomView& room) {
  // Closed is tested first, so a room closed during the first-player choice still offers the way
  // home.
  if (room.closed) return SceneRoomDockContent::backToHome;
  if (!room.waitingForHostFirstPlayerChoice) return SceneRoomDockContent::waitingText;
  return SceneRoomDockContent::firstPlayerChoice;
}

std::string sceneRoomWaitingText(const protocol::OnlineRoomView& room) {
  return room.guestPlayerId ? "Waiting for the match to start." : "Waiting for a second player.";
}

SceneRoomActionDockModel::SceneRoomActionDockModel(QObject* parent) : QObject(parent) {}

SceneRoomActionDockModel::~SceneRoomActionDockModel() = default;

void SceneRoomActionDockModel::setInput(GameSceneSession* session, const protocol::OnlineRoomView* room) {
  session_ = session;
  // The room is copied, so the caller's record may change or go away afterwards; the session is
  // kept as a bare pointer.
  room_ = room != nullptr ? std::make_unique<protocol::OnlineRoomView>(*room) : nullptr;
  Q_EMIT changed();
}

QString SceneRoomActionDockModel::content() const {
  if (!room_) return QStringLiteral("waitingText");
  switch (sceneRoomDockContent(*room_)) {
    case SceneRoomDockContent::backToHome: return QStringLiteral("backToHome");
    case SceneRoomDockContent::waitingText: return QStringLiteral("waitingText");
    case SceneRoomDockContent::firstPlayerChoice: return QStringLiteral("firstPlayerChoice");
  }
  return {};
}

QString SceneRoomActionDockModel::waitingText() const {
  return room_ ? QString::fromStdString(sceneRoomWaitingText(*room_)) : QStringLiteral("Waiting for a second player.");
}

bool SceneRoomActionDockModel::viewerChooses() const {
  return room_ && session_ != nullptr && sceneFirstPlayerChoice(session_->playerId(), *room_).viewerChooses;
}

void SceneRoomActionDockModel::backToHome() { call(backToHome_); }

void SceneRoomActionDockModel::chooseFirst(bool viewerGoesFirst) {
  if (!room_ || session_ == nullptr) return;
  const auto choice = sceneFirstPlayerChoice(session_->playerId(), *room_);
  // Checked again here, so a call from a viewer who is not the chooser sends nothing.
  if (!choice.viewerChooses) return;
  session_->chooseFirstPlayer(viewerGoesFirst ? choice.hostStartsWhenViewerGoesFirst()
                                              : !choice.hostStartsWhenViewerGoesFirst());
}

}  // namespace zelk::online::game_scene::views
