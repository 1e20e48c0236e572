#pragma once

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

// The client's records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::online {
class OnlineGameClient;
namespace settings {
class UiPreferencesController;
}
}  // namespace zelk::online

namespace zelk::online::game_scene::views {

inline constexpr int roomChatMaximumLength = 500;
inline constexpr double roomChatComposerBreakpoint = 170;
inline constexpr double roomChatSendButtonSize = 43;
inline constexpr double roomChatEmoteButtonWidth = 41.216;
inline constexpr double roomChatIconSize = 21.504;
inline constexpr double roomChatBubbleMaxWidth = 220;
inline constexpr double roomChatComposerGap = 6;

// 43 px for one line, 20 more for each further line up to three.
[[nodiscard]] double roomChatComposerHeight(const QString& text);
// Below the breakpoint the field sits above a row of the two buttons.
[[nodiscard]] bool roomChatComposerTwoRows(double width);
[[nodiscard]] double roomChatSendButtonWidth(double width);
// Hours and minutes of the local time, two digits each.
[[nodiscard]] QString roomChatTimeLabel(std::chrono::sys_time<std::chrono::microseconds> createdAtUtc);
// Characters as the user sees them: an emoji made of several code points is one.
[[nodiscard]] int roomChatVisibleLength(const QString& text);
// The first `length` characters as the user sees them.
[[nodiscard]] QString roomChatVisibleLeft(const QString& text, int length);
// What the field says when a text was cut at the limit.
inline constexpr const char* roomChatLimitNotice = "A chat message can hold at most 500 characters.";

struct RoomChatInsertion {
  QString text;
  int cursor = 0;
};
// Replaces the selection, or appends when it is not valid; the cursor lands after the insertion.
[[nodiscard]] RoomChatInsertion roomChatInsert(const QString& text, int selectionStart, int selectionEnd,
                                               const QString& inserted);

struct SceneRoomChatActions {
  // The host listens for follow changes only when given.
  std::function<void(bool)> followChanged{};
  std::function<void(const std::string& message)> reportError{};
};

// The chat of the current online room in the log panel: the bubbles of the
// client's room chat, the composer (its text, height and sending), the
// recent emojis shared with friend chat, the emoji overlay's open state and
// the following of new messages.
class SceneRoomChatLaneModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the log panel")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* messages READ messages CONSTANT)
  Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY messagesChanged)
  Q_PROPERTY(QString composerText READ composerText NOTIFY composerTextChanged)
  Q_PROPERTY(double composerHeight READ composerHeight NOTIFY composerTextChanged)
  // Said under the field while what the player typed or pasted was cut at the limit; empty otherwise.
  Q_PROPERTY(QString composerNotice READ composerNotice NOTIFY composerTextChanged)
  Q_PROPERTY(QStringList recentEmojis READ recentEmojis NOTIFY recentEmojisChanged)
  Q_PROPERTY(bool emojiOverlayOpen READ emojiOverlayOpen NOTIFY emojiOverlayOpenChanged)
  Q_PROPERTY(bool follow READ follow NOTIFY followChanged)
  // The outside-click group of the emoji overlay and the emote button.
  Q_PROPERTY(QString emojiGroupId READ emojiGroupId CONSTANT)
  // The hover and press highlight of the emote button.
  Q_PROPERTY(bool emoteHovered READ emoteHovered WRITE setEmoteHovered NOTIFY emoteStateChanged)
  Q_PROPERTY(bool emoteFocused READ emoteFocused WRITE setEmoteFocused NOTIFY emoteStateChanged)
  Q_PROPERTY(bool emotePressed READ emotePressed NOTIFY emoteStateChanged)
  // Primary at 0.18 while pressed, at 0.14 while hovered or focused.
  Q_PROPERTY(double emoteHighlightAlpha READ emoteHighlightAlpha NOTIFY emoteStateChanged)

 public:
  SceneRoomChatLaneModel(OnlineGameClient& client, settings::UiPreferencesController* preferences,
                         Scheduler& scheduler, QObject* parent = nullptr);
  ~SceneRoomChatLaneModel() override;

  void setActions(SceneRoomChatActions actions) { actions_ = std::move(actions); }
  void setHostSelectsMode(bool hostSelectsMode) { hostSelectsMode_ = hostSelectsMode; }

  [[nodiscard]] SceneKeyedListModel* messages() { return &messages_; }
  [[nodiscard]] bool hasMessages() const { return messages_.count() > 0; }
  [[nodiscard]] QString composerText() const { return composerText_; }
  [[nodiscard]] double composerHeight() const { return roomChatComposerHeight(composerText_); }
  [[nodiscard]] QString composerNotice() const { return composerNotice_; }
  [[nodiscard]] QStringList recentEmojis() const { return recentEmojis_; }
  [[nodiscard]] bool emojiOverlayOpen() const { return emojiOverlayOpen_; }
  [[nodiscard]] bool follow() const { return follow_; }
  [[nodiscard]] QString emojiGroupId() const { return emojiGroupId_; }
  [[nodiscard]] bool emoteHovered() const { return emoteHovered_; }
  [[nodiscard]] bool emoteFocused() const { return emoteFocused_; }
  [[nodiscard]] bool emotePressed() const { return emotePressed_; }
  void setEmoteHovered(bool hovered);
  void setEmoteFocused(bool focused);
  [[nodiscard]] double emoteHighlightAlpha() const;

  // Without a listener the chat always follows.
  [[nodiscard]] bool shouldFollow() const;
  void scrollToEndAfterBuild();
  // Reads the client's messages again: fresh ones pull the list to its end
  // while the host shows the chat and it follows.
  void refresh();

  // A text longer than a message may be is cut at the limit, as friend chat cuts it, and the
  // field says why; the view then takes the held text back.
  Q_INVOKABLE bool setComposerText(const QString& text);
  // Enter: the trimmed text goes out; the field empties only when the client
  // took it, so a dropped line (no seat, muted chat) keeps its text.
  Q_INVOKABLE bool send();
  // Answers the cursor after the insertion, or -1 when it was refused.
  Q_INVOKABLE int insertLineBreak(int selectionStart, int selectionEnd);
  Q_INVOKABLE int insertEmoji(const QString& emoji, int selectionStart, int selectionEnd);
  Q_INVOKABLE void toggleEmojiOverlay();
  Q_INVOKABLE void hideEmojiOverlay();
  // The emote button's press state: the primary button alone presses it.
  Q_INVOKABLE void emotePointerPressed(bool primaryOnly);
  Q_INVOKABLE void emotePointerReleased();

  // The list's scroll position, as the view reports it after each move.
  Q_INVOKABLE void reportScroll(double offset, double maxExtent);
  Q_INVOKABLE void setListAttached(bool attached);
  Q_INVOKABLE bool twoRowComposer(double width) const { return roomChatComposerTwoRows(width); }
  Q_INVOKABLE double sendButtonWidth(double width) const { return roomChatSendButtonWidth(width); }
  // A web link of a message, as friend chat has them: only an http(s) link is opened, and
  // only once the player confirmed it.
  Q_INVOKABLE bool isOpenableLink(const QString& link) const;
  // Gives the link back when no browser took it, for the player to copy; empty otherwise.
  Q_INVOKABLE QString finishOpenLink(const QString& link, bool confirmed);

 Q_SIGNALS:
  void messagesChanged();
  void composerTextChanged();
  void recentEmojisChanged();
  void emojiOverlayOpenChanged();
  void followChanged();
  void emoteStateChanged();
  // The view jumps to the list's end at once, without animation.
  void scrollToEnd();
  void focusComposer();

 private:
  void setFollowEnabled(bool value);
  // An insertion that does not fit is refused whole; a typed or pasted text is cut.
  bool takeComposerText(const QString& text, bool cutAtLimit);
  void rebuildMessages();
  void report(const std::exception& error) const;

  struct State;
  std::unique_ptr<State> state_;
  Scheduler& scheduler_;
  SceneRoomChatActions actions_;
  SceneKeyedListModel messages_;
  QString composerText_;
  QString composerNotice_;
  QString emojiGroupId_;
  QStringList recentEmojis_;
  bool emojiOverlayOpen_ = false;
  bool follow_ = true;
  bool listAttached_ = false;
  bool hostSelectsMode_ = false;
  bool emoteHovered_ = false;
  bool emoteFocused_ = false;
  bool emotePressed_ = false;
  ScheduledTask scrollTask_;
};

}  // namespace zelk::online::game_scene::views
