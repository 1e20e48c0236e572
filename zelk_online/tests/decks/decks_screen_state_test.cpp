/*
 * Drives the state behind the deck builder page without a window: choosing a leader, adding and
 * removing cards, the delayed save, taking over the server's decks, and the card pool. The page
 * reaches the outside through service callbacks, which the fixture connects to a fake store, a
 * list of test cards and a clock that the test moves. An edit changes the deck at once, waits 450
 * ms for further edits and is then written. Most tests therefore open a page, tap cards, advance
 * the clock and compare the page with the store.
 */
#include <gtest/gtest.h>

#include "cards/progressive_card_visual_loading.h"
#include "decks/deck_legality.h"
#include "decks/deck_storage.h"
#include "decks/decks_screen_state.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>

namespace zelk::online::decks {
namespace decks_screen_state_test {

using namespace std::chrono_literals;
using test::TestCard;

const TestCard blueLeader{.category = "Leader", .id = "TW08-901", .name = "Blue Leader", .color = "Blue"};
const TestCard redLeader{.category = "Leader", .id = "TW09-901", .name = "Red Leader", .color = "Red"};
const TestCard blueOne{.id = "TW08-910", .name = "Blue One", .cost = "3"};
// The dash sorts as cost 0, while the X of the next card cannot be read as a number and sorts
// behind the costs that can.
const TestCard blueTwo{.id = "TW08-911", .name = "Blue Two", .cost = "-"};
const TestCard blueOdd{.id = "TW08-912", .name = "Blue Odd", .cost = "X"};
const TestCard blueEvent{.category = "Event", .id = "TW08-920", .name = "Blue Event", .cost = "0"};
const TestCard blueStage{.category = "Stage", .id = "TW08-930", .name = "Blue Stage", .cost = "1"};
// Block 1 keeps this card out of the standard pool but not out of the extra one; the banned card
// below is in neither.
const TestCard blueOld{.id = "TW08-905", .name = "Old Blue", .cost = "2", .block = "1"};
const TestCard blueBanned{.id = "TW06-047", .name = "Banned Blue", .cost = "2"};
const TestCard redOne{.id = "TW09-960", .name = "Red One", .color = "Red", .cost = "2"};

std::vector<std::string> idsOf(const std::vector<cards::TidewakeCardPtr>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card->id());
  return ids;
}

// A deck store whose writes end when the test says so.
struct FakeStore {
  // What the store holds now and what a load answers. A held write does not get here, even once
  // its promise is resolved.
  std::vector<SavedDeck> stored;
  // The whole list from each save call, held or not, so the size is the number of writes begun.
  std::vector<std::vector<SavedDeck>> writes;
  std::vector<Promise<void>> pendingWrites;
  bool holdWrites = false;
  std::vector<std::string> deleted;
  bool hasPending = false;
  std::vector<QString> reported;
  // No value means there is no server list to take over, which is not the same as a server list
  // without decks.
  std::optional<std::vector<SavedDeck>> serverDecks;
  // A load the test answers itself.
  std::optional<Promise<std::vector<SavedDeck>>> heldLoad;
};

class DecksScreenStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
    for (const auto& card : {blueLeader, redLeader, blueOne, blueTwo, blueOdd, blueEvent, blueStage, blueOld,
                             blueBanned, redOne})
      catalogue->push_back(test::makeCard(card));
  }

  DecksScreenServices services() {
    // The callbacks read the fixture's members when they are called, not now, so a test may change
    // the store or replace the catalogue while a page is open.
    return {
        .scheduler = &clock,
        .loadAllCards = [this] { return Future<cards::TidewakeCardList>::ready(catalogue); },
        .activeCards = [this] { return cards::TidewakeCardList(catalogue); },
        .loadDecks =
            [this] {
              if (store.heldLoad) return store.heldLoad->future();
              return Future<std::vector<SavedDeck>>::ready(store.stored);
            },
        .saveDecks =
            [this](std::vector<SavedDeck> decks) {
              store.writes.push_back(decks);
              if (!store.holdWrites) {
                store.stored = decks;
                return Future<void>::ready();
              }
              store.pendingWrites.emplace_back();
              return store.pendingWrites.back().future();
            },
        .deleteDeck =
            [this](std::string id) {
              store.deleted.push_back(id);
              std::erase_if(store.stored, [&](const SavedDeck& d) { return d.id() == id; });
              return Future<void>::ready();
            },
        .hasPendingDecks = [this] { return Future<bool>::ready(store.hasPending); },
        .signedInServerDecks = [this] { return store.serverDecks; },
        .attachClient = [](OnlineGameClient*) {},
        .reportError = [this](const QString& message) { store.reported.push_back(message); },
        .requestSearchFocus = [this] { ++focusRequests; },
    };
  }

  DecksScreenState& open() {
    // The new page is built before the assignment destroys the old one, and a destroyed page still
    // writes its waiting edit. A test that puts other decks into the store between two pages
    // therefore has to reset page first.
    page = std::make_unique<DecksScreenState>(services());
    // Runs the work the page puts off to a later turn, so that its decks are loaded when the test
    // gets it.
    clock.runNextTurns();
    return *page;
  }

  void tap(const TestCard& card, bool fill = false) { page->tapPoolCard(QString::fromStdString(card.id), fill); }

  std::int64_t countOf(const TestCard& card) {
    // A card without a line in the deck has no count to point to, which is read as 0. A deck has
    // to be selected.
    const auto* count = page->selectedDeck()->cards().find(card.id);
    return count ? *count : 0;
  }

  test::ManualScheduler clock;
  std::shared_ptr<std::vector<cards::TidewakeCardPtr>> catalogue;
  FakeStore store;
  int focusRequests = 0;
  // Declared last so that it is destroyed first: the page may still write a waiting edit then,
  // through callbacks that use the store above.
  std::unique_ptr<DecksScreenState> page;
};

