/*
 * Stands in for the ranked client under the control of a test. The getters return public fields
 * that the test sets, while requests for a public profile or a leaderboard queue a promise that
 * the test settles later by index, in whatever order it likes. The player's own profile is the
 * exception and is answered at once. Setting a field emits nothing, so a test emits changed()
 * itself, or calls answerBoard(), which updates the fields, signals and answers in one go. The
 * free functions below build leaderboards to answer with.
 */
#pragma once

// Ranked reads that record what they are asked and answer when the test says,
// for the rank screen, the public profile and the lobby's side panels.

#include "rank/ranked_read_client.h"

#include <deque>
#include <string>
#include <vector>

namespace zelk::test {

class FakeRankedClient : public online::rank::RankedReadClient {
 public:
  // Keeps the question beside its promise, so a test can check what was asked before answering it.
  struct BoardRequest {
    protocol::OnlineRankedFormat format;
    bool global;
    std::optional<std::string> leaderId;
    online::Promise<protocol::OnlineRankedLeaderboard> answer;
  };

  // Signed in from the start; a test resets this to play a signed-out client.
  std::optional<protocol::OnlineAccountView> signedIn = [] {
    protocol::OnlineAccountView me;
    me.accountId = "me";
    me.email = "me@example.test";
    me.username = "Me";
    me.countryCode = "fr";
    return me;
  }();
  protocol::OnlineRankedProfile profile;
  std::optional<protocol::OnlineRankedLeaderboard> board;
  bool stale = false;
  std::optional<std::string> staleError;
  // Adding to the end of a deque leaves references to earlier elements valid, so a test may hold
  // on to one request while more come in.
  std::deque<BoardRequest> boardRequests;
  std::deque<online::Promise<protocol::OnlineRankedProfile>> publicRequests;
  std::vector<std::string> publicAccountIds;
  int profileRequests = 0;

  std::optional<protocol::OnlineAccountView> account() const override { return signedIn; }
  protocol::OnlineRankedProfile rankedProfile() const override { return profile; }
  std::optional<protocol::OnlineRankedLeaderboard> rankedLeaderboard() const override { return board; }
  bool rankedLeaderboardStale() const override { return stale; }
  std::optional<std::string> rankedLeaderboardError() const override { return staleError; }

  online::Future<protocol::OnlineRankedProfile> getRankedProfile() override {
    // The answer is immediate, so this count is what shows that a fetch took place.
    ++profileRequests;
    return online::Future<protocol::OnlineRankedProfile>::ready(profile);
  }
  online::Future<protocol::OnlineRankedProfile> getPublicRankedProfile(std::string accountId) override {
    // Grows in step with publicRequests: the same index in both belongs to the same call.
    publicAccountIds.push_back(accountId);
    return publicRequests.emplace_back().future();
  }
  online::Future<protocol::OnlineRankedLeaderboard> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global,
                                                                         std::optional<std::string> leaderId) override {
    // leaderId is moved into the record and must not be read after this.
    auto& request = boardRequests.emplace_back(BoardRequest{format, global, std::move(leaderId), {}});
    return request.answer.future();
  }

  // Answers request `index` as the real client does: the board becomes the current one.
  void answerBoard(std::size_t index, protocol::OnlineRankedLeaderboard answer, bool asStale = false) {
    // The fields are set before changed() is emitted, so a listener that reads the getters sees
    // the new board. The answer is copied here because the last line moves it away. That line also
    // throws for an index without a request, by which time the fields have already changed.
    board = answer;
    stale = asStale;
    staleError = asStale ? std::optional<std::string>("The leaderboard is unavailable right now.") : std::nullopt;
    Q_EMIT changed();
    boardRequests.at(index).answer.resolve(std::move(answer));
  }
};

inline protocol::OnlineRankedLeaderboardEntry rankEntry(std::int64_t position, const std::string& accountId,
                                                        const std::string& leaderId, bool self = false) {
  // Bounties fall by 1,000,000 a place, in keeping with the order: position 1 has 99,000,000 and
  // position 5 has 95,000,000. They reach 0 at position 100.
  return {.position = position,
          .accountId = accountId,
          .username = "Player " + accountId,
          .bounty = 100'000'000 - position * 1'000'000,
          .leaderId = leaderId,
          .countryCode = "de",
          .isSelf = self};
}

// A board of `count` entries; the player's own entry is the one at `ownIndex`, or
// none when it lies outside.
inline protocol::OnlineRankedLeaderboard rankBoard(protocol::OnlineRankedFormat format, bool global,
                                                   std::optional<std::string> leaderId, int count, int ownIndex = -1) {
  protocol::OnlineRankedLeaderboard board{.format = format, .global = global, .leaderId = std::move(leaderId)};
  for (int i = 0; i < count; ++i) {
    // Indexes start at 0 and positions at 1: an ownIndex of 4 puts "me" at position 5, between
    // "p4" and "p6".
    const bool own = i == ownIndex;
    board.entries.push_back(rankEntry(i + 1, own ? "me" : "p" + std::to_string(i + 1), "TW02-901", own));
  }
  // The range check also covers the default of -1, which leaves both own-entry fields unset.
  // Otherwise they are copies of the listed entry, so the position and bounty agree with the
  // board.
  if (ownIndex >= 0 && ownIndex < count) {
    board.selfEntry = board.entries[static_cast<std::size_t>(ownIndex)];
    board.selfEntries = {*board.selfEntry};
  }
  return board;
}

}  // namespace zelk::test
