// The client's records come before any further Qt header, whose keywords they use as names.
#include "online/online_game_client.h"

#include "game_scene/views/scene_room_chat_lane.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <set>

#include "settings/ui_preferences_controller.h"
#include "social/friends_conversation.h"
#include "widgets/emoji_catalog.h"

namespace zelk::online::game_scene::views {
namespace {

// These are the seven keys that rebuildMessages writes into a row, so a key added in one place
// belongs in the other too.
const QStringList messageFields{QStringLiteral("key"),  QStringLiteral("senderName"), QStringLiteral("body"),
                                QStringLiteral("segments"), QStringLiteral("hasLink"), QStringLiteral("time"),
                                QStringLiteral("mine")};

// A body's plain runs and web links, as friend chat shows them.
QVariantList roomChatSegments(const std::vector<social::MessageTextSegment>& parts) {
  QVariantList segments;
  for (const auto& segment : parts) {
    segments.push_back(QVariantMap{{QStringLiteral("link"), segment.link}, {QStringLiteral("text"), segment.text}});
  }
  return segments;
}

}  // namespace

// Counts line breaks only, so a long line that wraps in the field adds no height. Empty text gives
// 43, "a\nb" gives 43 + 20 = 63, and three or more lines stay at 83.
double roomChatComposerHeight(const QString& text) {
  const auto lines = 1 + text.count(u'\n');
  return roomChatSendButtonSize + 20 * (std::min<qsizetype>(lines, 3) - 1);
}

bool roomChatComposerTwoRows(double width) { return width < roomChatComposerBreakpoint; }

// In two rows the send button takes what the emote button and the gap leave: a width of 160 gives
// 160 - 41.216 - 6 = 112.784. The floor of zero keeps a very narrow panel from asking for a
// negative width.
double roomChatSendButtonWidth(double width) {
  if (!roomChatComposerTwoRows(width)) return roomChatSendButtonSize;
  return std::max(width - roomChatEmoteButtonWidth - roomChatComposerGap, 0.0);
}

QString roomChatTimeLabel(std::chrono::sys_time<std::chrono::microseconds> createdAtUtc) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(createdAtUtc.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toLocalTime().toString(QStringLiteral("HH:mm"));
}

// The finder starts at 0 and answers -1 past the end, so each positive answer is the end of one
// visible character. Empty text counts 0.
int roomChatVisibleLength(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

// Cuts only on a grapheme boundary, so no emoji or accented letter is split. A text shorter than
// the length leaves the loop early and comes back whole; a length of zero or less gives an empty
// text.
QString roomChatVisibleLeft(const QString& text, int length) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (int count = 0; count < length; ++count) {
    const auto next = finder.toNextBoundary();
    if (next < 0) break;
    end = next;
  }
  return text.left(end);
}

// Positions are UTF-16 units, as QString counts them, not the visible characters of the length
// limit. The ends may come in either order and are clamped to the text: "hello" with 4, 1 and "X"
// replaces 1 to 4, giving "hXo" with the cursor at 2.
RoomChatInsertion roomChatInsert(const QString& text, int selectionStart, int selectionEnd, const QString& inserted) {
  const auto size = static_cast<int>(text.size());
  if (selectionStart < 0 || selectionEnd < 0) return {text + inserted, size + static_cast<int>(inserted.size())};
  const int start = std::min({selectionStart, selectionEnd, size});
  const int end = std::min(std::max(selectionStart, selectionEnd), size);
  QString next = text;
  next.replace(start, end - start, inserted);
  return {next, start + static_cast<int>(inserted.size())};
}

// Both pointers turn null when their object is destroyed, so code that runs after construction
// tests them before use. The id set holds the messages present at the last completed refresh.
struct SceneRoomChatLaneModel::State {
  QPointer<OnlineGameClient> client;
  QPointer<settings::UiPreferencesController> preferences;
  std::set<std::string> seenMessageIds;
};

SceneRoomChatLaneModel::SceneRoomChatLaneModel(OnlineGameClient& client, settings::UiPreferencesController* preferences,
                                               Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>(State{&client, preferences, {}})),
      scheduler_(scheduler),
      messages_(messageFields) {
  // The running number gives each model its own group name, so a click in one panel's emoji group
  // is not taken for a click in another's.
  static int panels = 0;
  emojiGroupId_ = QStringLiteral("game-scene-room-chat-emoji-group-") + QString::number(++panels);
  // Messages already in the room count as seen; otherwise the first refresh would take them for
  // new ones and scroll.
  for (const auto& message : client.roomChatMessages()) state_->seenMessageIds.insert(message.messageId);
  if (preferences != nullptr) recentEmojis_ = preferences->friendsRecentEmojis().mid(0, 9);
  connect(&client, &OnlineGameClient::changed, this, [this] { refresh(); });
  rebuildMessages();
}

SceneRoomChatLaneModel::~SceneRoomChatLaneModel() = default;

void SceneRoomChatLaneModel::report(const std::exception& error) const {
  if (actions_.reportError) actions_.reportError(error.what());
}

bool SceneRoomChatLaneModel::isOpenableLink(const QString& link) const { return social::isOpenableMessageLink(link); }

// Tests the link again here, so opening does not depend on the view having asked isOpenableLink
// first. An unconfirmed or refused link also answers empty, the same as one that was opened.
QString SceneRoomChatLaneModel::finishOpenLink(const QString& link, bool confirmed) {
  if (!confirmed || !social::isOpenableMessageLink(link)) return {};
  const QUrl url(link, QUrl::StrictMode);
  const bool opened = QDesktopServices::openUrl(url);
  return opened ? QString() : link;
}

// Builds all rows anew from the client; without a client the list becomes empty. Until the client
// knows its own player id, no row is marked as the player's own.
void SceneRoomChatLaneModel::rebuildMessages() {
  const bool had = hasMessages();
  std::vector<QVariantMap> rows;
  if (state_->client) {
    const auto& ownId = state_->client->playerId();
    for (const auto& message : state_->client->roomChatMessages()) {
      // Names and bodies come from other players: the view shows them as plain text, untranslated.
      const auto parts = social::linkedMessageSegments(QString::fromStdString(message.body));
      const bool hasLink = std::any_of(parts.begin(), parts.end(), [](const auto& part) { return part.link; });
      rows.push_back({{QStringLiteral("key"), QString::fromStdString(message.messageId)},
                      {QStringLiteral("senderName"), QString::fromStdString(message.senderDisplayName)},
                      {QStringLiteral("body"), QString::fromStdString(message.body)},
                      {QStringLiteral("segments"), roomChatSegments(parts)},
                      {QStringLiteral("hasLink"), hasLink},
                      {QStringLiteral("time"), roomChatTimeLabel(message.createdAtUtc)},
                      {QStringLiteral("mine"), ownId.has_value() && message.senderPlayerId == *ownId}});
    }
  }
  messages_.setRows(rows);
  // The earlier state has to be read before setRows. The signal goes out whenever there are rows,
  // even unchanged ones, and when the last row goes; only empty to empty is silent.
  if (had != hasMessages() || !rows.empty()) Q_EMIT messagesChanged();
}

// The rows are replaced before the scroll is asked for, so the list already has the new message
// when it jumps. An exception is reported here instead of leaving the slot, and the seen ids then
// stay as they were.
void SceneRoomChatLaneModel::refresh() {
  try {
    rebuildMessages();
    std::set<std::string> ids;
    bool fresh = false;
    if (state_->client) {
      for (const auto& message : state_->client->roomChatMessages()) {
        fresh = fresh || !state_->seenMessageIds.contains(message.messageId);
        ids.insert(message.messageId);
      }
    }
    if (hostSelectsMode_ && shouldFollow() && fresh) scrollToEndAfterBuild();
    // The set is replaced, not added to, so it stays as small as the client's list. An id that
    // leaves that list and returns counts as fresh again.
    state_->seenMessageIds = std::move(ids);
  } catch (const std::exception& error) {
    report(error);
  }
}

bool SceneRoomChatLaneModel::shouldFollow() const { return !actions_.followChanged || follow_; }

// The new value is stored before anyone is told, so a listener that reads follow gets it. The
// early return keeps the many scroll reports from repeating the same news.
void SceneRoomChatLaneModel::setFollowEnabled(bool value) {
  if (follow_ == value) return;
  follow_ = value;
  Q_EMIT followChanged();
  if (actions_.followChanged) actions_.followChanged(value);
}

// Waits a frame so that the list can take in its new rows before it jumps. Whether a list is
// attached is asked only then, as it may have gone meanwhile; following is turned on either way.
void SceneRoomChatLaneModel::scrollToEndAfterBuild() {
  scrollTask_ = scheduler_.afterNextFrame([this] {
    if (listAttached_) Q_EMIT scrollToEnd();
    setFollowEnabled(true);
  });
}

void SceneRoomChatLaneModel::reportScroll(double offset, double maxExtent) {
  if (!listAttached_) return;
  setFollowEnabled(std::max(maxExtent - offset, 0.0) <= 1);
}

void SceneRoomChatLaneModel::setListAttached(bool attached) {
  listAttached_ = attached;
  if (!attached) {
    setFollowEnabled(true);
    return;
  }
  // A list made anew (the panel built again, after the table's loading page) starts at its
  // top, and its first scroll there would read as the player leaving the end: one that
  // comes while the chat follows starts at the newest line.
  if (shouldFollow()) scrollToEndAfterBuild();
}

bool SceneRoomChatLaneModel::setComposerText(const QString& text) { return takeComposerText(text, true); }

// Answers false for a text over the limit even when a cut form of it was stored. The signal is
// sent after a refusal too, so that the view reads the held text again and drops what it showed.
bool SceneRoomChatLaneModel::takeComposerText(const QString& text, bool cutAtLimit) {
  if (text == composerText_) return true;
  const bool tooLong = roomChatVisibleLength(text) > roomChatMaximumLength;
  if (!tooLong) {
    composerText_ = text;
  } else if (cutAtLimit) {
    composerText_ = roomChatVisibleLeft(text, roomChatMaximumLength);
  }
  // The notice stays while the field is full, and goes once the player makes room.
  if (tooLong) {
    composerNotice_ = QString::fromLatin1(roomChatLimitNotice);
  } else if (roomChatVisibleLength(composerText_) < roomChatMaximumLength) {
    composerNotice_.clear();
  }
  Q_EMIT composerTextChanged();
  return !tooLong;
}

// A failed or throwing send leaves the text in place, and the field gets the focus back in both
// cases. Text of spaces alone ends before any of this.
bool SceneRoomChatLaneModel::send() {
  const QString text = composerText_.trimmed();
  if (text.isEmpty()) return false;
  bool sent = false;
  try {
    if (state_->client) sent = state_->client->sendRoomChatMessage(text.toStdString());
  } catch (const std::exception& error) {
    report(error);
  }
  Q_EMIT focusComposer();
  if (!sent) return false;
  composerText_.clear();
  composerNotice_.clear();
  Q_EMIT composerTextChanged();
  // The player's own message brings the list to its end even when they had scrolled up, and
  // following starts again.
  scrollToEndAfterBuild();
  return true;
}

int SceneRoomChatLaneModel::insertLineBreak(int selectionStart, int selectionEnd) {
  const auto insertion = roomChatInsert(composerText_, selectionStart, selectionEnd, QStringLiteral("\n"));
  if (!takeComposerText(insertion.text, false)) return -1;
  return insertion.cursor;
}

// The emoji joins the recent ones even when the text had no room for it. Failing to store them is
// only reported and does not undo the insertion.
int SceneRoomChatLaneModel::insertEmoji(const QString& emoji, int selectionStart, int selectionEnd) {
  const auto insertion = roomChatInsert(composerText_, selectionStart, selectionEnd, emoji);
  const bool inserted = takeComposerText(insertion.text, false);
  recentEmojis_ = recentEmojisAfterChoice(recentEmojis_, emoji);
  Q_EMIT recentEmojisChanged();
  if (state_->preferences) {
    try {
      state_->preferences->setFriendsRecentEmojis(recentEmojis_);
    } catch (const std::exception& error) {
      report(error);
    }
  }
  Q_EMIT focusComposer();
  return inserted ? insertion.cursor : -1;
}

void SceneRoomChatLaneModel::toggleEmojiOverlay() {
  emojiOverlayOpen_ = !emojiOverlayOpen_;
  Q_EMIT emojiOverlayOpenChanged();
  Q_EMIT focusComposer();
}

void SceneRoomChatLaneModel::hideEmojiOverlay() {
  if (!emojiOverlayOpen_) return;
  emojiOverlayOpen_ = false;
  Q_EMIT emojiOverlayOpenChanged();
}

// Leaving the button also ends a press. The second half of the test lets a leave through when
// hover was already off but a press remains, which would otherwise keep the highlight on.
void SceneRoomChatLaneModel::setEmoteHovered(bool hovered) {
  if (emoteHovered_ == hovered && (hovered || !emotePressed_)) return;
  emoteHovered_ = hovered;
  if (!hovered) emotePressed_ = false;
  Q_EMIT emoteStateChanged();
}

void SceneRoomChatLaneModel::setEmoteFocused(bool focused) {
  if (emoteFocused_ == focused) return;
  emoteFocused_ = focused;
  Q_EMIT emoteStateChanged();
}

void SceneRoomChatLaneModel::emotePointerPressed(bool primaryOnly) {
  if (!primaryOnly || emotePressed_) return;
  emotePressed_ = true;
  Q_EMIT emoteStateChanged();
}

void SceneRoomChatLaneModel::emotePointerReleased() {
  if (!emotePressed_) return;
  emotePressed_ = false;
  Q_EMIT emoteStateChanged();
}

// A press outranks hover and focus, so a button that is hovered and pressed shows 0.18.
double SceneRoomChatLaneModel::emoteHighlightAlpha() const {
  if (emotePressed_) return 0.18;
  if (emoteHovered_ || emoteFocused_) return 0.14;
  return 0;
}

}  // namespace zelk::online::game_scene::views