TEST_F(DecksScreenStateTest, AnEmptyStoreSelectsANewDraftInEditMode) {
  auto& state = open();
  // The clock stands still unless it is moved, so the time read after opening is the one the draft
  // was named with.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(clock.now().time_since_epoch()).count();
  ASSERT_TRUE(state.draftDeck());
  EXPECT_EQ(state.draftDeck()->id(), "deck-" + std::to_string(micros));
  EXPECT_EQ(state.draftDeck()->name(), "Deck " + std::to_string(micros));
  EXPECT_EQ(state.selectedDeck(), &*state.draftDeck());
  EXPECT_EQ(state.builderModeText(), "edit");
  EXPECT_TRUE(state.loaded());
  EXPECT_TRUE(state.choosingLeader());
}

// What a new account does: pick a leader, fill the deck up to a legal 50 and
// find it in the store once the debounce has passed.
TEST_F(DecksScreenStateTest, ANewDeckBuiltFromThePoolIsSavedLegal) {
  // Thirteen plain blue cards so that 12 x 4 + 2 make exactly 50.
  for (int i = 0; i < 13; ++i)
    catalogue->push_back(test::makeCard({.id = "TW08-8" + std::to_string(10 + i), .name = "Filler", .cost = "2"}));
  auto& state = open();
  tap(blueLeader);
  EXPECT_EQ(state.saveStatus(), "Saving...");
  EXPECT_FALSE(state.choosingLeader());
  // Twelve fills of four make 48, and the two single clicks below bring the deck to 50. The ids
  // run from TW08-810 to TW08-821.
  for (int i = 0; i < 12; ++i) state.tapPoolCard(QString("TW08-8%1").arg(10 + i), true);
  state.tapPoolCard("TW08-822", false);
  state.tapPoolCard("TW08-822", false);
  EXPECT_EQ(state.selectedDeckTotal(), 50);
  clock.advance(450ms);
  ASSERT_EQ(store.stored.size(), 1u);
  EXPECT_EQ(store.stored[0].leaderId(), blueLeader.id);
  // Nobody typed a name; choosing the leader replaced the draft's made-up name with the leader's.
  EXPECT_EQ(store.stored[0].name(), blueLeader.name);
  cards::TidewakeCardsById byId;
  for (const auto& card : *catalogue) byId.emplace(card->id(), card);
  const auto report = evaluateDeckLegality(store.stored[0], byId);
  EXPECT_TRUE(report.standard.isLegal()) << (report.standard.issues.empty() ? "" : report.standard.issues.front());
  EXPECT_EQ(state.saveStatus(), "Saved");
  EXPECT_EQ(state.deckNamesList().size(), 1);
}

