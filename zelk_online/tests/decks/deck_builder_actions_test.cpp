/*
 * Drives the deck page through reordering, deleting, importing, retrying, sharing, copying and
 * creating decks, with each outside service replaced by a function over the fixture's fields. A
 * test fills those fields, calls open() to build the page and run its first turns, then acts on
 * the page and reads both its state and what the fakes recorded. Most fakes answer with a finished
 * future, so results can be checked right after the call. Time passes only when the manual clock
 * is advanced, which makes the save delay and the notice's lifetime exact.
 */
#include <gtest/gtest.h>

#include "decks/deck_storage.h"
#include "decks/decks_screen_state.h"
#include "online/online_errors.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"

#include <chrono>
#include <memory>

namespace zelk::online::decks {
namespace deck_builder_actions_test {

using namespace std::chrono_literals;

// The whole catalogue of these tests is one leader and two other cards. Stored decks hold only
// deckhand, so a lookout in a saved deck shows that an edit or an import got there.
const test::TestCard leader{.category = "Leader", .id = "TW08-901", .name = "Tide Leader", .color = "Blue"};
const test::TestCard deckhand{.id = "TW08-910", .name = "Deckhand", .cost = "3"};
const test::TestCard lookout{.id = "TW08-911", .name = "Lookout", .cost = "2"};

// The third argument is the deck's place in the library, not a number of cards.
SavedDeck deckOf(const std::string& id, std::int64_t order, std::int64_t copies = 4) {
  return SavedDeck(id, "Deck " + id, leader.id, DeckCardCounts{}.set(deckhand.id, copies), std::nullopt, false, order);
}

// Reduces a list to its ids, so one comparison checks both which decks are there and their order.
std::vector<std::string> idsOf(const std::vector<SavedDeck>& decks) {
  std::vector<std::string> ids;
  for (const auto& deck : decks) ids.push_back(deck.id());
  return ids;
}

// The page over a store, clipboard and friends list held in memory; each
// outside answer can be held back or made to fail by the test.
class DeckBuilderActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
    for (const auto& card : {leader, deckhand, lookout}) catalogue->push_back(test::makeCard(card));
  }

  // The functions capture the fixture and read its fields when called, so a test can change
  // pending, deleteFailure, clipboard or friendChoice after the page is open. Replacing a function
  // itself has to happen before the page is built, as the last test does.
  DecksScreenServices services() {
    return {
        .scheduler = &clock,
        .loadAllCards = [this] { return Future<cards::TidewakeCardList>::ready(catalogue); },
        .activeCards = [this] { return cards::TidewakeCardList(catalogue); },
        .loadDecks = [this] { return Future<std::vector<SavedDeck>>::ready(stored); },
        .saveDecks =
            [this](std::vector<SavedDeck> decks) {
              // Each write is the complete list of decks, so the last entry shows the whole
              // library as saved. It is recorded before the answer is given, whatever that answer
              // is.
              writes.push_back(decks);
              stored = decks;
              if (heldWrite) return heldWrite->future();
              return Future<void>::ready();
            },
        .deleteDeck =
            [this](std::string id) {
              // A store that records a deletion on the device before the server fails it.
              std::erase_if(stored, [&](const SavedDeck& d) { return d.id() == id; });
              if (deleteFailure) return Future<void>::failed(deleteFailure);
              return Future<void>::ready();
            },
        .hasPendingDecks = [this] { return Future<bool>::ready(pending); },
        .signedInServerDecks = [] { return std::optional<std::vector<SavedDeck>>(); },
        .attachClient = [](OnlineGameClient*) {},
        .reportError = [this](const QString& message) { logged.push_back(message); },
        .requestSearchFocus = [this] { ++focusRequests; },
        .reloadAllCards =
            [this] {
              // Counts the request and leaves it open until the test settles the reload promise.
              ++forcedReloads;
              return reload.future();
            },
        .importDeckFromDecklist =
            [this](std::string text, std::int64_t order) -> Future<SavedDeck> {
              // Recorded before the text is judged, so a refused import also shows what was passed
              // on.
              importedTexts.push_back(text);
              if (text.empty())
                return Future<SavedDeck>::failed(std::make_exception_ptr(std::runtime_error("The decklist is empty.")));
              auto deck = SavedDeck("deck-imported", "Imported deck", leader.id, DeckCardCounts{}.set(lookout.id, 4),
                                    std::nullopt, false, order);
              // The store adds the deck itself and uses the order number the page asked for, which
              // is how the tests can check that number.
              stored.push_back(deck);
              return Future<SavedDeck>::ready(deck);
            },
        .retryPendingDecks =
            [this] {
              ++retries;
              return retry.future();
            },
        .readClipboardText = [this] { return Future<QString>::ready(clipboard); },
        .writeClipboardText =
            [this](QString text) {
              clipboard = text;
              return Future<void>::ready();
            },
        .listSocial =
            [this] {
              if (socialFailure) return Future<protocol::OnlineSocialView>::failed(socialFailure);
              return Future<protocol::OnlineSocialView>::ready(social);
            },
        .sendDeckToFriend =
            [this](std::string friendId, protocol::OnlineDeckShareView deck) {
              sent.emplace_back(friendId, deck);
              return Future<void>::ready();
            },
        .showFriendSharePicker =
            [this](std::vector<FriendShareChoice> friends, QString prefix, QString title) {
              pickerFriends = friends;
              pickerPrefix = prefix;
              pickerTitle = title;
              // An empty friendChoice plays the part of a picker closed without a choice.
              return Future<std::optional<std::string>>::ready(friendChoice);
            },
    };
  }

