/*
 * Derives display values from message records, composer text and list positions. Nothing is kept
 * between calls but one compiled link pattern, so the functions can be called in any order. Day
 * separators and date keys go through the same local-time conversion, so both change at local
 * midnight, not UTC midnight. Message text is first cut into link runs, and a link is judged for
 * opening by a separate, stricter test.
 */
#include "social/friends_conversation.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace zelk::online::social {

bool sameLocalDay(protocol::UtcDateTime a, protocol::UtcDateTime b) {
  return toLocalDateTime(a).date() == toLocalDateTime(b).date();
}

// Index 0 or below starts a day even in an empty conversation, and an index past the end never
// does. Messages at 23:50 and 00:10 local time make index 1 start a day.
bool startsMessageDay(const FriendsSocialIndex::MessageList& conversation, int index) {
  if (index <= 0) return true;
  if (index >= static_cast<int>(conversation.size())) return false;
  return !sameLocalDay(conversation[index - 1]->createdAtUtc, conversation[index]->createdAtUtc);
}

QString messageDateKey(protocol::UtcDateTime time) { return toLocalDateTime(time).date().toString(u"yyyy-MM-dd"); }

// Joined together, the runs give back the text exactly. A link ends at white space, an angle
// bracket or a parenthesis, so "see (LINK) now" becomes "see (", LINK and ") now"; a full stop
// right after a link stays in it.
std::vector<MessageTextSegment> linkedMessageSegments(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(https?://[^\s<>()]+)"));
  std::vector<MessageTextSegment> segments;
  qsizetype end = 0;
  for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
    const auto match = matches.next();
    if (match.capturedStart() > end) segments.push_back({false, text.mid(end, match.capturedStart() - end)});
    segments.push_back({true, match.captured()});
    end = match.capturedEnd();
  }
  if (end < text.size()) segments.push_back({false, text.mid(end)});
  if (segments.empty()) segments.push_back({false, text});
  return segments;
}

// The pattern above only looks at how a run begins, so the whole link is parsed strictly here
// before its scheme is compared.
bool isOpenableMessageLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const auto scheme = url.scheme();
  return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

MessageBubbleLayout messageBubbleLayout(const protocol::OnlineFriendMessageView& message, bool own, bool hasInvite) {
  MessageBubbleLayout layout;
  if (message.deletedAtUtc) {
    layout.shown = false;
    return layout;
  }
  // An invitation answered on this device leaves the social view before the server's
  // confirmation brings it back with its new status; its message has nothing else to show.
  if (message.messageType == "gameInvite" && !hasInvite &&
      QString::fromStdString(message.body).trimmed().isEmpty()) {
    layout.shown = false;
    return layout;
  }
  // The first match wins, so a message with both an invitation and a game result shows the
  // invitation. Placement and colour below test the fields themselves, so that bubble is still
  // centred.
  if (message.deckShare) layout.content = MessageBubbleContent::deckShare;
  else if (message.replayShare) layout.content = MessageBubbleContent::replayShare;
  else if (hasInvite) layout.content = MessageBubbleContent::invite;
  else if (message.gameResult) layout.content = MessageBubbleContent::gameResult;
  const bool neutral = message.gameResult.has_value() || message.replayShare.has_value();
  layout.placement = neutral ? MessageBubblePlacement::centre
                     : own   ? MessageBubblePlacement::end
                             : MessageBubblePlacement::start;
  layout.maximumWidth = message.deckShare || message.replayShare || hasInvite ? 760 : 520;
  layout.colourRole = neutral ? QStringLiteral("secondaryContainer")
                      : own   ? QStringLiteral("primaryContainer")
                              : QStringLiteral("surfaceContainerHighest");
  layout.showsTime = !message.replayShare.has_value();
  return layout;
}

MessageReactionChip messageReactionChip(const protocol::OnlineFriendMessageReactionView& reaction,
                                        const std::optional<std::string>& selfAccountId) {
  const auto count = reaction.accountIds.size();
  MessageReactionChip chip;
  chip.emoji = QString::fromStdString(reaction.emoji);
  // One account shows the bare emoji at size 18; three show the emoji, a space and "3" at size 15.
  chip.label = count <= 1 ? chip.emoji : chip.emoji + QLatin1Char(' ') + QString::number(count);
  chip.fontSize = count <= 1 ? 18 : 15;
  chip.mine = selfAccountId && std::find(reaction.accountIds.begin(), reaction.accountIds.end(), *selfAccountId) !=
                                   reaction.accountIds.end();
  return chip;
}

ComposerEdit insertComposerLineBreak(const QString& text, int selectionStart, int selectionEnd) {
  const int length = static_cast<int>(text.size());
  int start = selectionStart;
  int end = selectionEnd;
  // One negative end discards both, so the break is appended. Otherwise the ends are clamped, then
  // swapped if reversed: "hello" with 3 and 1 becomes "h", a break and "lo", caret at 2.
  if (start < 0 || end < 0) start = end = length;
  start = std::clamp(start, 0, length);
  end = std::clamp(end, 0, length);
  if (start > end) std::swap(start, end);
  ComposerEdit edit;
  edit.text = text.left(start) + QLatin1Char('\n') + text.mid(end);
  edit.caret = start + 1;
  return edit;
}

double composerFieldHeight(const QString& text) {
  // Only typed breaks count, not wrapped lines: two add 40 to the control height, ten add the
  // limit of 140.
  const auto lineBreaks = static_cast<int>(text.count(QLatin1Char('\n')));
  return friendsControlHeight + std::min(lineBreaks, friendsComposerMaximumExtraLines) * friendsComposerLineHeight;
}

ComposerPrimaryAction composerPrimaryAction(const QString& text, bool pendingBattleWithFriend, bool inviteChoicesOpen) {
  // Typed text outranks a pending battle, which outranks open choices; white space alone counts as
  // no text.
  if (!text.trimmed().isEmpty()) return ComposerPrimaryAction::send;
  if (pendingBattleWithFriend) return ComposerPrimaryAction::cancel;
  if (inviteChoicesOpen) return ComposerPrimaryAction::choices;
  return ComposerPrimaryAction::invite;
}

QString composerPrimaryActionName(ComposerPrimaryAction action) {
  switch (action) {
    case ComposerPrimaryAction::send: return QStringLiteral("send");
    case ComposerPrimaryAction::cancel: return QStringLiteral("cancel");
    case ComposerPrimaryAction::choices: return QStringLiteral("choices");
    case ComposerPrimaryAction::invite: return QStringLiteral("invite");
  }
  return {};
}

std::optional<double> quotedMessageScrollShare(int messageCount, int chronologicalIndex) {
  if (messageCount <= 1 || chronologicalIndex < 0 || chronologicalIndex >= messageCount) return std::nullopt;
  // The newest of five messages gives 0, the oldest 1, and index 3 gives 1/4. The check above also
  // keeps the divisor from being zero.
  return static_cast<double>(messageCount - chronologicalIndex - 1) / (messageCount - 1);
}

}  // namespace zelk::online::social