TEST_F(DecksScreenStateTest, EditsWithinTheDebounceMakeOneWriteAfterTheLast) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  auto& state = open();
  for (int i = 0; i < 3; ++i) {
    tap(blueOne);
    clock.advance(100ms);
  }
  // The last tap was at 200 ms and the clock is now at 300 ms. Another 349 ms makes 449 ms since
  // that tap, one short of the debounce.
  clock.advance(349ms);
  EXPECT_TRUE(store.writes.empty());
  clock.advance(1ms);
  ASSERT_EQ(store.writes.size(), 1u);
  EXPECT_EQ(*store.writes[0][0].cards().find(blueOne.id), 3);
  EXPECT_EQ(state.saveStatus(), "Saved");
}

TEST_F(DecksScreenStateTest, TheStatusBelongsToTheLatestOfTwoWrites) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  auto& state = open();
  store.holdWrites = true;
  tap(blueOne);
  clock.advance(450ms);
  tap(blueOne);
  clock.advance(450ms);
  ASSERT_EQ(store.pendingWrites.size(), 1u) << "the second write waits behind the first";
  store.pendingWrites[0].resolve();
  // The first write has succeeded, but the second begins right then with the later edit, so the
  // page must not say "Saved" yet.
  EXPECT_EQ(state.saveStatus(), "Saving...");
  ASSERT_EQ(store.pendingWrites.size(), 2u);
  store.pendingWrites[1].resolve();
  EXPECT_EQ(state.saveStatus(), "Saved");
}

TEST_F(DecksScreenStateTest, AFailedWriteShowsRetryAndOnlyUnexpectedFailuresAreReported) {
  struct Case {
    std::exception_ptr failure;
    bool reported;
  };
  // A change that waits for a connection is expected and stays quiet; a refusal and a plain
  // runtime error are reported. The status shown is the same in all three cases.
  for (const auto& c : {Case{std::make_exception_ptr(DeckSyncPendingException()), false},
                        Case{std::make_exception_ptr(DeckSyncRejectedException("too many decks")), true},
                        Case{std::make_exception_ptr(std::runtime_error("disk full")), true}}) {
    // Each round starts with a new store, so the reports counted at its end do not include those
    // of the round before.
    store = {};
    store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
    auto& state = open();
    store.holdWrites = true;
    tap(blueOne);
    clock.advance(450ms);
    store.pendingWrites.at(0).reject(c.failure);
    EXPECT_EQ(state.saveStatus(), "Saved locally - Retry");
    EXPECT_EQ(store.reported.size(), c.reported ? 1u : 0u);
  }
}

TEST_F(DecksScreenStateTest, ADeckWithABlankNameIsNotWritten) {
  store.stored = {SavedDeck("deck-1", "   ", blueLeader.id, {})};
  auto& state = open();
  tap(blueOne);
  clock.advance(450ms);
  // A name of three spaces counts as blank. The save stops before the store is called, and the
  // status offers a retry as for a failed write.
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(state.saveMessage(), QString("Name required"));
  EXPECT_EQ(state.saveStatus(), "Saved locally - Retry");
}

TEST_F(DecksScreenStateTest, ActivationDuringTheDebounceTakesTheServerListOnceTheWriteIsOver) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  auto& state = open();
  store.serverDecks = std::vector<SavedDeck>{SavedDeck("deck-2", "From server", redLeader.id, {})};
  tap(blueOne);
  state.setActivationCount(1);
  clock.renderFrame();
  // The edit is written at 450 ms, but the page looks for the server's list at times of its own,
  // so at 529 ms it still shows its own deck.
  clock.advance(529ms);
  ASSERT_EQ(state.decks().size(), 1u);
  EXPECT_EQ(state.decks()[0].id(), "deck-1") << "no take-over while an edit waits";
  clock.advance(1ms);
  EXPECT_EQ(state.decks()[0].id(), "deck-2") << "taken at the first try after the write";
  // deck-1 is not in the server's list, so the selection has to move to a deck that is.
  EXPECT_EQ(*state.selectedDeckId(), "deck-2");
}

TEST_F(DecksScreenStateTest, AnEqualServerListOnlyClearsADeviceMessage) {
  // In the first round the store has changes waiting, and the page's message is about that. In the
  // second the message is about a blank name, which an equal server list does nothing to mend, so
  // it has to stay.
  for (const auto& [pending, cleared] : {std::pair{true, true}, std::pair{false, false}}) {
    store = {};
    store.stored = {SavedDeck("deck-1", pending ? "Mine" : " ", blueLeader.id, {})};
    store.hasPending = pending;
    auto& state = open();
    if (!pending) {
      tap(blueOne);
      clock.advance(450ms);  // "Name required"
      store.stored = {state.decks()};
    }
    ASSERT_TRUE(state.saveMessage());
    store.hasPending = false;
    // With the page's own decks as the server's list there is nothing to take over, and only the
    // message can change.
    store.serverDecks = state.decks();
    state.setActivationCount(state.activationCount() + 1);
    clock.renderFrame();
    EXPECT_EQ(!state.saveMessage().has_value(), cleared) << pending;
  }
}

