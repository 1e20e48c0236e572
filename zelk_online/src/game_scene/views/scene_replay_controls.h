#pragma once

// The session records come before any Qt header, whose keywords they use as names.
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_session.h"
#include "game_scene/replay_game_session.h"
#pragma pop_macro("slots")

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zelk::online::game_scene::views {

// The shortest decimal form that keeps one fractional digit, then "x": 0.5x, 1.0x, 2.0x.
[[nodiscard]] QString sceneReplaySpeedLabel(double speed);

struct SceneReplaySpeedEntry {
  QString label;
  double value = 1.0;
};

// The speed menu: "0.5x", "1x" and "2x", in this order.
[[nodiscard]] const std::vector<SceneReplaySpeedEntry>& sceneReplaySpeedEntries();

// A timeline value as a frame index: the nearest integer, halves away from zero.
[[nodiscard]] std::int64_t sceneReplaySeekIndex(double value);

// "12 / 40": the shown frame, then the last frame's index.
[[nodiscard]] QString sceneReplayPositionText(std::size_t frameIndex, std::size_t lastIndex);

// The replay controls: turn and action steps, play and pause, the timeline, the speed
// and "Play from here". The owner calls `refresh` on every change of the session (the
// match screen rebuilds on each); the session must outlive its time here.
class SceneReplayControlsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
  Q_PROPERTY(int frameIndex READ frameIndex NOTIFY changed)
  Q_PROPERTY(int lastIndex READ lastIndex NOTIFY changed)
  Q_PROPERTY(bool playing READ playing NOTIFY changed)
  Q_PROPERTY(double speed READ speed NOTIFY changed)
  Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed)
  Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
  Q_PROPERTY(bool previousTurnEnabled READ previousTurnEnabled NOTIFY changed)
  Q_PROPERTY(bool previousActionEnabled READ previousActionEnabled NOTIFY changed)
  Q_PROPERTY(bool nextActionEnabled READ nextActionEnabled NOTIFY changed)
  Q_PROPERTY(bool nextTurnEnabled READ nextTurnEnabled NOTIFY changed)
  Q_PROPERTY(bool timelineEnabled READ timelineEnabled NOTIFY changed)
  Q_PROPERTY(int timelineDivisions READ timelineDivisions NOTIFY changed)
  // Rows of { label, value, current }.
  Q_PROPERTY(QVariantList speedEntries READ speedEntries NOTIFY changed)
  Q_PROPERTY(bool playFromHereVisible READ playFromHereVisible NOTIFY changed)
  Q_PROPERTY(bool branchLoading READ branchLoading NOTIFY changed)

 public:
  explicit SceneReplayControlsModel(QObject* parent = nullptr);

  void setSession(ReplayGameSession* session) { session_ = session; }
  [[nodiscard]] ReplayGameSession* session() const { return session_; }
  // Tells the view to read everything again.
  void refresh() { Q_EMIT changed(); }
  void setBranchLoading(bool loading);
  void setOnPlayFromHere(std::function<void()> onPlayFromHere) { onPlayFromHere_ = std::move(onPlayFromHere); }

  [[nodiscard]] bool hasSession() const { return session_ != nullptr; }
  [[nodiscard]] int frameIndex() const;
  [[nodiscard]] int lastIndex() const;
  [[nodiscard]] bool playing() const { return session_ != nullptr && session_->isPlaying(); }
  [[nodiscard]] double speed() const { return session_ != nullptr ? session_->speed() : 1.0; }
  [[nodiscard]] QString speedLabel() const { return sceneReplaySpeedLabel(speed()); }
  [[nodiscard]] QString positionText() const;
  [[nodiscard]] bool previousTurnEnabled() const { return session_ != nullptr && session_->canGoToPreviousTurn(); }
  [[nodiscard]] bool previousActionEnabled() const { return frameIndex() > 0; }
  [[nodiscard]] bool nextActionEnabled() const { return session_ != nullptr && frameIndex() != lastIndex(); }
  [[nodiscard]] bool nextTurnEnabled() const { return session_ != nullptr && session_->canGoToNextTurn(); }
  [[nodiscard]] bool timelineEnabled() const { return lastIndex() > 0; }
  [[nodiscard]] int timelineDivisions() const { return lastIndex(); }
  [[nodiscard]] QVariantList speedEntries() const;
  [[nodiscard]] bool playFromHereVisible() const { return session_ != nullptr && session_->canPlayFromHere(); }
  [[nodiscard]] bool branchLoading() const { return branchLoading_; }

  Q_INVOKABLE void previousTurn();
  Q_INVOKABLE void previousAction();
  Q_INVOKABLE void togglePlayback();
  Q_INVOKABLE void nextAction();
  Q_INVOKABLE void nextTurn();
  // A value of the timeline while it is dragged.
  Q_INVOKABLE void seekTo(double value);
  Q_INVOKABLE void chooseSpeed(double value);
  Q_INVOKABLE void playFromHere();

 Q_SIGNALS:
  void changed();

 private:
  // Runs a session operation; its failure goes to the error notifier, never out of the view.
  void act(const std::function<void(ReplayGameSession&)>& operation);

  ReplayGameSession* session_ = nullptr;
  bool branchLoading_ = false;
  std::function<void()> onPlayFromHere_{};
};