  // Builds a page from the current fields, so the stored decks must be set before. The turns run
  // here let the page load before the test goes on. When called again, it constructs the new page
  // before the old one is destroyed, and references to the old page are then no longer valid.
  DecksScreenState& open() {
    page = std::make_unique<DecksScreenState>(services());
    clock.runNextTurns();
    return *page;
  }

  test::ManualScheduler clock;
  std::shared_ptr<std::vector<cards::TidewakeCardPtr>> catalogue;
  std::vector<SavedDeck> stored;
  std::vector<std::vector<SavedDeck>> writes;
  // While empty, writes succeed at once.
  std::optional<Promise<void>> heldWrite;
  // A null pointer means that deletions succeed; socialFailure works the same way for the friends
  // list.
  std::exception_ptr deleteFailure;
  bool pending = false;
  std::vector<QString> logged;
  int focusRequests = 0;
  int forcedReloads = 0;
  Promise<cards::TidewakeCardList> reload;
  std::vector<std::string> importedTexts;
  int retries = 0;
  Promise<void> retry;
  QString clipboard;
  protocol::OnlineSocialView social;
  std::exception_ptr socialFailure;
  std::vector<std::pair<std::string, protocol::OnlineDeckShareView>> sent;
  std::optional<std::string> friendChoice;
  std::vector<FriendShareChoice> pickerFriends;
  QString pickerPrefix;
  QString pickerTitle;
  // Declared last and therefore destroyed first, while the clock, the promises and the lists that
  // its services refer to still exist.
  std::unique_ptr<DecksScreenState> page;
};

TEST_F(DeckBuilderActionsTest, AReorderNumbersTheDecksAndKeepsAnEditWaitingForItsDebounce) {
  stored = {deckOf("deck-a", 0), deckOf("deck-b", 1), deckOf("deck-c", 2)};
  auto& state = open();
  state.selectDeck("deck-b");
  state.tapPoolCard(QString::fromStdString(lookout.id), false);  // waits 450 ms
  clock.advance(100ms);

  // Comes 100 ms into the 450 ms wait, so the reorder meets an edit that has not been written yet.
  state.commitDeckOrderIds({"deck-c", "deck-b", "deck-a"});
  ASSERT_EQ(idsOf(state.decks()), (std::vector<std::string>{"deck-c", "deck-b", "deck-a"}));
  // Places are numbered afresh from 0 in the new order: deck-c goes from 2 to 0 and deck-a from 0
  // to 2.
  for (std::int64_t i = 0; i < 3; ++i) EXPECT_EQ(state.decks()[i].libraryOrder(), i);
  ASSERT_FALSE(writes.empty());
  // No time has passed since the reorder, so its write does not wait for the delay.
  EXPECT_EQ(idsOf(writes.back()), idsOf(state.decks()));

  // A full delay counted from the reorder, enough whether or not the reorder restarted the wait.
  clock.advance(450ms);
  // The final write must hold both changes: the new order, and one lookout in deck-b, now at index
  // 1. A write made from a list taken before the reorder would undo it.
  const auto& last = writes.back();
  ASSERT_EQ(idsOf(last), (std::vector<std::string>{"deck-c", "deck-b", "deck-a"}));
  EXPECT_EQ(last[1].libraryOrder(), 1);
  ASSERT_NE(last[1].cards().find(lookout.id), nullptr) << "the waiting edit is saved";
  EXPECT_EQ(*last[1].cards().find(lookout.id), 1);
  EXPECT_EQ(state.saveStatus(), "Saved");
}

