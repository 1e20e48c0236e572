/*
 * Pins down the rules the battle lobby is computed from: the poster's label and design, the rated
 * and leaderboard formats, stored names, deck numbering, the play button and the page's
 * proportions. These are plain function calls on values, so no client, store or scheduler is
 * involved. Where a rule depends on several inputs, a table lists the combinations and the failure
 * message carries the mode or card id, which tells the rows apart.
 */
#include "battle/battle_screen_values.h"

#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_screen_values_test {

using detail::BattleMode;
using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;
using test::TestCard;

// A format counts as legal when its issue list is empty, so only refused formats get an entry.
decks::DeckLegalityReport reportOf(bool standardLegal, bool extraLegal) {
  decks::DeckLegalityReport report;
  if (!standardLegal) report.standard.issues = {"Block 1 is not allowed in Standard: TW02-909 Old."};
  if (!extraLegal) report.extra.issues = {"A deck needs 50 cards."};
  return report;
}

TEST(BattleScreenValues, StatusLabelFollowsTheContextAndTheVerdicts) {
  struct Case {
    BattleMode mode;
    OnlinePrivateRoomFormat format;
    std::string leaderId;
    bool standardLegal;
    bool extraLegal;
    std::optional<std::string> label;
  };
  const auto unlimited = OnlinePrivateRoomFormat::unlimited;
  for (const Case& c : {
           // The first three rows have legal reports, so the label comes from the ban alone, and
           // it applies in Extra as well as in Standard. Solo and unlimited contexts show no label
           // even when both formats refuse the deck. In a Standard context the Extra verdict picks
           // the wording: refused by both is ILLEGAL DECK, refused by Standard alone is ONLY
           // EXTRA.
           Case{BattleMode::standard, unlimited, "TW06-047", true, true, "BANNED LEADER"},
           Case{BattleMode::extra, unlimited, "ST10-001", true, true, "BANNED LEADER"},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::extra, "TW06-116", true, true, "BANNED LEADER"},
           // Banned ids are compared as stored.
           Case{BattleMode::standard, unlimited, "tw06-047", true, true, std::nullopt},
           Case{BattleMode::soloVsSelf, unlimited, "TW06-047", false, false, std::nullopt},
           Case{BattleMode::standard, unlimited, "TW02-901", false, false, "ILLEGAL DECK"},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::extra, "TW02-901", false, false, "ILLEGAL DECK"},
           Case{BattleMode::private_, unlimited, "TW02-901", false, false, std::nullopt},
           Case{BattleMode::standard, unlimited, "TW02-901", false, true, "ONLY EXTRA"},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::standard, "TW02-901", false, true, "ONLY EXTRA"},
           Case{BattleMode::extra, unlimited, "TW02-901", false, true, std::nullopt},
           Case{BattleMode::trainingSolo, unlimited, "TW02-901", true, true, std::nullopt},
       }) {
    const auto report = reportOf(c.standardLegal, c.extraLegal);
    EXPECT_EQ(detail::posterStatusLabel(c.mode, c.format, c.leaderId, &report), c.label)
        << detail::battleModeInfo(c.mode).value << " " << c.leaderId;
  }
  const auto report = reportOf(true, true);
  // Without a leader there is nothing to look up in the ban list, and a legal report adds no
  // label.
  EXPECT_EQ(detail::posterStatusLabel(BattleMode::standard, unlimited, std::nullopt, &report), std::nullopt);
}

TEST(BattleScreenValues, RatedAndLeaderboardFormats) {
  struct Case {
    BattleMode mode;
    OnlinePrivateRoomFormat format;
    bool standardLegal;
    OnlineRankedFormat rated;
    OnlineRankedFormat leaderboard;
  };
  const auto S = OnlineRankedFormat::standard;
  const auto E = OnlineRankedFormat::extra;
  for (const Case& c : {
           // A ranked mode, or a private room with a ranked format, fixes both answers whatever
           // the deck. Unlimited rooms and solo modes rate the deck in Standard if it is legal
           // there and in Extra otherwise, while their leaderboard stays Standard. The solo rows
           // carry the private format extra to show that it is ignored outside the private mode.
           Case{BattleMode::standard, OnlinePrivateRoomFormat::unlimited, false, S, S},
           Case{BattleMode::extra, OnlinePrivateRoomFormat::standard, true, E, E},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::standard, false, S, S},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::extra, true, E, E},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::unlimited, true, S, S},
           Case{BattleMode::private_, OnlinePrivateRoomFormat::unlimited, false, E, S},
           Case{BattleMode::soloVsSelf, OnlinePrivateRoomFormat::extra, true, S, S},
           Case{BattleMode::trainingSolo, OnlinePrivateRoomFormat::extra, false, E, S},
       }) {
    EXPECT_EQ(detail::ratedFormat(c.mode, c.format, c.standardLegal), c.rated) << detail::battleModeInfo(c.mode).value;
    EXPECT_EQ(detail::activeLeaderboardFormat(c.mode, c.format), c.leaderboard);
  }
}

