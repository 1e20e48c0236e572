/*
 * Covers the rules behind the banners for pending battles and incoming invites. The first part
 * feeds plain inputs to pure decision functions and reads back the banner, its label and its
 * position, with the time passed in as data. The second part runs the model on a signed-in client
 * with a fake channel and checks which messages an answer sends. Accepting needs a deck list first
 * and may be refused, while declining goes out directly.
 */
#include <gtest/gtest.h>

#include "online/online_game_client.h"
#include "overlays/pending_battle_overlay.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/signed_in_client_fixture.h"

namespace zelk::online::overlays {
namespace pending_battle_overlay_test {

using namespace std::chrono_literals;

// A fixed instant instead of the real clock, so that expiry is decided by the offsets in each
// case.
protocol::UtcDateTime noon() { return protocol::parseIsoDateTime("2026-03-01T12:00:00Z"); }

// Open at noon: created a minute before, expiring four minutes after. All invites share these
// times, so only the id and the sender tell them apart.
protocol::OnlineGameInviteView invite(std::string id, std::string from) {
  return {.inviteId = std::move(id), .fromAccountId = "account-" + from, .fromUsername = from,
          .toAccountId = "account-1", .toUsername = "Mira", .createdAtUtc = noon() - 1min,
          .updatedAtUtc = noon() - 1min, .expiresAtUtc = noon() + 4min};
}

// The least input under which a banner can appear. In the fixture at the end the same name means
// the inherited member, because class scope is searched first.
PendingBattleInputs signedIn() {
  return {.hasAccount = true, .now = noon()};
}

protocol::OnlineRoomView waitingRoom(protocol::OnlinePrivateRoomFormat format) {
  protocol::OnlineRoomView room;
  room.roomId = "room-1";
  room.privateSettings = protocol::OnlinePrivateRoomSettings{.format = format};
  return room;
}

// Without a second argument the deck has no leader and cannot be played.
protocol::OnlineSavedDeck deck(std::string id, std::string leaderId = {}) {
  protocol::OnlineSavedDeck saved;
  saved.id = std::move(id);
  saved.leaderId = std::move(leaderId);
  return saved;
}

// Only the expiry varies, since it decides whether a sent invite still counts.
protocol::OnlinePendingBattleView sentInvite(protocol::UtcDateTime expires) {
  return {.inviteId = "sent-1", .friendUsername = "Ilse", .expiresAtUtc = expires};
}

TEST(PendingBattleOverlayDecisionTest, ThePendingBannerFollowsTheFirstRuleThatHolds) {
  const protocol::OnlineRankedQueueStatus searching{.searching = true, .format = protocol::OnlineRankedFormat::extra};
  struct Case {
    const char* what;
    PendingBattleInputs inputs;
    PendingBannerKind expected;
    QString label;
  };
  // Every case starts from a fresh signed-in state, so a change made for one cannot leak into the
  // next.
  auto with = [](auto change) {
    auto inputs = signedIn();
    change(inputs);
    return inputs;
  };
  // Most cases set more than one condition, because it is the precedence that matters. A waiting
  // private room beats a search; being in a room, lacking a name or a superseded connection
  // silences everything; an invite that expired a second ago is skipped and the search behind it
  // shows.
  const std::vector<Case> cases{
      {"a waiting private room wins over a ranked search",
       with([&](auto& in) {
         in.waitingPrivateRoom = waitingRoom(protocol::OnlinePrivateRoomFormat::unlimited);
         in.rankedQueue = searching;
       }),
       PendingBannerKind::privateRoom, QStringLiteral("Private · Unlimited")},
      {"in a room nothing is pending", with([&](auto& in) {
         in.inRoom = true;
         in.rankedQueue = searching;
         in.pendingBattle = sentInvite(noon() + 1min);
       }),
       PendingBannerKind::none, QString()},
      {"a ranked search alone", with([&](auto& in) { in.rankedQueue = searching; }), PendingBannerKind::ranked,
       QStringLiteral("Ranked · Extra")},
      {"a sent invite still open", with([&](auto& in) { in.pendingBattle = sentInvite(noon() + 1min); }),
       PendingBannerKind::friendBattle, QStringLiteral("Friend · Ilse")},
      {"an expired sent invite gives way to the ranked search", with([&](auto& in) {
         in.pendingBattle = sentInvite(noon() - 1s);
         in.rankedQueue = searching;
       }),
       PendingBannerKind::ranked, QStringLiteral("Ranked · Extra")},
      {"an expired sent invite alone", with([&](auto& in) { in.pendingBattle = sentInvite(noon() - 1s); }),
       PendingBannerKind::none, QString()},
      {"an account that still needs a name", with([&](auto& in) {
         in.requiresUsername = true;
         in.rankedQueue = searching;
       }),
       PendingBannerKind::none, QString()},
      {"a superseded connection", with([&](auto& in) {
         in.connectionSuperseded = true;
         in.rankedQueue = searching;
       }),
       PendingBannerKind::none, QString()},
  };
  for (const auto& c : cases) {
    const auto state = decidePendingBattleOverlay(c.inputs);
    EXPECT_EQ(state.pending, c.expected) << c.what;
    EXPECT_EQ(state.pendingLabel, c.label) << c.what;
  }
  // The match mode alone changes the first word of the label; the kind of invite and its expiry
  // are as in the friend case.
  auto training = signedIn();
  training.pendingBattle = sentInvite(noon() + 1min);
  training.pendingBattle->matchMode = protocol::OnlineMatchMode::training;
  EXPECT_EQ(decidePendingBattleOverlay(training).pendingLabel, QStringLiteral("Training · Ilse"));
  EXPECT_EQ(decidePendingBattleOverlay(training).pendingCancelId, QStringLiteral("global-pending-battle-cancel"));
}

TEST(PendingBattleOverlayDecisionTest, TheNewestInviteShowsWithTheCountOfTheOthers) {
  auto inputs = signedIn();
  // A single invite has no others, so no "+0" may appear.
  inputs.incomingInvites = {invite("newest", "Ilse")};
  EXPECT_EQ(decidePendingBattleOverlay(inputs).inviteLabel, QStringLiteral("Friend · Ilse"));
  // Three invites give 3 - 1 = 2 others, and the front entry is the one shown.
  inputs.incomingInvites = {invite("newest", "Ilse"), invite("b", "Tom"), invite("c", "Ada")};
  const auto state = decidePendingBattleOverlay(inputs);
  EXPECT_EQ(state.inviteLabel, QStringLiteral("Friend · Ilse +2"));
  EXPECT_EQ(state.invite->inviteId, "newest");
}

TEST(PendingBattleOverlayDecisionTest, MaintenanceAndANarrowWindowMoveTheBannersDown) {
  auto inputs = signedIn();
  inputs.rankedQueue.searching = true;
  inputs.incomingInvites = {invite("newest", "Ilse")};
  const auto plain = decidePendingBattleOverlay(inputs);
  // The layout switches at a width of 900. With the search banner also present, a narrower window
  // puts the invite 66 px lower, at 10 + 66 = 76 instead of 10.
  EXPECT_EQ(plain.inviteTop(899) - plain.inviteTop(900), 66);
  EXPECT_EQ(plain.inviteTop(900), 10);
  inputs.maintenanceWarns = true;
  const auto warned = decidePendingBattleOverlay(inputs);
  // A warning pushes both banners from 10 to 82, 72 px down. It does not forbid accepting; that
  // takes newBattlesBlocked as well.
  EXPECT_EQ(warned.pendingTop(), 82);
  EXPECT_EQ(warned.inviteTop(1280), 82);
  EXPECT_TRUE(warned.acceptAllowed);
  inputs.newBattlesBlocked = true;
  EXPECT_FALSE(decidePendingBattleOverlay(inputs).acceptAllowed);
  // Narrow windows leave 10 px on each side, 400 - 20 = 380; wide ones stop at 520.
  EXPECT_EQ(incomingInviteWidth(400), 380);
  EXPECT_EQ(incomingInviteWidth(1280), 520);
}

TEST(PendingBattleOverlayDecisionTest, AnAcceptedInvitePlaysTheStoredDeckOrTheFirstWithALeader) {
  // A leader id of blanks counts as none. The stored deck wins only if it exists and has a leader;
  // otherwise the first usable deck in list order is taken, here the second entry.
  const std::vector<protocol::OnlineSavedDeck> decks{deck("no-leader", "  "), deck("first", "L1"), deck("stored", "L2")};
  EXPECT_EQ(inviteDeck(decks, QStringLiteral("stored"))->id, "stored");
  EXPECT_EQ(inviteDeck(decks, QStringLiteral("gone"))->id, "first");
  EXPECT_EQ(inviteDeck(decks, QStringLiteral("no-leader"))->id, "first");
  EXPECT_EQ(inviteDeck(decks, std::nullopt)->id, "first");
  // No usable deck gives an empty result, not a deck without a leader.
  EXPECT_FALSE(inviteDeck({deck("no-leader")}, std::nullopt));
}

class PendingBattleOverlayTest : public test::SignedInClientFixture {
 protected:
  // The member initialisers have run by now, so the model exists. It is declared after the
  // preferences it is given and is therefore destroyed before them.
  PendingBattleOverlayTest() {
    model.setClient(client.get());
    model.setPreferences(&preferences);
  }
  // Delivers the invites as the server would, inside a social view, so the client's own handling
  // passes them on to the model.
  void receiveInvites(std::vector<protocol::OnlineGameInviteView> invites) {
    protocol::OnlineSocialView view;
    view.gameInvites = std::move(invites);
    channel->receive(boost::json::object{{"type", "gameInviteReceived"}, {"payload", {{"social", view.toJson()}}}});
  }
  test::FakeOnlineChannel* channel = &signedIn();
  settings::UiPreferencesController preferences{std::make_shared<settings::MemoryPreferencesStore>()};
  PendingBattleOverlayModel model{scheduler};
};

TEST_F(PendingBattleOverlayTest, WithoutADeckThatHasALeaderTheInviteIsNotAnswered) {
  receiveInvites({invite("invite-1", "Ilse")});
  ASSERT_TRUE(model.inviteShown());
  EXPECT_EQ(model.inviteBannerId(), QStringLiteral("incoming-battle-invite-invite-1"));
  // Accepting first asks for the decks. The model is busy until that answer arrives, which is what
  // makes the second press harmless.
  model.respond(true);
  EXPECT_TRUE(model.busy());
  model.respond(true);
  ASSERT_EQ(sentOfType(*channel, "listDecks").size(), 1U) << "a second press while answering does nothing";
  // The only deck offered has no leader, so none can be chosen.
  answerLast(*channel, "deckList", {{"decks", boost::json::array{deck("d1").toJson()}}});
  // The deck answer is handled in a later turn of the scheduler, so the outcome is visible only
  // after this.
  scheduler.runNextTurns();
  EXPECT_TRUE(sentOfType(*channel, "respondGameInvite").empty());
  EXPECT_FALSE(model.busy());
  // The refusal must leave the invite open, so that the player can pick a deck and try again.
  EXPECT_TRUE(model.inviteShown());
  EXPECT_EQ(model.inviteRefusal(), QStringLiteral("Choose a deck with a leader in Battle first."))
      << "the banner says why";
}

TEST_F(PendingBattleOverlayTest, DuringABattleLockAcceptIsRefusedAndDeclineStillAnswers) {
  receiveInvites({invite("invite-1", "Ilse")});
  // A start in 10 minutes is close enough for the block on new battles to be in force already.
  protocol::OnlineMaintenanceWindow window{.maintenanceId = "m-1",
                                           .serverNowUtc = noon(),
                                           .startsAtUtc = noon() + 10min,
                                           .expectedEndAtUtc = noon() + 40min,
                                           .revision = 1};
  channel->receive(boost::json::object{{"type", "maintenanceStateChanged"},
                                       {"payload", protocol::OnlineMaintenanceState::forWindow(window).toJson()}});
  EXPECT_FALSE(model.acceptEnabled());
  EXPECT_EQ(model.pendingTop(), 82);
  model.respond(true);
  // The refusal comes before any deck request, so the model never becomes busy.
  EXPECT_FALSE(model.busy());
  model.respond(false);
  const auto answers = sentOfType(*channel, "respondGameInvite");
  // One message in total proves that the refused accept sent nothing. A decline plays no deck, so
  // it carries no deckId.
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].payload.at("accept"), false);
  EXPECT_FALSE(answers[0].payload.contains("deckId"));
}

}  // namespace pending_battle_overlay_test
}  // namespace zelk::online::overlays
