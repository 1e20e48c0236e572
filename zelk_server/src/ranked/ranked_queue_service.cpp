/*
 * Holds the players waiting for a ranked game and pairs the two who joined a format first. A join
 * or leave request runs through answer, which applies its change once per mutation id and replies
 * with the resulting status; a successful join then calls matchPlayers. The places and the join
 * order describe the same accounts and must change together, because matching looks up a place for
 * each id in the order.
 */
#include "ranked/ranked_queue_service.h"

#include "client_texts.h"
#include "ranked/ranked_deck_rules.h"
#include "service_storage.h"

#include <algorithm>
#include <chrono>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineRankedQueueStatus;

// Why the deck may not queue in the format; none when it may.
std::optional<std::string> deckRefusal(const protocol::OnlineSavedDeck& deck, protocol::OnlineRankedFormat format) {
  const auto issues = rankedDeckIssues(deck, format);
  if (issues.empty()) return std::nullopt;
  std::string joined;
  for (const auto& issue : issues) joined += (joined.empty() ? "" : " ") + issue;
  return filledClientText(format == protocol::OnlineRankedFormat::standard
                              ? "This deck is not legal in Standard: {issues}"
                              : "This deck is not legal in Extra: {issues}",
                          {{"issues", joined}});
}

}  // namespace

RankedQueueService::RankedQueueService(const AccountService& accounts, const DeckService& decks)
    : accounts_(accounts), decks_(decks) {}

// A place whose connection has ended reads as no place at all, even before matchPlayers has
// removed it.
OnlineRankedQueueStatus RankedQueueService::statusOf(const std::string& accountId) const {
  const auto place = places_.find(accountId);
  if (place == places_.end() || place->second.connection.expired()) return {};
  return place->second.status;
}

// Applies a change at most once per account and mutation id. A repeated request skips the change
// and gets the account's current status, not a copy of the first reply. Joining and leaving share
// the same set of seen ids, so each new request needs a fresh one.
void RankedQueueService::answer(Session& session, const OnlineEnvelope& request, const std::string& accountId,
                                const std::function<void()>& change) {
  const auto mutationId = request.mutationId.value_or("");
  if (mutationId.empty()) throw RequestRefused("invalid_request", "Missing mutation id.");
  if (!seenMutations_.contains({accountId, mutationId})) {
    try {
      change();
    } catch (const RequestRefused& refusal) {
      session.reply(request, "mutationRejected",
                    {{"errorCode", refusal.code}, {"errorMessage", refusal.what()}, {"retryable", refusal.retryable}});
      return;
    }
    // Reached only when the change succeeded: a refused request is not remembered, so the same id
    // can be sent again and is then tried in full.
    seenMutations_.insert({accountId, mutationId});
  }
  session.reply(request, "mutationAccepted", {{"result", statusOf(accountId).toJson()}});
}

void RankedQueueService::registerMessages(MessageRegistry& messages) {
  messages.add("joinRankedQueue", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    // Stays empty when the join is refused or repeated, so matching runs only after a new join. It
    // also runs after the reply, so the player hears of the accepted join before any match.
    std::optional<protocol::OnlineRankedFormat> joined;
    answer(session, request, accountId, [&] {
      const auto account = accounts_.publicAccount(accountId);
      if (!account || account->username.empty()) throw RequestRefused("username_required", "Choose a username first.");
      const auto format = engine::enumFromName<protocol::OnlineRankedFormat>(requiredText(request.payload, "format"));
      if (!format) throw RequestRefused("invalid_format", "Choose the Standard or Extra queue.");
      const auto deck = decks_.deck(accountId, requiredText(request.payload, "deckId"));
      if (!deck) throw RequestRefused("deck_not_found", "Choose one of your saved decks.");
      if (const auto refusal = deckRefusal(*deck, *format)) throw RequestRefused("deck_not_legal", *refusal);
      // The checks above come before the first change, so a refused join leaves an earlier place
      // as it was. Joining again moves the account to the back; a second entry in the order could
      // pair a player with themselves.
      std::erase(joinOrder_, accountId);
      joinOrder_.push_back(accountId);
      places_[accountId] = {{.searching = true,
                             .format = format,
                             .deckId = deck->id,
                             .leaderId = deck->leaderId,
                             .joinedAtUtc = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now())},
                            session.liveness()};
      joined = format;
    });
    if (joined) matchPlayers(*joined);
  });
  messages.add("leaveRankedQueue", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    answer(session, request, accountId, [&] {
      // Both erasures do nothing for an account that isn't waiting, so leaving without a place is
      // still accepted.
      places_.erase(accountId);
      std::erase(joinOrder_, accountId);
    });
  });
}

// Makes at most one pair in the given format. The first sweep covers both formats and guarantees
// that every id left in the join order has a place, which the later lookups with at() rely on.
void RankedQueueService::matchPlayers(protocol::OnlineRankedFormat format) {
  // Places of ended connections go first.
  std::erase_if(joinOrder_, [this](const std::string& accountId) {
    const auto place = places_.find(accountId);
    const bool gone = place == places_.end() || place->second.connection.expired();
    if (gone) places_.erase(accountId);
    return gone;
  });
  // A deck saved again while it waits is held to the rules again before it is played:
  // one no longer legal loses its place, and its player is told why.
  std::erase_if(joinOrder_, [&](const std::string& accountId) {
    const auto& status = places_.at(accountId).status;
    if (status.format != format) return false;
    const auto deck = decks_.deck(accountId, status.deckId.value_or(""));
    const auto refusal = deck ? deckRefusal(*deck, format) : std::optional<std::string>("The deck is no longer saved.");
    if (!refusal) return false;
    // The status reference points into this place and must not be used after the erasure.
    places_.erase(accountId);
    if (auto* session = accounts_.liveSession(accountId)) {
      OnlineEnvelope left;
      left.type = "rankedQueueUpdated";
      left.payload = OnlineRankedQueueStatus{}.toJson();
      left.payload["message"] = *refusal;
      session->send(left);
    }
    return true;
  });
  // The join order mixes both formats. If A joins Standard, B Extra and C Standard, the Standard
  // list is A, C and B keeps waiting.
  std::vector<std::string> waiting;
  for (const auto& accountId : joinOrder_) {
    if (places_.at(accountId).status.format == format) waiting.push_back(accountId);
  }
  if (waiting.size() < 2) return;
  // The seats copy the statuses because the places are erased below, while the callback still
  // needs the deck and leader.
  const Seat first{waiting[0], places_.at(waiting[0]).status};
  const Seat second{waiting[1], places_.at(waiting[1]).status};
  for (const auto& seat : {first, second}) {
    places_.erase(seat.accountId);
    std::erase(joinOrder_, seat.accountId);
    if (auto* session = accounts_.liveSession(seat.accountId)) {
      OnlineEnvelope found;
      found.type = "rankedMatchFound";
      found.payload = {{"format", engine::enumName(format)}};
      session->send(found);
    }
  }
  // Called last, when both players have left the queue and been notified, so the callback finds
  // neither of them waiting.
  if (matchFound) matchFound(first, second);
}

}  // namespace zelk::server