TEST(BattleScreenValues, StoredNamesAreTheValueNamesOnly) {
  // The enumerator ends in an underscore because private is a C++ keyword; the stored name has
  // none.
  EXPECT_EQ(detail::battleModeFromName("private"), BattleMode::private_);
  EXPECT_EQ(detail::battleModeFromName("trainingSolo"), BattleMode::trainingSolo);
  // Matching respects case, so a capital is enough to make a name unknown.
  EXPECT_EQ(detail::battleModeFromName("Standard"), std::nullopt);
  EXPECT_EQ(detail::privateRoomFormatFromName("extra"), OnlinePrivateRoomFormat::extra);
  EXPECT_EQ(detail::privateRoomFormatFromName("ranked"), std::nullopt);
  EXPECT_EQ(detail::battleModeInfo(BattleMode::standard).description,
            "Ranked play using only cards from Block 2 or higher");
  EXPECT_EQ(detail::battleModeInfo(BattleMode::trainingSolo).label, "Training Solo");
}

TEST(BattleScreenValues, LeaderPictureOffsetsAndThePosterDesign) {
  struct Case {
    std::string id;
    double offset;
    bool keelmark;
  };
  // Ids match in either case, as tw13-003, p-117 and tw02-071 show. The whole id counts: tw02-071
  // has its own offset and the keelmark design, while TS02-071 with the same digits has neither.
  // TW02-901 gets 0.38, the same value as a missing card.
  for (const Case& c : {Case{"TW01-001", 0.5569, false}, Case{"tw13-003", 0.36, false}, Case{"ST01-001", 0.5323, false},
                        Case{"EB01-021", 0.3969, true}, Case{"p-117", 0.52, false}, Case{"ST13-001", 0.2492, false},
                        Case{"TW12-040", 0.6308, true}, Case{"TS02-071", 0.38, false}, Case{"tw02-071", 0.2533, true},
                        Case{"TW02-901", 0.38, false}}) {
    const auto card = test::makeCard(TestCard{.category = "Leader", .id = c.id});
    EXPECT_DOUBLE_EQ(detail::leaderImageY(card.get()), c.offset) << c.id;
    EXPECT_EQ(WantedPoster::usesKeelmarkPoster(card.get()), c.keelmark) << c.id;
  }
  // A null card is allowed and takes the default offset and the ordinary poster.
  EXPECT_DOUBLE_EQ(detail::leaderImageY(nullptr), 0.38);
  EXPECT_FALSE(WantedPoster::usesKeelmarkPoster(nullptr));
  // The check also takes a bare id, for callers without a card, and ignores case there too.
  EXPECT_TRUE(WantedPoster::usesKeelmarkPoster(std::string("p-076")));
}

TEST(BattleScreenValues, PickerNumbersTheDecksOfOneLeader) {
  // The catalogue knows only one leader, so deck b refers to a card that cannot be found.
  const auto cards = test::cardsById({TestCard{.category = "Leader", .id = "TW02-901", .name = "Blue Leader"}});
  const std::vector<decks::SavedDeck> decks{decks::SavedDeck("a", "First", "TW02-901", {}),
                                            decks::SavedDeck("b", "Other", "TW09-900", {}),
                                            decks::SavedDeck("c", "Second", "TW02-901", {}),
                                            decks::SavedDeck("d", "Third", "TW02-901", {})};
  // Numbers count the decks of one leader in list order, and the first stays without one. Here a
  // is the first, c the second and d the third; b has another leader and does not advance the
  // count.
  const auto items = battleDeckPickerItems(decks, cards);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].label, std::nullopt);
  EXPECT_EQ(items[0].leader, cards.at("TW02-901"));
  EXPECT_EQ(items[1].label, std::nullopt);
  // A deck with an unknown leader keeps its place in the list and has a null leader, which users
  // of the items must expect.
  EXPECT_EQ(items[1].leader, nullptr);
  EXPECT_EQ(items[2].label, "2");
  EXPECT_EQ(items[3].label, "3");
  EXPECT_EQ(items[3].deckId, "d");
}