// Each activation puts its server-list check off to the next frame; once run, that work is
// let go instead of piling up for as long as the page lives.
TEST_F(DecksScreenStateTest, WorkPutOffToTheNextFrameIsLetGoOnceItHasRun) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  auto& state = open();
  // Twenty rounds make a pile-up plain: with one entry kept for each activation the count would
  // reach 20.
  for (int activation = 1; activation <= 20; ++activation) {
    state.setActivationCount(activation);
    clock.renderFrame();
  }
  EXPECT_LE(state.putOffCountForTesting(), 1u);
}

TEST(DecksScreenDisplay, NamesFollowTheCreationSequenceAndOrderFollowsTheLibraryOrder) {
  const auto cards = test::cardsById({blueLeader});
  const std::vector<SavedDeck> decks{SavedDeck("custom", "a", blueLeader.id, {}),
                                     SavedDeck("deck-5-x", "b", blueLeader.id, {}),
                                     SavedDeck("deck-3", "c", blueLeader.id, {}), SavedDeck("deck-9", "d", " ", {})};
  // Decks that share a leader are numbered by the number in their ids, not by their place in the
  // list: custom has none and comes first, then 3, then 5. The first keeps the plain name and the
  // others get 2 and 3. A blank leader gives a fixed text instead.
  const auto names = detail::deckDisplayNames(decks, cards);
  EXPECT_EQ(names.at("custom"), "Blue Leader");
  EXPECT_EQ(names.at("deck-3"), "Blue Leader 2");
  EXPECT_EQ(names.at("deck-5-x"), "Blue Leader 3");
  EXPECT_EQ(names.at("deck-9"), "Choose leader");

  const std::vector<SavedDeck> unordered{
      SavedDeck("u1", "u1", "", {}), SavedDeck("two", "two", "", {}, std::nullopt, false, 2),
      SavedDeck("u2", "u2", "", {}), SavedDeck("minus", "minus", "", {}, std::nullopt, false, -1)};
  std::vector<std::string> ordered;
  // Decks with a library order come first, sorted by it, so -1 stands before 2. Those without one
  // follow in the order they had in the list.
  for (const auto& deck : detail::orderDecksForDisplay(unordered)) ordered.push_back(deck.id());
  EXPECT_EQ(ordered, (std::vector<std::string>{"minus", "two", "u1", "u2"}));
}

TEST_F(DecksScreenStateTest, ThePoolOffersLeadersFirstThenWhatTheLeaderAllowsInPoolOrder) {
  auto& state = open();
  state.setCardPoolSortMode(CardPoolSortMode::cost);
  EXPECT_EQ(idsOf(state.filteredCards()), (std::vector<std::string>{blueLeader.id, redLeader.id}))
      << "choosing a leader: leaders only, in number order whatever the sort";
  tap(blueLeader);
  // The two cards of cost 2 are ordered by id, TW06-047 before TW08-905. The red card is missing
  // because the blue leader does not allow it, and the leaders themselves are no longer offered.
  EXPECT_EQ(idsOf(state.filteredCards()), (std::vector<std::string>{blueTwo.id, blueBanned.id, blueOld.id, blueOne.id,
                                                                      blueOdd.id, blueEvent.id, blueStage.id}))
      << "cost '-' as 0, unreadable cost last, events and stages after characters";
  state.setCardPoolSortMode(CardPoolSortMode::number);
  state.setCardPoolFormatFilter(CardPoolFormatFilter::standard);
  EXPECT_EQ(idsOf(state.filteredCards()),
            (std::vector<std::string>{blueOne.id, blueTwo.id, blueOdd.id, blueEvent.id, blueStage.id}));
  // The extra format brings back the block 1 card but not the banned one. Sorted by number,
  // TW08-905 then opens the list.
  state.setCardPoolFormatFilter(CardPoolFormatFilter::extra);
  EXPECT_EQ(idsOf(state.filteredCards()), (std::vector<std::string>{blueOld.id, blueOne.id, blueTwo.id, blueOdd.id,
                                                                      blueEvent.id, blueStage.id}));
  state.setSearchText("Event");
  EXPECT_EQ(idsOf(state.filteredCards()), (std::vector<std::string>{blueEvent.id}));
}

