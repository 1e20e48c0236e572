/*
 * Derives the short label of a friend message and computes a new reaction list when an account
 * sets, changes or removes its reaction. Both functions work only on their arguments and return
 * new values, leaving the input untouched.
 */
#include "friend_message_rules.h"

#include <algorithm>
#include <cctype>

namespace zelk::protocol {

// The order of the tests matters. Deletion comes first, so a deleted message never shows its body
// or share, and an attached share wins over the message type. A friendMatchReplay message without
// a replay share falls through to its body.
std::string friendMessageLabel(const OnlineFriendMessageView& message) {
  if (message.deletedAtUtc) return "Message deleted";
  if (message.deckShare) return "Deck shared";
  if (message.replayShare) return message.messageType == "friendMatchReplay" ? "Replay" : "Replay shared";
  if (message.messageType == "gameInvite") return "Game invite";
  if (message.messageType == "gameResult") return "Game result";
  // The parameter is unsigned char because std::isspace has undefined behaviour for negative
  // values, which bytes of non-ASCII text can be where char is signed.
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto& body = message.body;
  const auto begin = std::find_if_not(body.begin(), body.end(), isSpace);
  const auto end = std::find_if_not(body.rbegin(), body.rend(), isSpace).base();
  // For "  hi " begin is at 2 and end at 4, giving "hi". For a body of three spaces begin is at 3
  // and end at 0, a reversed range that must not reach the string constructor, so the result is
  // empty.
  return begin < end ? std::string(begin, end) : std::string();
}

// With x held by a and b, and y held by c, account a choosing y gives x held by b and y held by c
// and a. Choosing the same emoji again does not toggle it off; it moves the account to the end and
// refreshes its username.
std::vector<OnlineFriendMessageReactionView> reactionsWith(const std::vector<OnlineFriendMessageReactionView>& reactions,
                                                           const std::optional<std::string>& emoji,
                                                           const std::string& accountId, const std::string& username) {
  std::vector<OnlineFriendMessageReactionView> result;
  bool found = false;
  for (const auto& reaction : reactions) {
    OnlineFriendMessageReactionView kept{.emoji = reaction.emoji, .accountIds = {}, .usernames = {}};
    for (std::size_t index = 0; index < reaction.accountIds.size(); ++index) {
      if (reaction.accountIds[index] == accountId) continue;
      kept.accountIds.push_back(reaction.accountIds[index]);
      // Ids and usernames are matched by index. A missing name is filled with an empty string so
      // that the later names stay beside their ids.
      kept.usernames.push_back(index < reaction.usernames.size() ? reaction.usernames[index] : std::string());
    }
    if (emoji && reaction.emoji == *emoji) {
      found = true;
      kept.accountIds.push_back(accountId);
      kept.usernames.push_back(username);
    }
    // The check runs after the account may have joined, so an emoji whose only account chooses it
    // again keeps its place in the list.
    if (!kept.accountIds.empty()) result.push_back(std::move(kept));
  }
  // An emoji that no existing reaction carries is appended as a new last entry.
  if (emoji && !found) result.push_back({.emoji = *emoji, .accountIds = {accountId}, .usernames = {username}});
  return result;
}

}  // namespace zelk::protocol
