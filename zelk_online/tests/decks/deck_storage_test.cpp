/*
 * Tests how deck edits are kept on the device and brought to the server. Signed in, an edit is
 * written to a journal in the preferences, sent as a mutation and taken off the pending list once
 * the server accepts it; signed out, the decks go under a plain key. The fixture supplies
 * in-memory preferences, a clock moved by hand and a fake channel, and the test plays the server
 * by answering messages. DeckStorage is set up through static calls, so it is configured first,
 * then given a client, and then used.
 */
#include <gtest/gtest.h>

#include "accounts/online_account_gate_client.h"
#include "decks/deck_storage.h"
#include "decks/deck_sync_journal.h"
#include "support/memory_preferences_store.h"
#include "support/catalog_test_cards.h"
#include "support/signed_in_client_fixture.h"

namespace zelk::online::decks {
namespace deck_storage_test {

using namespace std::chrono_literals;

SavedDeck deck(std::string id, std::string name = "Deck") {
  return SavedDeck(std::move(id), std::move(name), "TW01-001", {{"TW01-002", 4}});
}

std::vector<std::string> names(const std::vector<SavedDeck>& decks) {
  std::vector<std::string> result;
  for (const auto& item : decks) result.push_back(item.id() + ":" + item.name());
  return result;
}

class DeckStorageTest : public test::SignedInClientFixture {
 protected:
  // The body runs after the members are built, so the preferences and the catalogue exist when
  // they are handed over.
  DeckStorageTest() { restart(); }
  // Clears the shared setup, whose pointers and lambdas lead into this fixture and must not
  // outlive it.
  ~DeckStorageTest() override { DeckStorage::configure({}); }

  // A new process: only what the preferences hold survives.
  void restart() {
    DeckStorage::configure({.preferences = &prefs,
                            .loadCardsById = [this] { return Future<cards::TidewakeCardsById>::ready(catalogue); },
                            .scheduler = &scheduler,
                            .reportError = [this](const QString& message) { errors.push_back(message); }});
  }

  // Signed in, attached, and with the server's list answered as empty.
  test::FakeOnlineChannel& attached(bool serverUp = true) {
    auto& channel = signedIn();
    // The channel ends before the client is attached, so the store finds no connection from its
    // first send on.
    if (!serverUp) channel.end();
    // The server's list is not answered here; a test that needs it answers listDecks itself.
    DeckStorage::setOnlineClient(client.get());
    return channel;
  }

  // Builds the payload of a server deck list. Tests also take its first element where an accepted
  // mutation has to carry a single deck.
  static boost::json::object deckList(const std::vector<SavedDeck>& decks) {
    boost::json::array list;
    for (const auto& item : decks) {
      list.push_back(protocol::OnlineSavedDeck{.id = item.id(), .name = item.name(), .leaderId = item.leaderId(),
                                               .cards = item.cards(), .cardOrder = item.cardOrder(),
                                               .libraryOrder = std::nullopt}
                         .toJson());
    }
    return {{"decks", list}};
  }

  DeckSyncJournal journal() const {
    // Reads the preferences directly, so a check sees what a restart would find. A journal for
    // account-1 has to be stored by then.
    return DeckSyncJournal::fromJson(
        boost::json::parse(prefs.string(DeckStorage::journalKeyPrefix + "account-1")->toStdString()).as_object());
  }

  template <typename T>
  static std::string failure(const Future<T>& future) {
    // An unfinished future becomes text as well, so a save that hangs shows up as a failed
    // comparison and not as a stuck test.
    if (!future.isDone()) return "still running";
    return future.hasError() ? errorText(future.error()) : "no failure";
  }