TEST_F(DeckBuilderActionsTest, DeletingTheSelectedDeckSelectsTheFirstRemainingInItsDefaultMode) {
  stored = {deckOf("deck-a", 0), deckOf("deck-b", 1, 50), deckOf("deck-c", 2)};
  auto& state = open();
  state.selectDeck("deck-c");
  state.deleteDeck("deck-c");
  EXPECT_EQ(idsOf(state.decks()), (std::vector<std::string>{"deck-a", "deck-b"}));
  EXPECT_EQ(state.selectedDeckId(), "deck-a");
  EXPECT_EQ(state.builderModeText(), "edit");

  state.selectDeck("deck-b");
  // Set after the deck is selected, so edit is an explicit choice here and not something the
  // selection brought along.
  state.setBuilderModeText("edit");
  state.deleteDeck("deck-a");
  EXPECT_EQ(state.selectedDeckId(), "deck-b");
  EXPECT_EQ(state.builderModeText(), "edit") << "another deck's deletion keeps the chosen mode";

  state.deleteDeck("deck-b");
  EXPECT_TRUE(state.decks().empty());
  // With no deck left the selection is empty; it neither keeps the deleted id nor starts a draft.
  EXPECT_FALSE(state.selectedDeckId());
}

// Signed in and offline, or refused by the server, the store has already
// recorded the deletion on the device: the page must drop the deck too, or the
// next write of the list would bring it back.
TEST_F(DeckBuilderActionsTest, ADeletionKeptOnTheDeviceStaysDeletedAfterTheNextEdit) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    bool reported;
  };
  // Waiting for a connection is an expected state and is only shown on the page. A refusal by the
  // server is also reported, hence one log entry.
  const Case cases[] = {
      {"waiting for a connection", std::make_exception_ptr(DeckSyncPendingException()), false},
      {"refused", std::make_exception_ptr(DeckSyncRejectedException("Deck limit reached.")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one fixture, and the deletion and the later save of the first change its
    // fields, so the lists are set again each round.
    stored = {deckOf("deck-a", 0), deckOf("deck-b", 1)};
    writes.clear();
    logged.clear();
    deleteFailure = c.failure;
    auto& state = open();
    state.deleteDeck("deck-a");
    EXPECT_EQ(idsOf(state.decks()), std::vector<std::string>{"deck-b"});
    EXPECT_EQ(state.saveStatus(), "Saved locally - Retry");
    EXPECT_EQ(logged.size(), c.reported ? 1u : 0u);

    // Any edit makes the page write its whole list, and that is the write that could bring deck-a
    // back.
    state.tapPoolCard(QString::fromStdString(lookout.id), false);
    clock.advance(450ms);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(idsOf(writes.back()), std::vector<std::string>{"deck-b"});
  }
}

TEST_F(DeckBuilderActionsTest, AFailedDeletionThatStoredNothingLeavesTheDeckListed) {
  stored = {deckOf("deck-a", 0), deckOf("deck-b", 1)};
  auto& state = open();
  // An ordinary error, unlike the two sync exceptions above, does not tell the page that the
  // deletion was recorded, so the deck stays in its list.
  deleteFailure = std::make_exception_ptr(std::runtime_error("Disk full."));
  state.deleteDeck("deck-a");
  EXPECT_EQ(idsOf(state.decks()), (std::vector<std::string>{"deck-a", "deck-b"}));
  EXPECT_EQ(logged, std::vector<QString>{"Disk full."});
}

TEST_F(DeckBuilderActionsTest, ImportingSelectsTheDeckFirstInTheListAndConfirmsForFourSeconds) {
  stored = {deckOf("deck-a", 3)};
  clipboard = "1xTW08-901\n4xTW08-911";
  auto& state = open();
  // Opening the page may ask for the focus too, so counting starts again here.
  focusRequests = 0;
  state.importDeckFromClipboard();
  EXPECT_EQ(importedTexts, std::vector<std::string>{"1xTW08-901\n4xTW08-911"});
  EXPECT_EQ(state.selectedDeckId(), "deck-imported");
  EXPECT_EQ(state.decks().front().id(), "deck-imported");
  // The only deck has place 3, so the import takes 3 - 1 = 2. One less than the first place puts
  // it in front without renumbering the others.
  EXPECT_EQ(state.decks().front().libraryOrder(), 2);
  EXPECT_EQ(state.notice(), "Deck imported from clipboard.");
  EXPECT_GT(focusRequests, 0);
  // Stops one millisecond short of four seconds, and the next step reaches it, so both sides of
  // the limit are checked.
  clock.advance(3999ms);
  EXPECT_EQ(state.notice(), "Deck imported from clipboard.");
  clock.advance(1ms);
  EXPECT_EQ(state.notice(), "");
}

// The store keeps a deck imported while the server cannot be reached and
// returns it: the page counts it as imported and shows that it waits.
TEST_F(DeckBuilderActionsTest, AnImportKeptOnTheDeviceWhileOfflineIsSelectedWithTheSaveMessage) {
  clipboard = "1xTW08-901\n4xTW08-911";
  auto& state = open();
  // Set only after the page is open, so the waiting state must be found by the import and not by
  // the first load.
  pending = true;
  state.importDeckFromClipboard();
  EXPECT_EQ(state.selectedDeckId(), "deck-imported");
  EXPECT_EQ(state.notice(), "Deck imported from clipboard.");
  ASSERT_TRUE(state.saveMessage());
  // The text is the exception's own, though nothing was thrown: the import succeeded, and the page
  // learns of the wait by asking for pending decks.
  EXPECT_EQ(*state.saveMessage(), DeckSyncPendingException().what());
  EXPECT_TRUE(logged.empty());
}

TEST_F(DeckBuilderActionsTest, ImportingAnEmptyClipboardSaysWhyBesideImportUntilTheNextImport) {
  stored = {deckOf("deck-a", 0)};
  auto& state = open();
  focusRequests = 0;
  state.importDeckFromClipboard();
  EXPECT_EQ(importedTexts, std::vector<std::string>{""});
  EXPECT_EQ(state.importRefusal(), "Import failed: The decklist is empty.");
  EXPECT_TRUE(logged.empty()) << "the page said it";
  EXPECT_EQ(state.notice(), "");
  EXPECT_EQ(state.selectedDeckId(), "deck-a");
  EXPECT_GT(focusRequests, 0);
  // A working import removes the refusal, so an old reason does not stay beside a new success.
  clipboard = "1xTW08-901\n4xTW08-911";
  state.importDeckFromClipboard();
  EXPECT_EQ(state.importRefusal(), "");
}

TEST_F(DeckBuilderActionsTest, ARetryRunsOnceAtATimeAndKeepsItsFailureAsTheSaveMessage) {
  stored = {deckOf("deck-a", 0)};
  auto& state = open();
  // The retry promise is still open, so the page stays in its saving state and the second call
  // below meets a retry in progress.
  state.retryDeckSync();
  EXPECT_EQ(state.saveStatus(), "Saving...");
  state.retryDeckSync();
  EXPECT_EQ(retries, 1) << "a retry while saving does nothing";
  retry.reject(std::make_exception_ptr(DeckSyncRejectedException("Unknown leader.")));
  EXPECT_EQ(state.saveStatus(), "Saved locally - Retry");
  // The message joins a fixed opening to the reason the server gave.
  EXPECT_EQ(*state.saveMessage(), "Saved on this device - Unknown leader.");
  EXPECT_EQ(logged.size(), 1u);

  // The first promise has been used up by the rejection, so the second attempt needs a new one. It
  // must be in place before the call, which takes its future.
  retry = {};
  state.retryDeckSync();
  retry.resolve();
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(state.saveStatus(), "Saved");
}

TEST_F(DeckBuilderActionsTest, SharingSendsTheDeckToTheChosenFriendOnly) {
  stored = {deckOf("deck-a", 0)};
  social.friends.push_back({.accountId = "acct-7", .username = "Marlow"});
  auto& state = open();

  // No friend is chosen yet, so this first round ends as a dismissed picker: it must neither send
  // the deck nor show a notice.
  state.shareDeck("deck-a");
  EXPECT_EQ(pickerPrefix, "deck-friend");
  EXPECT_EQ(pickerTitle, "Share deck");
  ASSERT_EQ(pickerFriends.size(), 1u);
  EXPECT_EQ(pickerFriends[0].displayName, "Marlow");
  EXPECT_TRUE(sent.empty()) << "a dismissed picker shares nothing";
  EXPECT_EQ(state.notice(), "");

  friendChoice = "acct-7";
  state.shareDeck("deck-a");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "acct-7");
  EXPECT_EQ(sent[0].second.name, "Deck deck-a");
  EXPECT_EQ(sent[0].second.leaderId, leader.id);
  EXPECT_EQ(sent[0].second.cards.at(deckhand.id), 4);
  EXPECT_EQ(state.notice(), "Deck shared.");

  // The friends are listed anew for each share, so a failure set now stops the third attempt
  // before the picker opens.
  socialFailure = std::make_exception_ptr(StateError("Login required."));
  state.shareDeck("deck-a");
  EXPECT_EQ(logged, std::vector<QString>{"Unable to share deck: Login required."});
}