// The four history steps of a local match and its training tools toggle.
struct SceneLocalHistoryCallbacks {
  std::function<void()> onToggleTrainingTools{};
  std::function<void()> onUndoLocalAction{};
  std::function<void()> onRedoLocalAction{};
  std::function<void()> onUndoLocalTurn{};
  std::function<void()> onRedoLocalTurn{};
};

// The local utility panel of solo play and training solo: the training tools toggle,
// the opponent-hand switch and the undo and redo steps. Refreshed by its owner like the
// replay controls.
class SceneLocalSelfUtilityPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  Q_PROPERTY(QString keyPrefix READ keyPrefix NOTIFY changed)
  Q_PROPERTY(bool training READ training NOTIFY changed)
  Q_PROPERTY(bool trainingToolsActive READ trainingToolsActive NOTIFY changed)
  Q_PROPERTY(QString trainingToolsText READ trainingToolsText NOTIFY changed)
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
  Q_PROPERTY(bool opponentHandHidden READ opponentHandHidden NOTIFY changed)
  Q_PROPERTY(bool undoTurnEnabled READ undoTurnEnabled NOTIFY changed)
  Q_PROPERTY(bool undoActionEnabled READ undoActionEnabled NOTIFY changed)
  Q_PROPERTY(bool redoActionEnabled READ redoActionEnabled NOTIFY changed)
  Q_PROPERTY(bool redoTurnEnabled READ redoTurnEnabled NOTIFY changed)

 public:
  explicit SceneLocalSelfUtilityPanelModel(QObject* parent = nullptr);

  void setSession(LocalSelfHistorySession* session) { session_ = session; }
  void refresh() { Q_EMIT changed(); }
  void setTraining(bool training);
  void setTrainingToolsActive(bool active);
  void setCallbacks(SceneLocalHistoryCallbacks callbacks) { callbacks_ = std::move(callbacks); }

  [[nodiscard]] QString keyPrefix() const;
  [[nodiscard]] bool training() const { return training_; }
  [[nodiscard]] bool trainingToolsActive() const { return trainingToolsActive_; }
  [[nodiscard]] QString trainingToolsText() const;
  [[nodiscard]] bool hasSession() const { return session_ != nullptr; }
  // On without a session or without a local context.
  [[nodiscard]] bool opponentHandHidden() const;
  [[nodiscard]] bool undoTurnEnabled() const { return session_ != nullptr && session_->canUndoTurn(); }
  [[nodiscard]] bool undoActionEnabled() const { return session_ != nullptr && session_->canUndo(); }
  [[nodiscard]] bool redoActionEnabled() const { return session_ != nullptr && session_->canRedo(); }
  [[nodiscard]] bool redoTurnEnabled() const { return session_ != nullptr && session_->canRedoTurn(); }

  Q_INVOKABLE void toggleTrainingTools();
  Q_INVOKABLE void setOpponentHandHidden(bool hidden);
  Q_INVOKABLE void undoTurn();
  Q_INVOKABLE void undoAction();
  Q_INVOKABLE void redoAction();
  Q_INVOKABLE void redoTurn();

 Q_SIGNALS:
  void changed();

 private:
  void call(bool enabled, const std::function<void()>& callback);

  LocalSelfHistorySession* session_ = nullptr;
  bool training_ = false;
  bool trainingToolsActive_ = false;
  SceneLocalHistoryCallbacks callbacks_{};
};

}  // namespace zelk::online::game_scene::views