TEST_F(DecksScreenStateTest, AnEmptyPoolSaysWhyNoCardIsShown) {
  auto& state = open();
  EXPECT_EQ(state.poolEmptyText(), "") << "every leader is offered";
  // The catalogue does hold a matching event; it is hidden only because the deck has no leader,
  // and the text has to tell the player so.
  state.setSearchText("Event");
  EXPECT_TRUE(state.filteredCards().empty());
  EXPECT_EQ(state.poolEmptyText(),
            "No leader matches this search. Choose a leader first to see the other cards.")
      << "only leaders are offered until the deck has one";
  state.setSearchText("");
  tap(blueLeader);
  state.setSearchText("no such card anywhere");
  EXPECT_EQ(state.poolEmptyText(), "No card matches this search.");
  state.setSearchText("Event");
  EXPECT_EQ(state.poolEmptyText(), "");
}

TEST_F(DecksScreenStateTest, ClicksAddACopyAndFillsTopUpWithoutLowering) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {{blueOne.id, 4}, {blueTwo.id, 1}})};
  open();
  // A single click goes past four copies. The fill after it leaves the 5 alone, since a fill
  // raises a count to four but does not bring a higher one down.
  tap(blueOne);
  EXPECT_EQ(countOf(blueOne), 5);
  tap(blueOne, true);
  EXPECT_EQ(countOf(blueOne), 5);
  tap(blueTwo, true);
  EXPECT_EQ(countOf(blueTwo), 4);
  tap(redOne);
  EXPECT_EQ(countOf(redOne), 0) << "the leader's colours do not allow it";
  // The deck already has a leader, so a click on another one changes nothing.
  tap(redLeader);
  EXPECT_EQ(page->selectedDeck()->leaderId(), blueLeader.id);
}

// A fill tops a card up to four copies only as far as the deck's 50 cards go; a single
// click still adds one more (the legality badge tells of the 51st).
TEST_F(DecksScreenStateTest, AFillNeverTakesTheDeckPastItsSize) {
  struct Case {
    std::int64_t others;
    std::int64_t copies;
    bool fill;
    std::int64_t expected;
  };
  const Case cases[]{
      {47, 1, true, 3},  // room for two more
      {46, 0, true, 4},  // room for all four
      {49, 1, true, 1},  // full: the fill leaves the count
      {50, 0, true, 0},  // full: no line for the new card
      {49, 1, false, 2},
  };
  for (const auto& c : cases) {
    // The other copies all sit on one card, far more than four of it, because a fill looks at the
    // total of the deck and at the count of its own card.
    std::vector<std::pair<std::string, std::int64_t>> cards{{blueOne.id, c.others}};
    if (c.copies > 0) cards.emplace_back(blueTwo.id, c.copies);
    page.reset();  // its waiting save goes to the store first
    store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, DeckCardCounts(cards))};
    open();
    tap(blueTwo, c.fill);
    EXPECT_EQ(countOf(blueTwo), c.expected) << c.others << " + " << c.copies << (c.fill ? " filled" : " added");
    // A line holding 0 would pass the check above, so this one makes sure that a card with no
    // copies has no line at all.
    EXPECT_EQ(page->selectedDeck()->cards().find(blueTwo.id) != nullptr, c.expected > 0) << c.others;
  }
}

TEST_F(DecksScreenStateTest, RemovingTheLeaderOfAnEmptyDeckDeletesItAndStartsADraft) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {{blueOne.id, 1}})};
  auto& state = open();
  // With a card left in the deck this call is ignored; the same call after that card is gone
  // deletes the whole deck.
  state.removeCard(QString::fromStdString(blueLeader.id), false);
  EXPECT_EQ(state.decks().size(), 1u) << "a deck with cards keeps its leader";
  state.removeCard(QString::fromStdString(blueOne.id), false);
  state.setSearchText("Blue");
  state.removeCard(QString::fromStdString(blueLeader.id), false);
  EXPECT_TRUE(state.decks().empty());
  ASSERT_TRUE(state.draftDeck());
  EXPECT_EQ(state.selectedDeck(), &*state.draftDeck());
  EXPECT_EQ(state.searchText(), "");
  EXPECT_EQ(store.deleted, (std::vector<std::string>{"deck-1"}));
  EXPECT_EQ(state.saveStatus(), "Saved");
}

