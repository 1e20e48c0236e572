// Friend requests, friends and direct messages: social mutations that show at
// once and give way to the server's answer.

#include <algorithm>
#include <cctype>

#include "friend_message_rules.h"
#include "json_errors.h"
#include "online/online_game_client.h"
#include "report_records.h"

namespace zelk::online {
namespace {

using protocol::OnlineFriendMessageView;
using protocol::OnlineSocialView;

std::string pendingId(const std::string& mutationId) { return "pending-" + mutationId; }

std::string lowerCase(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Every message of that id replaced; the view itself when there is none.
OnlineSocialView replacingMessage(const OnlineSocialView& view, const std::string& messageId,
                                  const std::function<OnlineFriendMessageView(const OnlineFriendMessageView&)>& change) {
  bool replaced = false;
  auto messages = view.messages;
  for (auto& message : messages) {
    if (message.messageId == messageId) {
      message = change(message);
      replaced = true;
    }
  }
  // A message that has left the view by the time a change is applied is no error; the projection
  // then changes nothing.
  if (!replaced) return view;
  auto result = view;
  result.messages = std::move(messages);
  return result;
}

}  // namespace

std::string OnlineGameClient::friendMessageLabel(const OnlineFriendMessageView& message) {
  return protocol::friendMessageLabel(message);
}

Future<void> OnlineGameClient::sendFriendRequest(std::string username) {
  // The factory builds the request once per mutation id and the inner function only appends it, so
  // applying that function again gives the same ids and times. It reads account_, so an account
  // must be set when it is called.
  SocialProjectionFactory projection = [this, username](const std::string& mutationId) -> SocialProjection {
    const auto now = utcNow();
    protocol::OnlineFriendRequestView request{.requestId = pendingId(mutationId),
                                              .fromAccountId = account_->accountId,
                                              .fromUsername = account_->publicName(),
                                              .toAccountId = pendingId(mutationId),
                                              .toUsername = username,
                                              .status = "pending",
                                              .createdAtUtc = now,
                                              .updatedAtUtc = now};
    return [request](const OnlineSocialView& view) {
      auto result = view;
      result.outgoingRequests.push_back(request);
      return result;
    };
  };
  return sendSocialMutation("sendFriendRequest", {{"username", username}}, std::move(projection));
}

// The answered request leaves the incoming list either way; accepting also adds its sender to the
// friends.
Future<void> OnlineGameClient::respondFriendRequest(bool accept, std::string requestId) {
  SocialProjectionFactory projection = [accept, requestId](const std::string&) -> SocialProjection {
    return [accept, requestId](const OnlineSocialView& view) {
      auto result = view;
      // Searched in the untouched view, because erasing from the copy would invalidate an iterator
      // into it and the sender is still needed below.
      const auto found = std::find_if(view.incomingRequests.begin(), view.incomingRequests.end(),
                                      [&](const auto& request) { return request.requestId == requestId; });
      std::erase_if(result.incomingRequests, [&](const auto& request) { return request.requestId == requestId; });
      // If the request is no longer in the view, accepting adds no friend, as there is no sender
      // to take the name and id from.
      if (accept && found != view.incomingRequests.end()) {
        result.friends.push_back({.accountId = found->fromAccountId,
                                  .username = found->fromUsername,
                                  .usernameNormalized = lowerCase(found->fromUsername)});
      }
      return result;
    };
  };
  return sendSocialMutation("respondFriendRequest", {{"requestId", requestId}, {"accept", accept}},
                            std::move(projection));
}

// Takes out everything in the view tied to that friend, so no conversation, invite or pending
// battle is left pointing at someone missing from the friend list.
Future<void> OnlineGameClient::removeFriend(std::string friendAccountId) {
  SocialProjectionFactory projection = [friendAccountId](const std::string&) -> SocialProjection {
    return [friendAccountId](const OnlineSocialView& view) {
      auto result = view;
      const auto& id = friendAccountId;
      std::erase_if(result.friends, [&](const auto& item) { return item.accountId == id; });
      // Both directions are checked, as the friend is the sender of some messages and the
      // recipient of others.
      std::erase_if(result.messages, [&](const auto& item) { return item.fromAccountId == id || item.toAccountId == id; });
      std::erase_if(result.gameInvites,
                    [&](const auto& item) { return item.fromAccountId == id || item.toAccountId == id; });
      if (result.pendingBattle && result.pendingBattle->friendAccountId == id) result.pendingBattle.reset();
      return result;
    };
  };
  return sendSocialMutation("removeFriend", {{"friendAccountId", friendAccountId}}, std::move(projection));
}

// Sends the request and shows a provisional message built from what the client already knows. The
// names and the quoted text are looked up once, when the factory runs, and the inner function
// carries the finished message by value.
Future<void> OnlineGameClient::sendFriendMessage(std::string friendAccountId, std::string body,
                                                 std::optional<protocol::OnlineDeckShareView> deckShare,
                                                 std::optional<protocol::OnlineReplaySummary> replayShare,
                                                 std::optional<std::string> replyToMessageId) {
  boost::json::object payload{{"friendAccountId", friendAccountId}, {"body", body}};
  // Optional parts are left out of the payload rather than sent as null.
  if (deckShare) payload["deckShare"] = deckShare->toJson();
  if (replayShare) payload["replayShare"] = replayShare->toJson();
  if (replyToMessageId) payload["replyToMessageId"] = *replyToMessageId;
  SocialProjectionFactory projection = [this, friendAccountId, body, deckShare, replayShare,
                                        replyToMessageId](const std::string& mutationId) -> SocialProjection {
    const auto now = utcNow();
    OnlineFriendMessageView message{.messageId = pendingId(mutationId),
                                    .fromAccountId = account_->accountId,
                                    .fromUsername = account_->publicName(),
                                    .toAccountId = friendAccountId,
                                    .toUsername = "Player",
                                    .body = body,
                                    .messageType = deckShare ? "deckShare" : replayShare ? "replayShare" : "text",
                                    .deckShare = deckShare,
                                    .replayShare = replayShare,
                                    .replyToMessageId = replyToMessageId,
                                    .createdAtUtc = now};
    for (const auto& friendView : social_.friends) {
      if (friendView.accountId == friendAccountId) {
        message.toUsername = friendView.username;
        break;
      }
    }
    // When the quoted message is not in the view, the reply keeps its id but has no preview.
    if (replyToMessageId) {
      for (const auto& quoted : social_.messages) {
        if (quoted.messageId == *replyToMessageId) {
          // The preview is a copy, so later edits to the quoted message do not alter it.
          message.replyPreview = protocol::OnlineFriendMessageReplyPreview{.messageId = quoted.messageId,
                                                                            .fromAccountId = quoted.fromAccountId,
                                                                            .fromUsername = quoted.fromUsername,
                                                                            .label = friendMessageLabel(quoted)};
          break;
        }
      }
    }
    return [message, now](const OnlineSocialView& view) {
      auto result = view;
      result.messages.push_back(message);
      for (auto& friendView : result.friends) {
        // Uses the same time as the message's createdAtUtc, so the friend entry and its newest
        // message agree.
        if (friendView.accountId == message.toAccountId) friendView.lastMessageAtUtc = now;
      }
      return result;
    };
  };
  return sendSocialMutation("sendFriendMessage", std::move(payload), std::move(projection));
}

Future<void> OnlineGameClient::editFriendMessage(std::string body, std::string messageId) {
  // Taken when the edit is asked for, so the shown time does not depend on when the projection is
  // built or applied.
  const auto now = utcNow();
  SocialProjectionFactory projection = [body, messageId, now](const std::string&) -> SocialProjection {
    return [body, messageId, now](const OnlineSocialView& view) {
      // Capturing by reference is enough here, since replacingMessage calls the function before it
      // returns.
      return replacingMessage(view, messageId, [&](const OnlineFriendMessageView& message) {
        auto edited = message;
        edited.body = body;
        edited.editedAtUtc = now;
        return edited;
      });
    };
  };
  return sendSocialMutation("editFriendMessage", {{"messageId", messageId}, {"body", body}}, std::move(projection));
}

Future<void> OnlineGameClient::deleteFriendMessage(std::string messageId) {
  const auto now = utcNow();
  // Who may delete is asked before what may be deleted.
  try {
    requireCompleteAccount();
  } catch (...) {
    // This method is no coroutine, so an exception would reach the caller directly; wrapping it
    // keeps every failure of the check inside the Future.
    return Future<void>::failed(std::current_exception());
  }
  // Covers only messages in the current view; an id not found here goes on to the server.
  for (const auto& message : social_.messages) {
    if (message.messageId == messageId && message.replayShare) {
      return Future<void>::failed(std::make_exception_ptr(StateError("Replay messages cannot be deleted.")));
    }
  }
  SocialProjectionFactory projection = [this, messageId, now](const std::string&) -> SocialProjection {
    // The account id is copied when the factory runs, so the inner function no longer needs
    // account_.
    return [messageId, now, deletedBy = account_->accountId](const OnlineSocialView& view) {
      return replacingMessage(view, messageId, [&](const OnlineFriendMessageView& message) {
        // The entry stays in the list with its body; only the two deletion fields change.
        auto deleted = message;
        deleted.deletedAtUtc = now;
        deleted.deletedByAccountId = deletedBy;
        return deleted;
      });
    };
  };
  return sendSocialMutation("deleteFriendMessage", {{"messageId", messageId}}, std::move(projection));
}

Future<void> OnlineGameClient::setFriendMessageReaction(std::optional<std::string> emoji, std::string messageId) {
  boost::json::object payload{{"messageId", messageId}};
  // Without an emoji the key is absent from the request, and the projection passes the same empty
  // choice to reactionsWith.
  if (emoji) payload["emoji"] = *emoji;
  SocialProjectionFactory projection = [this, emoji, messageId](const std::string&) -> SocialProjection {
    return [emoji, messageId, accountId = account_->accountId,
            username = account_->publicName()](const OnlineSocialView& view) {
      return replacingMessage(view, messageId, [&](const OnlineFriendMessageView& message) {
        auto reacted = message;
        // Starts from the reactions in the view being projected, not from those at the time of the
        // call, so reactions that arrived since are taken into account.
        reacted.reactions = protocol::reactionsWith(message.reactions, emoji, accountId, username);
        return reacted;
      });
    };
  };
  return sendSocialMutation("setFriendMessageReaction", std::move(payload), std::move(projection));
}

// Clears the friend's unread count and stamps the messages together, so the badge and the
// conversation do not disagree.
Future<void> OnlineGameClient::markFriendMessagesRead(std::string friendAccountId) {
  const auto now = utcNow();
  SocialProjectionFactory projection = [friendAccountId, now](const std::string&) -> SocialProjection {
    return [friendAccountId, now](const OnlineSocialView& view) {
      auto result = view;
      for (auto& friendView : result.friends) {
        if (friendView.accountId == friendAccountId) friendView.unreadCount = 0;
      }
      for (auto& message : result.messages) {
        // Only the friend's own messages are stamped, and one already read keeps its first time:
        // of two from the friend, one read earlier, just the other gets now.
        if (message.fromAccountId == friendAccountId && !message.readAtUtc) message.readAtUtc = now;
      }
      return result;
    };
  };
  return sendSocialMutation("markFriendMessagesRead", {{"friendAccountId", friendAccountId}}, std::move(projection));
}

Future<protocol::OnlinePlayerReportReceipt> OnlineGameClient::reportFriendMessage(std::string messageId) {
  // Only the message id is sent along with the source, and no projection is made, so nothing in
  // the social view changes here.
  return submitPlayerReport(protocol::OnlinePlayerReportSubmission{
      .source = protocol::OnlinePlayerReportSource::friendMessage, .messageId = std::move(messageId)});
}

}  // namespace zelk::online
