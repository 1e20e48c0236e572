/*
 * Decides what the match screen's desktop side panels show and when their tabs carry an unread
 * mark. For an online match, a rebuild takes a snapshot of the client, lets the presentation
 * compare its messages and reveals with the ids already seen, and then signals the view. Tab
 * presses and scroll reports change the same presentation between rebuilds and signal only when
 * something changed. The replay and local panels are simpler switches between two pages.
 */
#include "game_scene/views/scene_side_panels.h"

#include "game_scene/views/scene_history_entries.h"

namespace zelk::online::game_scene::views {

// ---- reveals of the opponent

namespace detail {

// Goes depth first and stops at the first match; an empty list gives false.
bool sceneLinesHaveRevealPart(const engine::ImmutableList<engine::GameLogLine>& lines) {
  for (const auto& line : lines) {
    if (sceneSegmentsDescribeReveal(line.segments) || sceneLinesHaveRevealPart(line.children)) return true;
  }
  return false;
}

}  // namespace detail

std::set<std::string> sceneOpponentRevealEntryIds(const SceneViewModel* viewModel) {
  std::set<std::string> ids;
  if (viewModel == nullptr) return ids;
  for (const auto& entry : viewModel->gameLog) {
    if (entry.playerId != viewModel->opponent.playerId) continue;
    // One sign is enough: the entry's type, its segments, its message or a line nested at any
    // depth.
    if (entry.type == engine::GameLogEntryType::reveal || sceneSegmentsDescribeReveal(entry.segments) ||
        sceneTextDescribesReveal(entry.message) || detail::sceneLinesHaveRevealPart(entry.lines)) {
      ids.insert(entry.id);
    }
  }
  return ids;
}

QString sceneDesktopChatRevealModeName(SceneDesktopChatRevealMode mode) {
  switch (mode) {
    case SceneDesktopChatRevealMode::chat:
      return QStringLiteral("chat");
    case SceneDesktopChatRevealMode::reveal:
      return QStringLiteral("reveal");
    case SceneDesktopChatRevealMode::training:
      return QStringLiteral("training");
  }
  return QStringLiteral("chat");
}

std::optional<SceneDesktopChatRevealMode> sceneDesktopChatRevealModeNamed(const QString& name) {
  // Compares against the names given above, so the two directions cannot drift apart. The match is
  // exact: "chat" is found, "Chat" gives none. A new mode has to be added to this list as well.
  for (const auto mode :
       {SceneDesktopChatRevealMode::chat, SceneDesktopChatRevealMode::reveal, SceneDesktopChatRevealMode::training}) {
    if (sceneDesktopChatRevealModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

// ---- presentation

void SceneDesktopChatRevealPresentation::sync(const SceneChatRevealSnapshot& client, const SceneViewModel* viewModel) {
  const std::optional<std::string> matchId =
      viewModel != nullptr ? std::optional<std::string>(viewModel->matchId) : std::nullopt;
  const auto reveals = sceneOpponentRevealEntryIds(viewModel);
  // Two syncs without a view model both have no match id and so count as the same match. Going
  // from none to a real id starts again.
  if (initialized_ && matchId_ == matchId) {
    bool newChat = false;
    for (const auto& message : client.messages) {
      if (seenChatMessageIds_.contains(message.messageId)) continue;
      seenChatMessageIds_.insert(message.messageId);
      // The player's own messages are recorded as seen but raise no mark. While the player id is
      // unknown, every new message counts as someone else's.
      if (!client.playerId || message.senderPlayerId != *client.playerId) newChat = true;
    }
    bool newReveal = false;
    // The insert stands left of the "or" so that it runs for every id. The other way round, the
    // first new reveal would skip the rest, and they would count as new at the next sync.
    for (const auto& id : reveals) newReveal = seenRevealEntryIds_.insert(id).second || newReveal;
    // A message goes unmarked only if the chat is showing and scrolled to its end. With the
    // reveals showing, a new message sets the mark even if the chat was left at its end.
    if (newChat && (mode_ != SceneDesktopChatRevealMode::chat || !chatAtBottom_)) chatUnread_ = true;
    if (newReveal && (mode_ != SceneDesktopChatRevealMode::reveal || !revealAtBottom_)) revealUnread_ = true;
    return;
  }
  initialized_ = true;
  matchId_ = matchId;
  mode_ = client.trainingRoom ? SceneDesktopChatRevealMode::training : SceneDesktopChatRevealMode::chat;
  chatUnread_ = revealUnread_ = false;
  chatAtBottom_ = revealAtBottom_ = true;
  seenChatMessageIds_.clear();
  // What is already there when a match starts counts as seen, so opening the panel on a long chat
  // shows no mark.
  for (const auto& message : client.messages) seenChatMessageIds_.insert(message.messageId);
  seenRevealEntryIds_ = reveals;
}

bool SceneDesktopChatRevealPresentation::setAtBottom(SceneDesktopChatRevealMode mode, bool atBottom) {
  // Any mode but chat lands on the reveal fields; the panel passes only chat and reveal.
  const bool chat = mode == SceneDesktopChatRevealMode::chat;
  bool& stored = chat ? chatAtBottom_ : revealAtBottom_;
  bool& unread = chat ? chatUnread_ : revealUnread_;
  const bool storedChanged = stored != atBottom;
  stored = atBottom;
  // Reaching the end clears the mark only for the list on show. If the chat is showing, scrolled
  // up and unread, a report of true clears it; the same report while the reveals show only stores
  // the position.
  if (mode == mode_ && atBottom && unread) {
    unread = false;
    return true;
  }
  return storedChanged;
}

bool SceneDesktopChatRevealPresentation::select(SceneDesktopChatRevealMode mode) {
  bool changed = mode_ != mode;
  mode_ = mode;
  // Opening a list that was left scrolled up keeps its mark until setAtBottom reports the end.
  if (mode == SceneDesktopChatRevealMode::chat && chatAtBottom_ && chatUnread_) {
    chatUnread_ = false;
    changed = true;
  }
  if (mode == SceneDesktopChatRevealMode::reveal && revealAtBottom_ && revealUnread_) {
    revealUnread_ = false;
    changed = true;
  }
  return changed;
}

void SceneDesktopChatRevealPresentation::leaveTrainingOutsideTrainingRoom(bool trainingRoom) {
  if (mode_ == SceneDesktopChatRevealMode::training && !trainingRoom) mode_ = SceneDesktopChatRevealMode::chat;
}

// ---- chat/reveal panel

SceneDesktopChatRevealPanelModel::SceneDesktopChatRevealPanelModel(SceneDesktopChatRevealPresentation& presentation,
                                                         QObject* parent)
    : QObject(parent), presentation_(presentation) {}

// The snapshot is kept because select and the room properties read it until the next build.
// Without a client it is empty, which also means no training room. The training check follows the
// sync, since a sync within the same match leaves the mode alone and the room may have stopped
// being a training room.
void SceneDesktopChatRevealPanelModel::rebuild() {
  snapshot_ = client_ != nullptr ? client_->chatRevealSnapshot() : SceneChatRevealSnapshot{};
  presentation_.sync(snapshot_, viewModel_.get());
  presentation_.leaveTrainingOutsideTrainingRoom(snapshot_.trainingRoom);
  trainingUnread_ = snapshot_.trainingRoom && client_ != nullptr && client_->trainingRewindAwaitsMe();
  Q_EMIT changed();
}

void SceneDesktopChatRevealPanelModel::changedIf(bool changed) {
  // The parameter hides the signal of the same name, hence the explicit this.
  if (changed) Q_EMIT this->changed();
}

void SceneDesktopChatRevealPanelModel::select(const QString& mode) {
  const auto chosen = sceneDesktopChatRevealModeNamed(mode);
  // Unknown names are ignored, and so is training unless the last build saw a training room.
  if (!chosen || (*chosen == SceneDesktopChatRevealMode::training && !snapshot_.trainingRoom)) return;
  changedIf(presentation_.select(*chosen));
}

void SceneDesktopChatRevealPanelModel::reportRevealFollow(bool atBottom) {
  changedIf(presentation_.setAtBottom(SceneDesktopChatRevealMode::reveal, atBottom));
}

void SceneDesktopChatRevealPanelModel::reportChatFollow(bool atBottom) {
  changedIf(presentation_.setAtBottom(SceneDesktopChatRevealMode::chat, atBottom));
}

// ---- replay panel

SceneDesktopReplayRevealPanelModel::SceneDesktopReplayRevealPanelModel(QObject* parent) : QObject(parent) {}

void SceneDesktopReplayRevealPanelModel::setShowReveal(bool value) {
  if (showReveal_ == value) return;
  showReveal_ = value;
  Q_EMIT changed();
}

void SceneDesktopReplayRevealPanelModel::selectReveal() { setShowReveal(true); }
void SceneDesktopReplayRevealPanelModel::selectReplay() { setShowReveal(false); }

// ---- reveal-history panel

SceneDesktopRevealHistoryPanelModel::SceneDesktopRevealHistoryPanelModel(QObject* parent) : QObject(parent) {
  // The mode bar, label and key are read from the utility panel, so its changes have to be
  // announced as this panel's own.
  connect(&utility_, &SceneLocalSelfUtilityPanelModel::changed, this, &SceneDesktopRevealHistoryPanelModel::changed);
}

void SceneDesktopRevealHistoryPanelModel::setHistorySession(LocalSelfHistorySession* session) {
  // Losing the session also forgets the choice, so a later session opens on the reveals.
  if (session == nullptr) showUtility_ = false;
  utility_.setSession(session);
}

void SceneDesktopRevealHistoryPanelModel::refresh() {
  utility_.refresh();
  Q_EMIT changed();
}

void SceneDesktopRevealHistoryPanelModel::setTraining(bool training) { utility_.setTraining(training); }

void SceneDesktopRevealHistoryPanelModel::setShowUtility(bool value) {
  // Without a session neither page can be chosen; the stored choice stays as it is.
  if (!utility_.hasSession() || showUtility_ == value) return;
  showUtility_ = value;
  Q_EMIT changed();
}

void SceneDesktopRevealHistoryPanelModel::selectReveal() { setShowUtility(false); }
void SceneDesktopRevealHistoryPanelModel::selectUtility() { setShowUtility(true); }

}  // namespace zelk::online::game_scene::views