// An empty draft's save or a deletion through the leader cancels the debounce;
// another deck's edit that waited for it still reaches the store.
TEST_F(DecksScreenStateTest, AWaitingEditOfAnotherDeckSurvivesTheCancelledDebounce) {
  store.stored = {SavedDeck("deck-a", "A", blueLeader.id, {}, std::nullopt, false, 1),
                  SavedDeck("deck-b", "B", blueLeader.id, {}, std::nullopt, false, 2)};
  auto& state = open();
  state.selectDeck("deck-a");
  tap(blueOne);
  state.selectDeck("deck-b");
  state.removeCard(QString::fromStdString(blueLeader.id), false);
  // The clock has not moved since the tap on deck-a, so this write cannot come from the debounce
  // running out.
  ASSERT_FALSE(store.writes.empty());
  const auto a = std::find_if(store.stored.begin(), store.stored.end(), [](auto& d) { return d.id() == "deck-a"; });
  ASSERT_NE(a, store.stored.end());
  EXPECT_EQ(*a->cards().find(blueOne.id), 1);
  clock.advance(1s);
  EXPECT_EQ(state.saveStatus(), "Saved");
}

TEST_F(DecksScreenStateTest, AnEditWaitingAtDisposalIsWritten) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  open();
  tap(blueOne);
  // This is 100 ms before the debounce ends, so the write found below was made while the page was
  // being destroyed.
  clock.advance(350ms);
  page.reset();
  ASSERT_EQ(store.stored.size(), 1u);
  EXPECT_EQ(*store.stored[0].cards().find(blueOne.id), 1);
}

TEST_F(DecksScreenStateTest, PoolControlsComeFromThePreferencesAndAreStoredWithTheFocusRule) {
  settings::UiPreferencesController preferences(std::make_shared<settings::MemoryPreferencesStore>());
  // The preferences are filled before the page gets them, so the page has to take over these
  // values for its controls to pass.
  preferences.setDeckBuilderFormatFilter("extra");
  preferences.setDeckBuilderSortMode("cost");
  preferences.setDeckBuilderSeparateEventStage(false);
  auto& state = open();
  state.setPreferences(&preferences);
  EXPECT_EQ(state.cardPoolFormatFilter(), CardPoolFormatFilter::extra);
  EXPECT_EQ(state.cardPoolSortMode(), CardPoolSortMode::cost);
  EXPECT_FALSE(state.separateEventStage());

  // Opening the page and setting the preferences may already have asked for the focus; only the
  // calls below are to be counted.
  focusRequests = 0;
  state.setCardPoolFormatFilter(CardPoolFormatFilter::extra);
  EXPECT_EQ(focusRequests, 0) << "the chosen format again leaves the focus alone";
  state.setCardPoolSortMode(CardPoolSortMode::cost);
  EXPECT_EQ(focusRequests, 1) << "the chosen sort again still focuses the search";
  state.setCardPoolFormatFilter(CardPoolFormatFilter::standard);
  state.setCardPoolSortMode(CardPoolSortMode::number);
  state.setSeparateEventStage(true);
  EXPECT_EQ(preferences.deckBuilderFormatFilter(), "standard");
  EXPECT_EQ(preferences.deckBuilderSortMode(), "number");
  EXPECT_TRUE(preferences.deckBuilderSeparateEventStage());
}

TEST_F(DecksScreenStateTest, TheFirstContentIsReportedAfterEightSecondsWhenPicturesHang) {
  // The scheduler is set by a static call and so outlives the page. It is in place before the page
  // is built and is taken back only after the page is gone.
  cards::ProgressiveCardVisualLoadController::setSchedulerForTesting(&clock);
  page = std::make_unique<DecksScreenState>(services());
  int ready = 0;
  QObject::connect(page.get(), &DecksScreenState::initialContentReady, [&] { ++ready; });
  QObject owner;
  // Nobody resolves this promise, so the picture stays in loading for good and only the time limit
  // can report the first content.
  Promise<void> never;
  page->visualLoadController().requestCard(&owner, {.cacheWidth = 220, .cardId = "TW08-901"},
                                           [never] { return never.future(); });
  // open() is not used here, because the signal connection and the picture request have to be in
  // place before the first turn runs.
  clock.runNextTurns();
  for (int i = 0; i < 3; ++i) clock.renderFrame();
  clock.advance(7999ms);
  clock.renderFrame();
  EXPECT_EQ(ready, 0);
  clock.advance(1ms);
  clock.renderFrame();
  EXPECT_EQ(ready, 1);
  page.reset();
  cards::ProgressiveCardVisualLoadController::setSchedulerForTesting(nullptr);
}