  settings::MemoryPreferencesStore prefs;
  cards::TidewakeCardsById catalogue = test::cardsById({{.category = "Leader", .id = "TW01-001"}, {.id = "TW01-002"}});
  std::vector<QString> errors;
  DeckStorage storage;
};

TEST_F(DeckStorageTest, SignedOutDecksSurviveARestartUnderSavedDecks) {
  const std::vector<SavedDeck> decks{deck("a"), deck("b", "Second")};
  auto saving = storage.saveDecks(decks);
  EXPECT_EQ(failure(saving), "no failure");
  EXPECT_TRUE(prefs.contains("saved_decks"));
  restart();
  auto loaded = storage.loadDecks();
  ASSERT_TRUE(loaded.isDone());
  EXPECT_EQ(names(loaded.get()), names(decks));
  // Names alone would not show lost cards, so the second deck is compared through its JSON.
  EXPECT_EQ(loaded.get()[1].toJson(), decks[1].toJson());
}

TEST_F(DeckStorageTest, WithTheServerDownEditsQueueOneUpsertAndARetryComesThirtySecondsLater) {
  attached(false);
  auto first = storage.saveDecks({deck("a")});
  EXPECT_EQ(failure(first), "Saved on this device - synchronization is waiting for a connection.");
  const auto firstId = journal().pending.at(0).mutationId;
  auto second = storage.saveDecks({deck("a", "Renamed")});
  EXPECT_EQ(failure(second), "Saved on this device - synchronization is waiting for a connection.");
  const auto queued = journal();
  // The second upsert of the deck took the place of the first, so only the latest content waits.
  // It has an id of its own because the content changed.
  ASSERT_EQ(queued.pending.size(), 1U);
  EXPECT_NE(queued.pending[0].mutationId, firstId);
  EXPECT_TRUE(queued.pending[0].mutationId.starts_with("decks:account-1:"));
  EXPECT_EQ(queued.pending[0].deck->name(), "Renamed");
  EXPECT_EQ(names(queued.decks), (std::vector<std::string>{"a:Renamed"}));

  // Whatever the two saves already tried is in this number, so only a later attempt raises it.
  const auto attempts = client->recoveries;
  scheduler.advance(29s);
  EXPECT_EQ(client->recoveries, attempts);
  scheduler.advance(1s);
  EXPECT_GT(client->recoveries, attempts) << "the retry tried to send";
  auto waiting = storage.hasPendingDecks();
  EXPECT_TRUE(waiting.get());
}

TEST_F(DeckStorageTest, ARefusedUpsertStaysVisibleAndIsSentAgainByTheNextSave) {
  auto& channel = attached();
  auto saving = storage.saveDecks({deck("a")});
  // The save asks for the server's list first and sends the upsert once that is answered.
  ASSERT_EQ(channel.lastSent().type, "listDecks");
  answerLast(channel, "deckList", deckList({}));
  ASSERT_EQ(channel.lastSent().type, "upsertDeck");
  const auto refusedId = channel.lastSent().mutationId;
  answerLast(channel, "mutationRejected", {{"errorMessage", "Too many copies."}, {"retryable", false}});
  EXPECT_EQ(failure(saving), "Saved on this device - Too many copies.");
  // Even with retryable false the change stays in the journal, now with the server's message, and
  // the deck is still listed, so a refusal loses no edit.
  EXPECT_EQ(journal().pending.at(0).failureMessage, "Too many copies.");
  EXPECT_TRUE(storage.hasPendingDecks().get());
  auto loaded = storage.loadDecks();
  ASSERT_TRUE(loaded.isDone());
  EXPECT_EQ(names(loaded.get()), (std::vector<std::string>{"a:Deck"}));

  // Deck a has not changed since the refusal, so its mutation is used again as it is, unlike the
  // renamed deck in the test above.
  auto next = storage.saveDecks({deck("a"), deck("b")});
  ASSERT_EQ(channel.lastSent().type, "upsertDeck");
  EXPECT_EQ(channel.lastSent().mutationId, refusedId) << "the refused change goes again, under its own id";
  answerLast(channel, "mutationAccepted", {{"result", {{"deck", deckList({deck("a")}).at("decks").at(0)}}}});
  // Deck b goes out only after a has been accepted: the changes are sent one at a time, in queue
  // order.
  EXPECT_EQ(channel.lastSent().payload.at("deck").at("id"), "b");
  answerLast(channel, "mutationAccepted", {{"result", {{"deck", deckList({deck("b")}).at("decks").at(0)}}}});
  EXPECT_EQ(failure(next), "no failure");
  EXPECT_FALSE(storage.hasPendingDecks().get());
  EXPECT_EQ(client->decks().size(), 2U);
}

TEST_F(DeckStorageTest, DeletingADeckWithAPendingUpsertQueuesItsDeletionInstead) {
  attached(false);
  (void)storage.saveDecks({deck("a"), deck("b")});
  auto removing = storage.deleteDeck("a");
  EXPECT_EQ(failure(removing), "Saved on this device - synchronization is waiting for a connection.");
  const auto queued = journal();
  ASSERT_EQ(queued.pending.size(), 2U);
  // The upsert of a is gone and its deletion stands at the end of the queue, which puts b first.
  EXPECT_EQ(queued.pending[0].deckId, "b");
  EXPECT_EQ(queued.pending[1].deckId, "a");
  EXPECT_TRUE(queued.pending[1].isDeletion());
  EXPECT_EQ(names(queued.decks), (std::vector<std::string>{"b:Deck"}));
}

TEST_F(DeckStorageTest, AFlushAskedForWhileOneRunsReturnsAtOnce) {
  auto& channel = attached();
  // This save's upsert is left unanswered, which keeps the first flush running while the second is
  // asked for.
  auto saving = storage.saveDecks({deck("a")});
  answerLast(channel, "deckList", deckList({}));
  ASSERT_EQ(channel.lastSent().type, "upsertDeck");
  const auto sent = channel.sent.size();
  auto again = storage.flushPendingDecks(true, true);
  // Being done here does not mean that the decks are synchronized, only that the running flush has
  // the work.
  EXPECT_TRUE(again.isDone());
  EXPECT_FALSE(again.hasError());
  EXPECT_EQ(channel.sent.size(), sent);
}

// The program may end between any two writes: the journal on the device then
// holds every saved edit, and the change goes out again under the same id.
TEST_F(DeckStorageTest, AfterARestartTheFirstLoadMergesTheServersListWithWhatWaitsAndSendsIt) {
  auto& channel = attached();
  auto saving = storage.saveDecks({deck("a", "Mine")});
  answerLast(channel, "deckList", deckList({}));
  const auto unanswered = channel.lastSent();
  ASSERT_EQ(unanswered.type, "upsertDeck");

  restart();
  client = std::make_unique<RecordingClient>(dependencies());
  auto& fresh = attached();
  ASSERT_EQ(fresh.lastSent().type, "upsertDeck") << "attaching sends what waits";
  EXPECT_EQ(fresh.lastSent().mutationId, unanswered.mutationId);
  // Copied now, because loadDecks sends a message of its own and answerLast then answers that one.
  // The upsert is answered further down by its request id.
  const auto upsert = fresh.lastSent();
  auto loaded = storage.loadDecks();
  answerLast(fresh, "deckList", deckList({deck("x", "Server")}));
  ASSERT_TRUE(loaded.isDone());
  // The waiting deck is added behind the server's, although the server's list does not have it
  // yet.
  EXPECT_EQ(names(loaded.get()), (std::vector<std::string>{"x:Server", "a:Mine"}));
  fresh.receive(reply("mutationAccepted", *upsert.requestId, {{"result", {{"deck", deckList({deck("a", "Mine")}).at("decks").at(0)}}}}));
  EXPECT_TRUE(journal().pending.empty());
  EXPECT_EQ(client->decks().size(), 2U);
  EXPECT_TRUE(client->decksLoaded());
}

TEST_F(DeckStorageTest, AnUnreadableJournalIsKeptAsideAndReported) {
  prefs.setString(DeckStorage::journalKeyPrefix + "account-1", "{not json");
  auto& channel = attached();
  auto loaded = storage.loadDecks();
  answerLast(channel, "deckList", deckList({deck("x")}));
  ASSERT_TRUE(loaded.isDone());
  EXPECT_EQ(names(loaded.get()), (std::vector<std::string>{"x:Deck"}));
  ASSERT_EQ(errors.size(), 1U);
  // The message names the new key in double quotes; section takes what stands between the first
  // two of them.
  const auto aside = errors[0].section('"', 1, 1);
  EXPECT_TRUE(aside.startsWith(DeckStorage::journalKeyPrefix + "account-1_unreadable_"));
  EXPECT_EQ(prefs.string(aside), QStringLiteral("{not json"));
}

TEST_F(DeckStorageTest, AnImportKeptOnTheDeviceWhileOfflineCountsAsImported) {
  attached(false);
  (void)storage.saveDecks({deck("a")});
  auto imported = storage.importDeckFromDecklist("1xTW01-001\n4 x tw01-002", 7);
  ASSERT_TRUE(imported.isDone());
  // saveDecks reports a change that waits for the connection as a failure, but an import succeeds
  // once the deck is in the journal.
  ASSERT_FALSE(imported.hasError()) << errorText(imported.error());
  EXPECT_EQ(imported.get().name(), "Imported deck");
  ASSERT_EQ(journal().decks.size(), 2U);
  ASSERT_TRUE(journal().decks.at(1).cards().find("TW01-002"));
  EXPECT_EQ(*journal().decks.at(1).cards().find("TW01-002"), 4);
  EXPECT_EQ(journal().pending.size(), 2U) << "both wait for the connection";
  auto broken = storage.importDeckFromDecklist("4xTW01-002", 7);
  EXPECT_EQ(failure(broken), "Decklist must contain exactly one leader.");
}

TEST_F(DeckStorageTest, ASignedInSaveForAnAccountWithoutAnIdFailsClearlyAndWritesNothing) {
  auto& channel = connectLocally(greeting());
  auto account = completeAccount();
  account["accountId"] = "";
  channel.receive(boost::json::object{
      {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", account}}}});
  DeckStorage::setOnlineClient(client.get());
  // Taken after attaching, so that only a write made by the save itself would change it.
  const auto writes = prefs.writeCount();
  auto saving = storage.saveDecks({deck("a")});
  EXPECT_EQ(failure(saving), "The signed-in account has no id, so its decks cannot be saved.");
  EXPECT_EQ(prefs.writeCount(), writes);
}

// The account gate attaches the store when an account signs in: a change this device kept
// for the account is sent at once; signing out detaches the store again.
TEST_F(DeckStorageTest, TheAccountGateAttachesTheStoreAtSignInAndDetachesItAtSignOut) {
  const DeckSyncJournal kept{.decks = {deck("a", "Kept")},
                             .pending = {DeckJournalMutation::upsert("decks:account-1:kept", deck("a", "Kept"))}};
  // Stored before the gate attaches the store, because attaching is what reads the journal and
  // sends from it.
  prefs.setString(DeckStorage::journalKeyPrefix + "account-1", QString::fromStdString(boost::json::serialize(kept.toJson())));
  auto& channel = signedIn();
  accounts::OnlineAccountGateClient gate(*client, nullptr);

  gate.setDeckStoreAttached(true);
  EXPECT_EQ(DeckStorage::onlineClient(), client.get());
  ASSERT_EQ(channel.lastSent().type, "upsertDeck") << "the kept change is sent at sign-in";
  EXPECT_EQ(channel.lastSent().mutationId, "decks:account-1:kept");

  gate.setDeckStoreAttached(false);
  EXPECT_EQ(DeckStorage::onlineClient(), nullptr);
}

}  // namespace deck_storage_test
}  // namespace zelk::online::decks