TEST_F(DeckBuilderActionsTest, CopyingWritesTheDecklistToTheClipboard) {
  stored = {deckOf("deck-a", 0)};
  auto& state = open();
  state.copyDecklist("deck-a");
  // The expected text comes from the encoder itself, so this checks that the right deck and cards
  // reach the clipboard, not the format of the decklist.
  EXPECT_EQ(clipboard.toStdString(), DeckStorage::encodeDeckAsDecklist(stored[0], state.cardsById()));
  EXPECT_EQ(state.notice(), "Decklist copied.");
}

TEST_F(DeckBuilderActionsTest, ANewDeckWhileLoadingShowsTheDraftAndInstallsTheCardsOnlyIntoAnEmptyPool) {
  Promise<std::vector<SavedDeck>> held;
  auto given = services();
  // Holds back the load of the decks while the cards and the other services answer as usual.
  given.loadDecks = [&] { return held.future(); };
  page = std::make_unique<DecksScreenState>(given);
  clock.runNextTurns();
  ASSERT_FALSE(page->loaded());
  page->createNewDeck();
  // The page counts as loaded as soon as there is a draft, although the stored decks have not
  // arrived.
  EXPECT_TRUE(page->loaded());
  ASSERT_TRUE(page->draftDeck());
  EXPECT_EQ(page->selectedDeckId(), page->draftDeck()->id());
  EXPECT_EQ(page->builderModeText(), "edit");
  // Creating the deck asks for the cards once more, since the unfinished load has not put any into
  // the pool. All three appear when the reload answers.
  ASSERT_EQ(forcedReloads, 1);
  reload.resolve(cards::TidewakeCardList(catalogue));
  EXPECT_EQ(page->allCards().size(), 3u);

  stored = {deckOf("deck-a", 0)};
  // The late load now delivers deck-a. It must not take the selection away from the draft the user
  // has started.
  held.resolve(stored);
  EXPECT_EQ(page->selectedDeckId(), page->draftDeck()->id()) << "the load leaves the new draft selected";
}

}  // namespace deck_builder_actions_test
}  // namespace zelk::online::decks
