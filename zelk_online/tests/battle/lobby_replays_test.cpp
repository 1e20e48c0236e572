/*
 * Checks how the lobby opens replays and the decks played in them, with all outside services
 * replaced by recording lambdas. The fixture hands these to LobbyReplays; fetching a replay and
 * closing its page stay pending until a test settles the promise, while the other calls answer at
 * once. Tests then compare the recorded calls, log lines, notices and errors, so the order of
 * requests counts as much as their content. The naming and ordering of a copied deck is tested
 * separately, as a plain function.
 */
#include "battle/lobby_replays.h"

#include "battle/lobby_floating_windows.h"
#include "support/catalog_test_cards.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <deque>

namespace zelk::online::battle {
namespace lobby_replays_test {

using protocol::OnlineDeckShareView;
using protocol::OnlineReplaySummary;
using protocol::OnlineSavedDeck;

// The spaces around the name are deliberate: the copied deck is expected to be called "Harbor
// Warden", without them.
const test::TestCard leaderCard{.category = "Leader", .id = "TW01-001", .name = "  Harbor Warden  "};
// A name of nothing but spaces must count as no name, which leads to the fallback "Replay deck".
const test::TestCard blankLeader{.category = "Leader", .id = "TW01-002", .name = "   "};

OnlineDeckShareView deckView(const std::string& leaderId) {
  return {.name = "Ada deck", .leaderId = leaderId, .cards = {{"TW01-010", 4}}, .cardOrder = {"TW01-010"}};
}

// Without decks the summary stands for a match whose decks must be requested. With them, the
// opponent's leader is an id that the test catalogue lacks.
OnlineReplaySummary summary(const std::string& replayId, bool withDecks) {
  OnlineReplaySummary replay;
  replay.replayId = replayId;
  replay.selfPlayerId = "p1";
  replay.opponentPlayerId = "p2";
  if (withDecks) {
    replay.selfDeck = deckView(leaderCard.id);
    replay.opponentDeck = deckView("TW09-999");
  }
  return replay;
}

OnlineSavedDeck savedDeck(std::optional<std::int64_t> libraryOrder) {
  OnlineSavedDeck deck;
  deck.id = "d";
  deck.libraryOrder = libraryOrder;
  return deck;
}

// The copy goes one below the lowest order in use: 3, -2 and an unset order give -2 - 1 = -3. With
// no deck, or with unset orders alone, it gets 0.
TEST(ReplayDeckCopy, IsNamedAfterItsLeaderAndGoesFirstInTheLibrary) {
  const auto cards = test::cardsById({leaderCard, blankLeader});
  struct Case {
    std::string leaderId;
    std::vector<OnlineSavedDeck> decks;
    std::string name;
    std::int64_t libraryOrder;
  };
  const std::vector<Case> cases{
      {leaderCard.id, {savedDeck(3), savedDeck(-2), savedDeck(std::nullopt)}, "Harbor Warden", -3},
      {"TW09-999", {}, "Replay deck", 0},
      {blankLeader.id, {savedDeck(std::nullopt)}, "Replay deck", 0},
  };
  for (const auto& c : cases) {
    // The time in microseconds becomes the id, so 1'700'000'000'000'123 gives
    // "deck-1700000000000123".
    const auto copy = replayDeckCopy(deckView(c.leaderId), cards, c.decks, 1'700'000'000'000'123);
    EXPECT_EQ(copy.name, c.name) << c.leaderId;
    ASSERT_TRUE(copy.libraryOrder) << c.leaderId;
    EXPECT_EQ(*copy.libraryOrder, c.libraryOrder) << c.leaderId;
    EXPECT_EQ(copy.id, "deck-1700000000000123");
    EXPECT_EQ(copy.leaderId, c.leaderId);
    EXPECT_EQ(copy.cards, deckView(c.leaderId).cards);
    EXPECT_EQ(copy.cardOrder, deckView(c.leaderId).cardOrder);
  }
}

// Services that record every request and answer when the test says.
class LobbyReplaysTest : public ::testing::Test {
 protected:
  LobbyReplaysTest() {
    LobbyReplayServices services;
    services.replays = [this] { return replays; };
    services.getReplay = [this](std::string id) {
      calls.push_back("getReplay " + id);
      // The promise stays in the deque and its future goes to the caller, so the request is
      // pending until a test resolves or rejects it.
      return replayAnswers.emplace_back().future();
    };
    // This future stands for the time the replay page is shown; resolving it plays the part of the
    // user leaving the page.
    services.showReplay = [this](protocol::OnlineReplayData replay) {
      calls.push_back("showReplay " + replay.summary.replayId);
      return pageClosed.emplace_back().future();
    };
    services.getReplayBranchState = [this](std::string id, std::int64_t sequence) {
      calls.push_back("getReplayBranchState " + id + " " + std::to_string(sequence));
      // Fails at once, so a deck that has to be rebuilt ends in the log and never reaches the
      // viewer.
      return Future<protocol::OnlineReplayBranchState>::failed(
          std::make_exception_ptr(std::runtime_error("Replay deck not found.")));
    };
    services.showDeckViewer = [this](OnlineDeckShareView deck, social::DeckShareViewerActions actions) {
      calls.push_back("showDeckViewer " + deck.leaderId);
      viewerActions = std::move(actions);
      return Future<void>::ready();
    };
    services.decks = [this] { return decks; };
    services.upsertDeck = [this](OnlineSavedDeck deck) {
      calls.push_back("upsertDeck " + deck.id + " " + deck.name);
      if (failSave) return Future<void>::failed(std::make_exception_ptr(std::runtime_error("Deck store offline.")));
      return Future<void>::ready();
    };
    // Counts up before returning, so the first call gives 42 and two copies made in a row get
    // different ids.
    services.nowMicroseconds = [this] { return ++now; };
    services.cardsById = [] { return test::cardsById({leaderCard}); };
    services.debugLog = [this](const QString& line) { log.push_back(line.toStdString()); };
    services.notice = [this](const QString& text) { notices.push_back(text.toStdString()); };
    services.reportError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    replays_ = std::make_unique<LobbyReplays>(std::move(services));
  }

  std::vector<OnlineReplaySummary> replays{summary("r1", true), summary("r2", false)};
  std::vector<OnlineSavedDeck> decks{savedDeck(3), savedDeck(-2)};
  std::vector<std::string> calls, log, notices, errors;
  // A deque keeps references to its elements valid when another is appended at the end, so earlier
  // promises are not moved by a later request.
  std::deque<Promise<protocol::OnlineReplayData>> replayAnswers;
  std::deque<Promise<void>> pageClosed;
  social::DeckShareViewerActions viewerActions;
  std::int64_t now = 41;
  bool failSave = false;
  // Declared last, so it is destroyed before the lists that its callbacks write to.
  std::unique_ptr<LobbyReplays> replays_;
};

TEST_F(LobbyReplaysTest, TwoQuickOpensShowOnlyTheFirstReplayAndAFailureOnlyReachesTheLog) {
  replays_->openReplayFromHistory(QStringLiteral("r1"));
  // The first replay is still being fetched, so this call is dropped: it sends no request and does
  // not replace the opening id.
  replays_->openReplayFromHistory(QStringLiteral("r2"));
  EXPECT_EQ(calls, (std::vector<std::string>{"getReplay r1"}));
  EXPECT_EQ(replays_->openingReplayId(), "r1");
  protocol::OnlineReplayData data;
  data.summary.replayId = "r1";
  replayAnswers.front().resolve(data);
  // Read straight after resolving, with no waiting: the continuation has to run within resolve.
  EXPECT_EQ(calls.back(), "showReplay r1");
  // Still open while the page shows.
  EXPECT_EQ(replays_->openingReplayId(), "r1");
  pageClosed.front().resolve();
  EXPECT_EQ(replays_->openingReplayId(), "");

  replays_->openReplayFromHistory(QStringLiteral("r2"));
  // The answers now hold one promise for r1 and one for r2, so the last is the pending one. Its
  // failure must also clear the opening id, or later opens would be blocked.
  replayAnswers.back().reject(std::make_exception_ptr(std::runtime_error("gone")));
  EXPECT_EQ(log, (std::vector<std::string>{"Replay unavailable: gone"}));
  EXPECT_EQ(replays_->openingReplayId(), "");
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(LobbyReplaysTest, TheProfileWindowIsHiddenBeforeTheReplayIsFetched) {
  LobbyFloatingWindow window;
  // Keeping the window when closed is what lets present() stay true below while its progress goes
  // back to 0.
  window.setKeptWhenClosed(true);
  window.open();
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() == 1; }));
  replays_->setProfileWindow(&window);
  replays_->openReplayFromHistory(QStringLiteral("r1"));
  // Opening the replay returns before the window has finished closing, and nothing may be fetched
  // until then.
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(test::waitUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(window.progress(), 0);
  EXPECT_TRUE(window.present());
  EXPECT_EQ(calls, (std::vector<std::string>{"getReplay r1"}));
}

TEST_F(LobbyReplaysTest, ADeckTheSummaryCarriesNeedsNoRequestAndAMissingOneIsRebuiltPerClick) {
  replays_->openReplayDeckOf(QStringLiteral("r1"), QStringLiteral("p1"));
  replays_->openReplayDeckOf(QStringLiteral("r1"), QStringLiteral("p2"));
  EXPECT_EQ(calls, (std::vector<std::string>{"showDeckViewer " + leaderCard.id, "showDeckViewer TW09-999"}));

  calls.clear();
  replays_->openReplayDeckOf(QStringLiteral("r2"), QStringLiteral("p2"));
  replays_->openReplayDeckOf(QStringLiteral("r2"), QStringLiteral("p2"));
  // Two clicks give two requests at sequence 0: neither an open request nor the earlier failure is
  // remembered.
  EXPECT_EQ(calls, (std::vector<std::string>(2, "getReplayBranchState r2 0")));
  EXPECT_EQ(log, (std::vector<std::string>(2, "Deck unavailable: Replay deck not found.")));
}

TEST_F(LobbyReplaysTest, TheViewersAddSavesANewCopyEachTimeAndShowsDeckAdded) {
  replays_->openReplayDeckOf(QStringLiteral("r1"), QStringLiteral("p1"));
  ASSERT_TRUE(viewerActions.onImport);
  // The action is copied out of the viewer's actions and called repeatedly, as a user may press
  // the button more than once.
  const auto add = viewerActions.onImport;
  (void)add();
  (void)add();
  // The clock starts at 41, so the two saves get the ids 42 and 43 and the second does not
  // overwrite the first.
  EXPECT_EQ(calls, (std::vector<std::string>{"showDeckViewer " + leaderCard.id, "upsertDeck deck-42 Harbor Warden",
                                             "upsertDeck deck-43 Harbor Warden"}));
  EXPECT_EQ(notices, (std::vector<std::string>(2, "Deck added.")));

  failSave = true;
  (void)add();
  // The count stays at the two earlier notices: a failed save reports the error's own text and
  // does not claim that the deck was added.
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_EQ(errors, (std::vector<std::string>{"Deck store offline."}));
}

}  // namespace lobby_replays_test
}  // namespace zelk::online::battle