TEST_F(DecksScreenStateTest, TheHoveredCardLeavesFiftyMillisecondsAfterThePointerOrAtOnceWithItsLastCopy) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {{blueOne.id, 1}})};
  auto& state = open();
  state.hoverCard(QString::fromStdString(blueOne.id));
  state.leaveCard(QString::fromStdString(blueOne.id));
  clock.advance(30ms);
  state.hoverCard(QString::fromStdString(blueTwo.id));
  // By now 80 ms have passed since the pointer left the first card, more than its 50 ms delay, and
  // that old leave must not clear the card hovered since.
  clock.advance(50ms);
  EXPECT_EQ(state.hoveredCardId(), blueTwo.id) << "moving straight onto the next card keeps an overview";
  state.leaveCard(QString::fromStdString(blueTwo.id));
  clock.advance(49ms);
  EXPECT_TRUE(state.hoveredCardId());
  clock.advance(1ms);
  EXPECT_FALSE(state.hoveredCardId());

  state.hoverCard(QString::fromStdString(blueOne.id));
  // The last copy disappears from under the pointer, so the hover is cleared here without a leave
  // and without the delay.
  state.removeCard(QString::fromStdString(blueOne.id), false);
  EXPECT_FALSE(state.hoveredCardId());
}

TEST_F(DecksScreenStateTest, AReloadThatBeganBeforeAnEditKeepsTheEditedListAndANewCatalogueKeepsTheHover) {
  store.stored = {SavedDeck("deck-1", "Mine", blueLeader.id, {})};
  auto& state = open();
  // Holds the reload open so that the edit falls between its start and its answer.
  store.heldLoad.emplace();
  state.loadData();
  tap(blueOne);
  store.heldLoad->resolve(std::vector<SavedDeck>{SavedDeck("deck-9", "Other", redLeader.id, {})});
  ASSERT_EQ(state.decks().size(), 1u);
  EXPECT_EQ(state.decks()[0].id(), "deck-1");
  EXPECT_EQ(countOf(blueOne), 1);
  EXPECT_EQ(state.persistedDeckIds(), (std::set<std::string>{"deck-9"})) << "the stored ids come from the load";
  // From here on a load answers with the stored decks again; as long as heldLoad has a value, it
  // goes before them.
  store.heldLoad.reset();

  // open() destroys the page that state refers to, so only fresh may be used from this point.
  auto& fresh = open();
  fresh.hoverCard(QString::fromStdString(blueOne.id));
  // A copy under a new pointer stands for a catalogue loaded again; the list that the page was
  // given earlier stays unchanged.
  auto renamed = std::make_shared<std::vector<cards::TidewakeCardPtr>>(*catalogue);
  for (auto& card : *renamed)
    if (card->id() == blueOne.id) card = test::makeCard({.id = blueOne.id, .name = "Blue One Reprinted"});
  catalogue = renamed;
  fresh.handleCardCatalogChanged();
  // The hovered card has to come from the new list, since the old card object would still show its
  // old name.
  ASSERT_NE(fresh.hoveredCard(), nullptr);
  EXPECT_EQ(fresh.hoveredCard()->name(), "Blue One Reprinted");
}

TEST_F(DecksScreenStateTest, TheLoadBudgetFollowsTheModeAndScrolling) {
  // The budget is the number of pictures started in one frame. Scrolling lowers the foreground's
  // from 2 to 1, and a paused page starts none.
  for (const auto& [mode, scrolling, loads] :
       {std::tuple{"transitionPaused", false, 0}, std::tuple{"backgroundWarm", false, 1},
        std::tuple{"startupWarm", false, 2}, std::tuple{"foreground", false, 2}, std::tuple{"foreground", true, 1}})
    EXPECT_EQ(detail::loadsPerFrameFor(mode, scrolling), loads) << mode;
}

}  // namespace decks_screen_state_test
}  // namespace zelk::online::decks
