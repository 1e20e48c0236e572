#pragma once

// What client and server both decide about a friend message the same way: the
// short label a quoted message shows, and how a reaction changes a message's
// reactions.

#include "social_records.h"

#include <optional>
#include <string>
#include <vector>

namespace zelk::protocol {

// "Message deleted", "Deck shared", "Replay", "Replay shared", "Game invite",
// "Game result", or else the trimmed body.
[[nodiscard]] std::string friendMessageLabel(const OnlineFriendMessageView& message);

// One reaction per account and message: the account leaves every reaction and
// joins the chosen emoji's at the end of its list; reactions left without
// accounts go. No emoji only takes the account's reaction away.
[[nodiscard]] std::vector<OnlineFriendMessageReactionView> reactionsWith(
    const std::vector<OnlineFriendMessageReactionView>& reactions, const std::optional<std::string>& emoji,
    const std::string& accountId, const std::string& username);

}  // namespace zelk::protocol
