/*
 * Puts two view models between QML buttons and a running session: one steps, seeks and plays a
 * replay, the other drives undo, redo and the opponent-hand switch of a local match. Both read
 * their state from a borrowed session pointer on demand and fall back to fixed values when it is
 * null. Actions check their own condition first, then run through a wrapper that sends exceptions
 * to the error notifier. Most actions emit nothing themselves and rely on the owner calling
 * refresh.
 */
#include "game_scene/views/scene_replay_controls.h"

#include <cmath>
#include <exception>

#include "navigation/app_error_notifications.h"

namespace zelk::online::game_scene::views {

QString sceneReplaySpeedLabel(double speed) {
  // Qt's shortest form drops a trailing ".0"; the label keeps one fractional digit.
  QString number = QString::number(speed, 'g', 6);
  if (!number.contains(QLatin1Char('.'))) number += QStringLiteral(".0");
  return number + QStringLiteral("x");
}

// The labels are written out because sceneReplaySpeedLabel would turn 1.0 into "1.0x", while the
// menu shows "1x". The list is built once, and the reference stays valid while the program runs.
const std::vector<SceneReplaySpeedEntry>& sceneReplaySpeedEntries() {
  static const std::vector<SceneReplaySpeedEntry> entries{
      {QStringLiteral("0.5x"), 0.5}, {QStringLiteral("1x"), 1.0}, {QStringLiteral("2x"), 2.0}};
  return entries;
}

// Does no range check, and needs a finite value because llround gives no defined result for
// others; seekTo tests that first.
std::int64_t sceneReplaySeekIndex(double value) { return static_cast<std::int64_t>(std::llround(value)); }

// Both numbers count from zero: a replay of 41 frames starts at "0 / 40" and ends at "40 / 40".
QString sceneReplayPositionText(std::size_t frameIndex, std::size_t lastIndex) {
  return QStringLiteral("%1 / %2").arg(frameIndex).arg(lastIndex);
}

namespace {

// Errors never leave a view's handler: they go to the program's error notifier.
void reported(const std::function<void()>& step) {
  try {
    // An empty function would throw bad_function_call here and show up as an error message, so
    // optional callbacks are tested before they get this far.
    step();
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
}

}  // namespace

// ---- replay controls

SceneReplayControlsModel::SceneReplayControlsModel(QObject* parent) : QObject(parent) {}

void SceneReplayControlsModel::setBranchLoading(bool loading) {
  if (branchLoading_ == loading) return;
  branchLoading_ = loading;
  Q_EMIT changed();
}

int SceneReplayControlsModel::frameIndex() const { return session_ != nullptr ? static_cast<int>(session_->frameIndex()) : 0; }

int SceneReplayControlsModel::lastIndex() const {
  // Testing the count before subtracting keeps an empty replay at 0. Index and last index are then
  // equal, which turns off the timeline and the next-action button.
  return session_ != nullptr && session_->frameCount() > 0 ? static_cast<int>(session_->frameCount() - 1) : 0;
}

QString SceneReplayControlsModel::positionText() const {
  return sceneReplayPositionText(static_cast<std::size_t>(frameIndex()), static_cast<std::size_t>(lastIndex()));
}

QVariantList SceneReplayControlsModel::speedEntries() const {
  QVariantList rows;
  for (const auto& entry : sceneReplaySpeedEntries()) {
    rows.append(QVariantMap{{QStringLiteral("label"), entry.label},
                            {QStringLiteral("value"), entry.value},
                            {QStringLiteral("current"), entry.value == speed()}});
  }
  return rows;
}

// Does nothing without a session and does not emit changed, whether the operation succeeds or
// fails.
void SceneReplayControlsModel::act(const std::function<void(ReplayGameSession&)>& operation) {
  if (session_ == nullptr) return;
  reported([&] { operation(*session_); });
}

void SceneReplayControlsModel::previousTurn() {
  // Repeats the condition behind the button's enabled property, so a click that arrives before the
  // view has reread it is dropped.
  if (previousTurnEnabled()) act([](ReplayGameSession& replay) { replay.previousTurn(); });
}

void SceneReplayControlsModel::previousAction() {
  if (previousActionEnabled()) act([](ReplayGameSession& replay) { replay.previous(); });
}

void SceneReplayControlsModel::togglePlayback() {
  act([](ReplayGameSession& replay) { replay.togglePlayback(); });
  // A pause leaves the shown frame as it was, so nothing else redraws the controls:
  // the button would keep its pause icon.
  Q_EMIT changed();
}

void SceneReplayControlsModel::nextAction() {
  if (nextActionEnabled()) act([](ReplayGameSession& replay) { replay.next(); });
}

void SceneReplayControlsModel::nextTurn() {
  if (nextTurnEnabled()) act([](ReplayGameSession& replay) { replay.nextTurn(); });
}

void SceneReplayControlsModel::seekTo(double value) {
  // A replay of one frame has a last index of 0 and no timeline, so it ends here. NaN and infinity
  // must be stopped before the rounding.
  if (!timelineEnabled() || !std::isfinite(value)) return;
  const auto index = sceneReplaySeekIndex(value);
  // A failed seek is reported inside act and control returns here, so the signal below is still
  // sent and the view goes back to the session's real position.
  act([index](ReplayGameSession& replay) { replay.seek(index); });
  // A seek pauses without telling the listeners; the controls still show the pause.
  Q_EMIT changed();
}

// Hands on the value without matching it against the menu. The speed label and the marked row
// follow at the next changed signal.
void SceneReplayControlsModel::chooseSpeed(double value) {
  act([value](ReplayGameSession& replay) { replay.setSpeed(value); });
}

void SceneReplayControlsModel::playFromHere() {
  // The loading flag blocks a second start while a branch is being prepared. This method does not
  // set it; the owner does so through setBranchLoading.
  if (!playFromHereVisible() || branchLoading_ || !onPlayFromHere_) return;
  reported(onPlayFromHere_);
}

// ---- local utility panel

SceneLocalSelfUtilityPanelModel::SceneLocalSelfUtilityPanelModel(QObject* parent) : QObject(parent) {}

void SceneLocalSelfUtilityPanelModel::setTraining(bool training) {
  if (training_ == training) return;
  training_ = training;
  Q_EMIT changed();
}

void SceneLocalSelfUtilityPanelModel::setTrainingToolsActive(bool active) {
  if (trainingToolsActive_ == active) return;
  trainingToolsActive_ = active;
  Q_EMIT changed();
}

QString SceneLocalSelfUtilityPanelModel::keyPrefix() const {
  return training_ ? QStringLiteral("game-scene-training") : QStringLiteral("game-scene-solo");
}

QString SceneLocalSelfUtilityPanelModel::trainingToolsText() const {
  return trainingToolsActive_ ? QStringLiteral("Exit Training tools") : QStringLiteral("Training tools");
}

bool SceneLocalSelfUtilityPanelModel::opponentHandHidden() const {
  if (session_ == nullptr) return true;
  const auto context = session_->localSelfContext();
  // Hidden is the fallback, so a missing context does not present the opponent's hand as open.
  return !context || context->opponentHandHidden;
}

// An unset callback makes the button do nothing. The condition is worked out by the caller just
// before this call, from current state and not from what the view last showed.
void SceneLocalSelfUtilityPanelModel::call(bool enabled, const std::function<void()>& callback) {
  if (enabled && callback) reported(callback);
}

// Works only in training; in solo play the call is dropped even if a callback is set.
void SceneLocalSelfUtilityPanelModel::toggleTrainingTools() { call(training_, callbacks_.onToggleTrainingTools); }

void SceneLocalSelfUtilityPanelModel::setOpponentHandHidden(bool hidden) {
  if (session_ == nullptr) return;
  // Unlike the history steps, this goes straight to the session and needs no callback.
  reported([&] { session_->setLocalSelfOpponentHandHidden(hidden); });
  // The switch shows the session's value, also when the session kept its own.
  Q_EMIT changed();
}

// In these four steps the session only tells whether the step is possible; the owner's callback
// carries it out. A step therefore needs both a session that allows it and a callback that is set.
void SceneLocalSelfUtilityPanelModel::undoTurn() { call(undoTurnEnabled(), callbacks_.onUndoLocalTurn); }
void SceneLocalSelfUtilityPanelModel::undoAction() { call(undoActionEnabled(), callbacks_.onUndoLocalAction); }
void SceneLocalSelfUtilityPanelModel::redoAction() { call(redoActionEnabled(), callbacks_.onRedoLocalAction); }
void SceneLocalSelfUtilityPanelModel::redoTurn() { call(redoTurnEnabled(), callbacks_.onRedoLocalTurn); }

}  // namespace zelk::online::game_scene::views
