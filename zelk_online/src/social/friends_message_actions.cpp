/*
 * Works out what may be done with one friend message and what is shown for it, returning plain
 * values and keeping nothing between calls. Ownership is decided in one place, by comparing the
 * sender with the optional own account id, and the edit rule feeds the menu list. The menu hands
 * out words that messageActionNamed turns back into actions, so both must hold the same words. The
 * clock, the own account and the writer of deck lists come in as arguments.
 */
#include "social/friends_message_actions.h"

#include <QDateTime>

#include <algorithm>

namespace zelk::online::social {

namespace {

// Without a known own account no message counts as own, so the menu then offers Report and neither
// Edit nor Delete.
bool ownMessage(const protocol::OnlineFriendMessageView& message, const std::optional<std::string>& self) {
  return self && message.fromAccountId == *self;
}

QString inviteText(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// A 400 by 800 window gives 376 by 360, since 0.52 * 800 = 416 is cut to the maximum. The width
// may shrink to 0 but never below, while the height stays at its minimum even in a lower window.
FriendsEmojiPanelSize friendsEmojiPanelSize(double windowWidth, double windowHeight) {
  return {std::clamp(windowWidth - 24, 0.0, friendsEmojiPanelMaximumWidth),
          std::clamp(0.52 * windowHeight, friendsEmojiPanelMinimumHeight, friendsEmojiPanelMaximumHeight)};
}

ComposerEdit insertEmojiAtSelection(const QString& text, int selectionStart, int selectionEnd, const QString& emoji) {
  const int size = static_cast<int>(text.size());
  int start = selectionStart;
  int end = selectionEnd;
  // One negative end is enough to drop the whole selection and append. This must come before the
  // clamping, which would turn the negative value into 0 and insert at the front.
  if (start < 0 || end < 0) start = end = size;
  start = std::clamp(start, 0, size);
  end = std::clamp(end, 0, size);
  // A selection dragged backwards arrives with its ends reversed. For "hello" with 4 and 1 the
  // swap gives 1 and 4, so the result is "h", the emoji, "o".
  if (start > end) std::swap(start, end);
  // QString sizes count UTF-16 units, so an emoji stored as a surrogate pair moves the caret by 2.
  // The caret then stands behind the whole emoji, not inside it.
  return {text.left(start) + emoji + text.mid(end), start + static_cast<int>(emoji.size())};
}

// Only plain text of the player's own qualifies: the type must be "text" and no share, invitation
// or result may hang on the message, whatever its type says.
bool canEditMessage(const protocol::OnlineFriendMessageView& message, const std::optional<std::string>& self) {
  return ownMessage(message, self) && message.messageType == "text" && !message.deckShare && !message.replayShare &&
         !message.gameInviteId && !message.gameResult && !message.deletedAtUtc;
}

// Reply and Copy are offered for any message that is not deleted. Delete and Report exclude each
// other through `own`, and an own replay share gets neither. The order of the pushes is the order
// of the menu.
std::vector<MessageActionEntry> messageActionEntries(const protocol::OnlineFriendMessageView& message,
                                                     const std::optional<std::string>& self) {
  if (message.deletedAtUtc) return {};
  const bool own = ownMessage(message, self);
  std::vector<MessageActionEntry> entries;
  entries.push_back({MessageAction::reply, QStringLiteral("reply"), QStringLiteral("Reply"), false});
  if (canEditMessage(message, self)) entries.push_back({MessageAction::edit, QStringLiteral("edit"), QStringLiteral("Edit"), false});
  entries.push_back({MessageAction::copy, QStringLiteral("copy"), QStringLiteral("Copy"), false});
  if (message.deckShare) {
    entries.push_back({MessageAction::addDeck, QStringLiteral("add-deck"), QStringLiteral("Add to my decks"), false});
  }
  if (own && !message.replayShare) {
    entries.push_back({MessageAction::remove, QStringLiteral("delete"), QStringLiteral("Delete"), true});
  }
  if (!own) entries.push_back({MessageAction::report, QStringLiteral("report"), QStringLiteral("Report"), true});
  return entries;
}

// The comparison is exact and case-sensitive; an unknown word gives none. A new action needs its
// word both here and in messageActionEntries.
std::optional<MessageAction> messageActionNamed(const QString& word) {
  struct Named {
    const char* word;
    MessageAction action;
  };
  static constexpr Named names[] = {{"reply", MessageAction::reply},     {"edit", MessageAction::edit},
                                    {"copy", MessageAction::copy},       {"add-deck", MessageAction::addDeck},
                                    {"delete", MessageAction::remove},   {"report", MessageAction::report}};
  for (const auto& named : names) {
    if (word == QLatin1String(named.word)) return named.action;
  }
  return std::nullopt;
}

double messageActionsMenuWidth(const protocol::OnlineFriendMessageView& message, bool pickerShown) {
  if (pickerShown) return messageActionsPickerWidth;
  return message.deckShare ? messageActionsDeckShareWidth : messageActionsPlainWidth;
}

// On a 400 by 800 screen, a 260 by 300 menu asked for at (350, 200) with no banner: left is 332
// cut to 132, above would be -110 and so does not fit, and top becomes 210.
MessageActionsPlacement messageActionsPlacement(double screenWidth, double screenHeight, double x, double y,
                                                double menuWidth, double menuHeight, double pageTop) {
  // The top limit stops at 8 above the screen's lower edge, so a very tall banner leaves a menu of
  // height 0 rather than a negative one.
  const double highest = std::clamp(pageTop, 0.0, std::max(0.0, screenHeight - 16)) + 8;
  const double width = std::min(menuWidth, std::max(0.0, screenWidth - 16));
  const double height = std::min(menuHeight, std::max(0.0, screenHeight - highest - 8));
  // The inner std::max keeps the upper bound from falling below the lower one on a tiny screen;
  // std::clamp is undefined when its bounds cross. The same holds for the top below.
  const double left = std::clamp(x - 18, 8.0, std::max(8.0, screenWidth - width - 8));
  const double above = y - height - 10;
  const double top =
      above >= highest ? above : std::clamp(y + 10, highest, std::max(highest, screenHeight - height - 8));
  return {left, top, width, height};
}

std::optional<QString> copyableMessageText(
    const protocol::OnlineFriendMessageView& message, const std::optional<std::string>& self,
    const std::function<QString(const protocol::OnlineDeckShareView&)>& deckShareDecklist) {
  if (message.deletedAtUtc) return std::nullopt;
  // Shares are tested before the message type, so a message carrying one never falls through to
  // its body. Without a deck list writer the result is an empty text, which differs from none.
  if (message.deckShare) return deckShareDecklist ? deckShareDecklist(*message.deckShare) : QString();
  if (message.replayShare) {
    return message.messageType == "friendMatchReplay" ? QStringLiteral("Replay") : QStringLiteral("Replay shared");
  }
  if (message.messageType == "gameInvite") return QStringLiteral("Game invite");
  if (message.messageType == "gameResult") return gameResultLabel(message.gameResult, self);
  return inviteText(message.body).trimmed();
}

MessageReactionChoice messageReactionChoice(const protocol::OnlineFriendMessageView& message, const QString& emoji,
                                            const std::optional<std::string>& self,
                                            const QStringList& recentReactions) {
  const auto wanted = emoji.toStdString();
  // The player's own reaction counts only under the same emoji; having reacted with another one
  // still sends the new choice.
  const bool mine = self && std::any_of(message.reactions.begin(), message.reactions.end(), [&](const auto& reaction) {
                      return reaction.emoji == wanted && std::find(reaction.accountIds.begin(), reaction.accountIds.end(),
                                                                   *self) != reaction.accountIds.end();
                    });
  QStringList recent = recentReactions;
  // Removing the emoji before putting it in front keeps the list free of a second copy, and the
  // cut to the limit drops the oldest. This also happens when the reaction is taken back.
  recent.removeAll(emoji);
  recent.prepend(emoji);
  return {mine ? std::nullopt : std::optional<std::string>(wanted), recent.mid(0, friendsRecentListLimit)};
}

GameInviteContent gameInviteContent(const protocol::OnlineGameInviteView& invite, const std::string& selfAccountId,
                                    protocol::UtcDateTime now) {
  GameInviteContent content;
  content.incoming = invite.toAccountId == selfAccountId;
  content.training = invite.matchMode == protocol::OnlineMatchMode::training;
  const bool pending = invite.status == "pending";
  // An invitation expiring exactly at `now` is already closed, as the comparison is strict.
  content.open = pending && invite.expiresAtUtc > now;
  if (content.incoming) {
    content.heading = content.training ? QStringLiteral("Training invite") : QStringLiteral("Game invite");
    content.line = inviteText(invite.fromUsername) + QStringLiteral(" wants to ") +
                   (content.training ? QStringLiteral("train") : QStringLiteral("play")) + QStringLiteral(".");
  } else {
    content.heading = content.training ? QStringLiteral("Training invite sent") : QStringLiteral("Invite sent");
    // Nobody waits for an answer given, a cancelled invitation or one past its time.
    content.line = (content.open ? QStringLiteral("Waiting for ") : QStringLiteral("Sent to ")) +
                   inviteText(invite.toUsername) + QStringLiteral(".");
  }
  // A pending invitation past its time keeps its label but loses its buttons.
  QString label = QStringLiteral("Pending");
  if (!pending) {
    const auto trimmed = inviteText(invite.status).trimmed();
    label = trimmed.isEmpty() ? QStringLiteral("Unknown") : trimmed.left(1).toUpper() + trimmed.mid(1);
  }
  content.status = QStringLiteral("Status: ") + label;
  // Buttons follow `open`, not the status text: the receiver can answer, the sender can cancel,
  // and a closed invitation keeps the default of none.
  if (content.open) content.buttons = content.incoming ? GameInviteButtons::answer : GameInviteButtons::cancel;
  return content;
}

QString gameResultLabel(const std::optional<protocol::OnlineFriendGameResultView>& result,
                        const std::optional<std::string>& self) {
  // A missing result and a result without a winner both read as a draw; this test must precede the
  // dereferences below.
  if (!result || !result->winnerAccountId) return QStringLiteral("Draw");
  return self && *result->winnerAccountId == *self ? QStringLiteral("You won") : QStringLiteral("You lost");
}

std::optional<protocol::OnlineSavedDeck> battleDeckToBring(const std::vector<protocol::OnlineSavedDeck>& usableDecks,
                                                           const std::optional<QString>& storedDeckId) {
  // This early return also guards the call of front() at the end, which is undefined on an empty
  // vector.
  if (usableDecks.empty()) return std::nullopt;
  if (storedDeckId) {
    const auto id = storedDeckId->toStdString();
    const auto stored =
        std::find_if(usableDecks.begin(), usableDecks.end(), [&](const auto& deck) { return deck.id == id; });
    if (stored != usableDecks.end()) return *stored;
  }
  return usableDecks.front();
}

}  // namespace zelk::online::social
