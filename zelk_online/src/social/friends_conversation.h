#pragma once

// What the conversation with one friend derives from its messages: days and
// their separators, the parts of a message text, how a bubble is placed and
// coloured, the reaction chips, and the composer's field, line breaks and
// primary action. Pure functions, checked without a window.

#include "social/friends_social_index.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zelk::online::social {

inline constexpr int friendMessageMaximumLength = 500;
inline constexpr int friendMessagesKept = 100;
inline constexpr int friendsQuoteHighlightMilliseconds = 900;
inline constexpr double friendsComposerLineHeight = 20;
inline constexpr int friendsComposerMaximumExtraLines = 7;
inline constexpr double friendsComposerActionWidth = 112;
inline constexpr double friendsComposerChoicesWidth = 240;

// Both instants on the same local calendar day.
[[nodiscard]] bool sameLocalDay(protocol::UtcDateTime a, protocol::UtcDateTime b);
// The first message, or one on another local day than the one before it.
[[nodiscard]] bool startsMessageDay(const FriendsSocialIndex::MessageList& conversation, int index);
// "yyyy-MM-dd" of the local date.
[[nodiscard]] QString messageDateKey(protocol::UtcDateTime time);

// One run of a message text: plain text, or a web link.
struct MessageTextSegment {
  bool link = false;
  QString text;
  friend bool operator==(const MessageTextSegment&, const MessageTextSegment&) = default;
};
// The text cut into plain runs and the web links between them; an empty text
// is one empty plain run.
[[nodiscard]] std::vector<MessageTextSegment> linkedMessageSegments(const QString& text);
// A link the page may offer to open: one that parses, with a web scheme.
[[nodiscard]] bool isOpenableMessageLink(const QString& link);

enum class MessageBubblePlacement { start, end, centre };
enum class MessageBubbleContent { text, deckShare, replayShare, invite, gameResult };
struct MessageBubbleLayout {
  bool shown = true;
  MessageBubbleContent content = MessageBubbleContent::text;
  MessageBubblePlacement placement = MessageBubblePlacement::start;
  double maximumWidth = 520;
  // The theme's colour role name of the bubble.
  QString colourRole;
  bool showsTime = true;
};
[[nodiscard]] MessageBubbleLayout messageBubbleLayout(const protocol::OnlineFriendMessageView& message, bool own,
                                                      bool hasInvite);

struct MessageReactionChip {
  QString emoji;
  QString label;
  int fontSize = 18;
  bool mine = false;
};
[[nodiscard]] MessageReactionChip messageReactionChip(const protocol::OnlineFriendMessageReactionView& reaction,
                                                      const std::optional<std::string>& selfAccountId);

// The text with the selection [start, end) replaced by one line break; a
// negative end of the selection stands for the end of the text.
struct ComposerEdit {
  QString text;
  int caret = 0;
};
[[nodiscard]] ComposerEdit insertComposerLineBreak(const QString& text, int selectionStart, int selectionEnd);
// One more line per line break, up to seven; beyond, the field scrolls.
[[nodiscard]] double composerFieldHeight(const QString& text);

enum class ComposerPrimaryAction { send, cancel, choices, invite };
[[nodiscard]] ComposerPrimaryAction composerPrimaryAction(const QString& text, bool pendingBattleWithFriend,
                                                          bool inviteChoicesOpen);
[[nodiscard]] QString composerPrimaryActionName(ComposerPrimaryAction action);

// Where the list scrolls first to reach a message it has not built: the
// share of the largest scroll extent from the newest end; none for a
// conversation of one message.
[[nodiscard]] std::optional<double> quotedMessageScrollShare(int messageCount, int chronologicalIndex);

}  // namespace zelk::online::social
