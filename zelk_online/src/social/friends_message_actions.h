#pragma once

// What the conversation offers around one message: the emoji panel's size and
// the emoji put into the field, the actions menu's entries, width and place,
// the text Copy takes, the player's reaction, and what invitation and result
// messages say. Pure functions, checked without a window.

#include "social/friends_conversation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::social {

inline constexpr double friendsEmojiPanelMaximumWidth = 420;
inline constexpr double friendsEmojiPanelMinimumHeight = 240;
inline constexpr double friendsEmojiPanelMaximumHeight = 360;
inline constexpr double messageActionsPlainWidth = 260;
inline constexpr double messageActionsDeckShareWidth = 292;
inline constexpr double messageActionsPickerWidth = 420;
inline constexpr double messageActionsPickerHeight = 360;
inline constexpr int friendsRecentListLimit = 9;

struct FriendsEmojiPanelSize {
  double width = 0;
  double height = 0;
};
// The panel over a window of this size: 24 narrower than the window, at most
// 420; 0.52 of its height, kept between 240 and 360.
[[nodiscard]] FriendsEmojiPanelSize friendsEmojiPanelSize(double windowWidth, double windowHeight);

// The text with the selection [start, end) replaced by the emoji and the caret
// after it; a selection with a negative end stands for the end of the text.
[[nodiscard]] ComposerEdit insertEmojiAtSelection(const QString& text, int selectionStart, int selectionEnd,
                                                  const QString& emoji);

enum class MessageAction { reply, edit, copy, addDeck, remove, report };
struct MessageActionEntry {
  MessageAction action = MessageAction::reply;
  // The word ending the entry's key: "reply", "edit", "copy", "add-deck", "delete", "report".
  QString word;
  // English; translated when shown.
  QString label;
  bool destructive = false;
};
[[nodiscard]] bool canEditMessage(const protocol::OnlineFriendMessageView& message,
                                  const std::optional<std::string>& selfAccountId);
// The entries of the message's menu, in menu order; none for a deleted message.
[[nodiscard]] std::vector<MessageActionEntry> messageActionEntries(const protocol::OnlineFriendMessageView& message,
                                                                   const std::optional<std::string>& selfAccountId);
[[nodiscard]] std::optional<MessageAction> messageActionNamed(const QString& word);
[[nodiscard]] double messageActionsMenuWidth(const protocol::OnlineFriendMessageView& message, bool pickerShown);

struct MessageActionsPlacement {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};
// The menu of width w and height h asked for at (x, y) on a screen W by H:
// above the pointer when it fits there, else below, and kept 8 inside. Above `pageTop`
// lie the banners over every page: the menu keeps 8 below it too.
[[nodiscard]] MessageActionsPlacement messageActionsPlacement(double screenWidth, double screenHeight, double x,
                                                              double y, double menuWidth, double menuHeight,
                                                              double pageTop = 0);

// What Copy puts on the clipboard; none for a deleted message. The copied texts
// are not translated.
[[nodiscard]] std::optional<QString> copyableMessageText(
    const protocol::OnlineFriendMessageView& message, const std::optional<std::string>& selfAccountId,
    const std::function<QString(const protocol::OnlineDeckShareView&)>& deckShareDecklist);

// Choosing a reaction: the emoji to send (none takes the player's own back,
// when the player already reacted with it) and the recent reactions after it.
struct MessageReactionChoice {
  std::optional<std::string> emoji;
  QStringList recentReactions;
};
[[nodiscard]] MessageReactionChoice messageReactionChoice(const protocol::OnlineFriendMessageView& message,
                                                          const QString& emoji,
                                                          const std::optional<std::string>& selfAccountId,
                                                          const QStringList& recentReactions);

enum class GameInviteButtons { none, answer, cancel };
struct GameInviteContent {
  bool incoming = false;
  bool open = false;
  bool training = false;
  // English, composed: the text lookup matches them through its templates.
  QString heading;
  QString line;
  QString status;
  GameInviteButtons buttons = GameInviteButtons::none;
};
[[nodiscard]] GameInviteContent gameInviteContent(const protocol::OnlineGameInviteView& invite,
                                                  const std::string& selfAccountId, protocol::UtcDateTime now);
// "Draw", "You won" or "You lost".
[[nodiscard]] QString gameResultLabel(const std::optional<protocol::OnlineFriendGameResultView>& result,
                                      const std::optional<std::string>& selfAccountId);

// The deck a player brings to a friend's game: the stored battle deck while it
// is usable, else the first usable one; none without usable decks.
[[nodiscard]] std::optional<protocol::OnlineSavedDeck> battleDeckToBring(
    const std::vector<protocol::OnlineSavedDeck>& usableDecks, const std::optional<QString>& storedDeckId);

}  // namespace zelk::online::social