TEST(BattleScreenValues, LaunchControlAvailabilityAndLabels) {
  using detail::modeAvailable;
  using detail::modeIllegal;
  using detail::playLabel;
  // Without decks nothing is available and nothing illegal.
  EXPECT_FALSE(modeAvailable(BattleMode::soloVsSelf, OnlinePrivateRoomFormat::unlimited, false, false, false));
  // The last argument tells whether there are decks. It comes before the legality check, so an
  // empty list reads Play, not Illegal.
  EXPECT_FALSE(modeIllegal(BattleMode::standard, false, false, false));
  EXPECT_EQ(playLabel(BattleMode::standard, false, false, false), "Play");
  // A deck legal only in Extra.
  EXPECT_FALSE(modeAvailable(BattleMode::standard, OnlinePrivateRoomFormat::unlimited, false, true, true));
  EXPECT_TRUE(modeIllegal(BattleMode::standard, false, false, true));
  EXPECT_EQ(playLabel(BattleMode::standard, false, false, true), "Illegal");
  // An unlimited room takes a deck that both formats refuse, while a Standard room needs the
  // Standard verdict even when Extra accepts the deck.
  EXPECT_TRUE(modeAvailable(BattleMode::private_, OnlinePrivateRoomFormat::unlimited, false, false, true));
  EXPECT_FALSE(modeAvailable(BattleMode::private_, OnlinePrivateRoomFormat::standard, false, true, true));
  // A pending search is cancelled, legal or not.
  EXPECT_FALSE(modeIllegal(BattleMode::standard, false, true, true));
  EXPECT_EQ(playLabel(BattleMode::standard, false, true, false), "Cancel");
  // For the private mode the second argument does what a pending search does for a ranked one: it
  // turns the label into Cancel.
  EXPECT_EQ(playLabel(BattleMode::private_, true, false, false), "Cancel");
  EXPECT_EQ(playLabel(BattleMode::private_, false, false, false), "Create a room");
  protocol::OnlineRankedQueueStatus searching{.searching = true, .format = OnlineRankedFormat::standard};
  // A search belongs to the mode of its format only, so a Standard search leaves the Extra mode
  // free of a pending state.
  EXPECT_TRUE(detail::rankedPendingForMode(BattleMode::standard, searching));
  EXPECT_FALSE(detail::rankedPendingForMode(BattleMode::extra, searching));
}

TEST(BattleScreenValues, LayoutProportions) {
  // A tall window is compact from exactly 0.7 times its width.
  EXPECT_TRUE(battleLobbyLayout(1000, 700, false).compact);
  EXPECT_FALSE(battleLobbyLayout(1000, 690, false).compact);
  // Zero width would pass the ratio test, as 500 is above 0.7 times 0, so it must be excluded
  // explicitly.
  EXPECT_FALSE(battleLobbyLayout(0, 500, false).compact);

  const auto wide = battleLobbyLayout(1600, 900, false);
  // Control, gap and poster heights are fractions of the window's height: 117.9, 24.12 and 518.4
  // at 900.
  EXPECT_DOUBLE_EQ(wide.controlHeight, 0.131 * 900);
  EXPECT_DOUBLE_EQ(wide.gap, 0.0268 * 900);
  EXPECT_DOUBLE_EQ(wide.posterHeight, 0.576 * 900);
  // The width follows from the poster's 500 to 705 shape, so 518.4 high gives about 367.66 wide.
  EXPECT_DOUBLE_EQ(wide.posterWidth, 0.576 * 900 * 500 / 705);
  // The two side columns share equally what the poster and the two 1.6 wide gaps leave.
  EXPECT_DOUBLE_EQ(wide.sideWidth, (wide.contentWidth - wide.posterWidth - 2 * 1.6) / 2);

  // The height left beside the control, even in the private mode, never binds before 0.576 H does.
  EXPECT_DOUBLE_EQ(battleLobbyLayout(1600, 500, true).posterHeight, 0.576 * 500);
  EXPECT_DOUBLE_EQ(battleLobbyLayout(1600, 1000, false).posterHeight, 576);

  const auto compact = battleLobbyLayout(600, 1200, false);
  EXPECT_TRUE(compact.compact);
  // The rail stops growing at 112. At this size the cap does not bind, since 16 percent of even
  // the full 600 is 96.
  EXPECT_DOUBLE_EQ(compact.railWidth, std::min(0.16 * compact.contentWidth, 112.0));
  EXPECT_DOUBLE_EQ(compact.railGap, 0.015 * compact.contentWidth);
  EXPECT_DOUBLE_EQ(compact.innerMargin, 0.012 * compact.contentWidth);
  // The width beside the rail limits the poster.
  const double widthForPoster = compact.contentWidth - compact.railWidth - compact.railGap - 2 * compact.innerMargin;
  EXPECT_NEAR(compact.posterWidth, widthForPoster, 1e-9);
  // This window is large enough for the button gap and height to reach their upper limits, 12 and
  // 86.
  EXPECT_DOUBLE_EQ(compact.compactButtonGap, 12);
  EXPECT_DOUBLE_EQ(compact.compactButtonHeight, 86);
  // Below the limits, three buttons and two gaps fill the height of 199.6. The gap is 0.025 times
  // that, 4.99, so each button gets (199.6 - 9.98) / 3, about 63.21.
  EXPECT_DOUBLE_EQ(battleLobbyLayout(200, 200, false).compactButtonHeight,
                   (199.6 - 2 * std::min(12.0, 0.025 * 199.6)) / 3);
}

}  // namespace battle_screen_values_test
}  // namespace zelk::online::battle
