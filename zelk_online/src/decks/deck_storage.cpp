// The deck store: the signed-out list, and for a signed-in account the journal
// on the device with its queue of changes sent to the server one at a time.

#include "decks/deck_storage.h"

#include <QFuture>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "cards/card_repository.h"
#include "decks/deck_sync_journal.h"
#include "json_errors.h"
#include "json_reading.h"
#include "online/online_deck_conversion.h"
#include "online/online_game_client.h"
#include "settings/settings_preferences_store.h"

namespace zelk::online::decks {
namespace {

using Decks = std::vector<SavedDeck>;

struct StoreState {
  DeckStorage::Services services;
  std::unique_ptr<settings::PreferencesStore> ownPreferences;
  QPointer<OnlineGameClient> client;
  // The account the client was signed in as when it was attached: the same client signed
  // in as another account is attached afresh, so that account's journal is sent.
  std::optional<std::string> clientAccountId;
  QMetaObject::Connection listening;
  std::optional<Decks> localCache;
  ScheduledTask retry;
  // The retry waits out a server that said it cannot store for now: the client's notifications
  // do not send the change again before it, or every notification would ask once more.
  bool retryAfterRefusal = false;
  bool connectedWhenLastSeen = false;
  bool flushing = false;
  std::optional<Future<void>> runningFlush;
  // Rises with every fresh start, so that work of the store before it cannot touch it.
  int generation = 0;
};

StoreState& store() {
  static StoreState state;
  return state;
}

settings::PreferencesStore& preferences() {
  auto& state = store();
  if (state.services.preferences != nullptr) return *state.services.preferences;
  if (!state.ownPreferences) state.ownPreferences = std::make_unique<settings::SettingsPreferencesStore>();
  return *state.ownPreferences;
}

Scheduler& scheduler() {
  auto& state = store();
  return state.services.scheduler != nullptr ? *state.services.scheduler : QtEventLoopScheduler::instance();
}

Future<cards::TidewakeCardsById> loadCardsById() {
  if (store().services.loadCardsById) return store().services.loadCardsById();
  Promise<cards::TidewakeCardsById> loaded;
  cards::CardRepository::shared().loadAllCards().then([loaded](QFuture<cards::TidewakeCardList> done) mutable {
    try {
      cards::TidewakeCardsById byId;
      for (const auto& card : *done.result()) byId.emplace(card->id(), card);
      loaded.resolve(std::move(byId));
    } catch (...) {
      loaded.reject(std::current_exception());
    }
  });
  return loaded.future();
}

std::string jsonText(const SavedDeck& deck) { return boost::json::serialize(deck.toJson()); }

Decks fromOnline(const std::vector<protocol::OnlineSavedDeck>& decks) {
  Decks result;
  for (const auto& deck : decks) result.push_back(SavedDeckFromOnline::toSavedDeck(deck));
  return result;
}

std::optional<QString> journalKey(const OnlineGameClient& client) {
  if (!client.account() || client.account()->accountId.empty()) return std::nullopt;
  return DeckStorage::journalKeyPrefix + QString::fromStdString(client.account()->accountId);
}

// None when there is no journal. One that cannot be read is set aside under a
// key of its own, never dropped, and the loss is reported.
std::optional<DeckSyncJournal> readJournal(const OnlineGameClient& client) {
  const auto key = journalKey(client);
  if (!key) return std::nullopt;
  auto& prefs = preferences();
  const auto text = prefs.string(*key);
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  try {
    const auto json = boost::json::parse(text->toStdString());
    if (!json.is_object()) throw protocol::FormatException("Expected a JSON object.");
    return DeckSyncJournal::fromJson(json.get_object());
  } catch (const std::exception& error) {
    const auto aside = *key + QStringLiteral("_unreadable_") +
                       QString::number(std::chrono::duration_cast<std::chrono::microseconds>(
                                           scheduler().now().time_since_epoch())
                                           .count());
    prefs.setString(aside, *text);
    prefs.remove(*key);
    prefs.flush();
    if (store().services.reportError) {
      store().services.reportError(QStringLiteral("The unsent deck changes on this device could not be read (%1); "
                                                  "they are kept under \"%2\".")
                                       .arg(QString::fromUtf8(error.what()), aside));
    }
    return std::nullopt;
  }
}

// Each write goes to disk at once, so a program that ends between two writes
// finds the last one on restart.
void writeJournal(const OnlineGameClient& client, const DeckSyncJournal& journal) {
  const auto key = journalKey(client);
  if (!key) return;
  auto& prefs = preferences();
  prefs.setString(*key, QString::fromStdString(boost::json::serialize(journal.toJson())));
  prefs.flush();
}

Decks applyPendingDeckMutations(const Decks& decks, const std::vector<DeckJournalMutation>& pending) {
  Decks result = decks;
  for (const auto& mutation : pending) {
    if (mutation.isDeletion()) {
      std::erase_if(result, [&](const SavedDeck& deck) { return deck.id() == mutation.deckId; });
      continue;
    }
    const auto place = std::find_if(result.begin(), result.end(),
                                    [&](const SavedDeck& deck) { return deck.id() == mutation.deck->id(); });
    if (place != result.end()) {
      *place = *mutation.deck;
    } else {
      result.push_back(*mutation.deck);
    }
  }
  return result;
}

// The client's own test of a failure worth trying again is the store's too.
bool isTemporarySyncFailure(const std::exception_ptr& failure) { return isTransportFailure(failure); }

void scheduleSyncRetry(bool afterRefusal = false) {
  auto& state = store();
  state.retry.cancel();
  state.retryAfterRefusal = afterRefusal;
  state.retry = scheduler().singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(DeckStorage::syncRetryDelay),
                                       [] {
                                         store().retryAfterRefusal = false;
                                         (void)DeckStorage().flushPendingDecks();
                                       });
}

bool signedIn(const OnlineGameClient* client) {
  return client != nullptr && client->account() && client->sessionToken();
}

struct FlushFlag {
  FlushFlag() : generation(store().generation) { store().flushing = true; }
  ~FlushFlag() {
    if (store().generation == generation) store().flushing = false;
  }
  int generation;
  FlushFlag(const FlushFlag&) = delete;
  FlushFlag& operator=(const FlushFlag&) = delete;
};

Future<void> runFlush(QPointer<OnlineGameClient> client, bool retryRejected, bool throwOnFailure) {
  const FlushFlag flushing;
  auto journal = readJournal(*client);
  if (!journal || journal->pending.empty()) co_return;
  if (retryRejected) {
    for (auto& mutation : journal->pending) mutation.failureMessage.reset();
    writeJournal(*client, *journal);
  }
  const auto cardsById = co_await loadCardsById();
  while (client) {
    journal = readJournal(*client);
    if (!journal) co_return;
    const auto next = std::find_if(journal->pending.begin(), journal->pending.end(),
                                   [](const DeckJournalMutation& mutation) { return !mutation.failureMessage; });
    if (next == journal->pending.end()) co_return;
    const auto mutation = *next;
    std::exception_ptr failure;
    try {
      if (mutation.isDeletion()) {
        co_await client->deleteDeck(mutation.deckId, mutation.mutationId);
      } else {
        auto online = OnlineDeckConversion::toOnlineSavedDeck(*mutation.deck, cardsById);
        (void)co_await client->upsertDeck(std::move(online), mutation.mutationId);
      }
      if (!client) co_return;
      journal = readJournal(*client);
      if (!journal) co_return;
      std::erase_if(journal->pending, [&](const auto& item) { return item.mutationId == mutation.mutationId; });
      writeJournal(*client, *journal);
      if (journal->pending.empty()) {
        std::vector<protocol::OnlineSavedDeck> confirmed;
        for (const auto& deck : journal->decks) confirmed.push_back(OnlineDeckConversion::toOnlineSavedDeck(deck, cardsById));
        client->completeDeckSynchronization(std::move(confirmed));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) continue;
    // A client that goes away with the program refused nothing: the change waits
    // in the journal for the next start.
    if (errorText(failure) == "Client disposed.") {
      if (throwOnFailure) throw DeckSyncPendingException();
      co_return;
    }
    if (isTemporarySyncFailure(failure)) {
      const bool refused = isServerRefusal(failure);
      scheduleSyncRetry(refused);
      if (throwOnFailure) throw refused ? DeckSyncPendingException(errorText(failure)) : DeckSyncPendingException();
      co_return;
    }
    const auto text = errorText(failure);
    if (client) {
      if (auto refused = readJournal(*client)) {
        for (auto& item : refused->pending) {
          if (item.mutationId == mutation.mutationId) item.failureMessage = text;
        }
        writeJournal(*client, *refused);
      }
    }
    if (throwOnFailure) throw DeckSyncRejectedException(text);
    co_return;
  }
}

void handleOnlineClientChanged() {
  auto& state = store();
  const auto* client = state.client.data();
  const bool connected = signedIn(client) && client->connectionPhase() == OnlineConnectionPhase::connected;
  // A connection made again is a fresh chance, the refusal's wait or not.
  const bool reconnected = connected && !state.connectedWhenLastSeen;
  state.connectedWhenLastSeen = connected;
  if (state.retryAfterRefusal && state.retry.isHeld() && !reconnected) return;
  if (connected) {
    (void)DeckStorage().flushPendingDecks();
  }
}

Future<Decks> loadOnlineDecks(QPointer<OnlineGameClient> client) {
  Decks server;
  std::exception_ptr failure;
  try {
    if (client->decksLoaded()) {
      server = fromOnline(client->decks());
    } else {
      const auto listed = co_await client->listDecks();
      server = fromOnline(listed);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!client) throw StateError("Disconnected from server.");
  // Read only now: whatever a save wrote meanwhile is part of it.
  auto journal = readJournal(*client);
  if (failure) {
    if (!journal) std::rethrow_exception(failure);
    scheduleSyncRetry();
    co_return journal->decks;
  }
  if (!journal) {
    journal = DeckSyncJournal{server, {}};
  } else {
    journal->decks = journal->pending.empty() ? server : applyPendingDeckMutations(server, journal->pending);
  }
  writeJournal(*client, *journal);
  if (!journal->pending.empty()) (void)DeckStorage().flushPendingDecks();
  co_return journal->decks;
}

Future<void> saveOnlineDesiredDecks(QPointer<OnlineGameClient> client, Decks desired) {
  // Without an account id there is no journal to keep the changes in, and a save
  // that sends nothing must not look like one that went through.
  if (!journalKey(*client)) throw StateError("The signed-in account has no id, so its decks cannot be saved.");
  if (!readJournal(*client)) {
    Decks start;
    try {
      start = fromOnline(co_await client->listDecks());
    } catch (...) {
      if (client && client->decksLoaded()) start = fromOnline(client->decks());
    }
    if (!client) throw StateError("Disconnected from server.");
    // A journal written while the list was on its way stands.
    if (!readJournal(*client)) writeJournal(*client, DeckSyncJournal{start, {}});
  }
  // Read, changed and written without a wait in between, so that no change
  // queued or sent by a running flush is overwritten. A journal that does not
  // read back (set aside as unreadable) starts again from the desired list.
  auto journal = readJournal(*client).value_or(DeckSyncJournal{});
  std::map<std::string, std::string> previous;
  for (const auto& deck : journal.decks) previous.emplace(deck.id(), jsonText(deck));
  auto pending = journal.pending;
  std::vector<std::string> queued;
  const auto queue = [&](DeckJournalMutation mutation) {
    std::erase_if(pending, [&](const auto& item) { return item.deckId == mutation.deckId; });
    queued.push_back(mutation.mutationId);
    pending.push_back(std::move(mutation));
  };
  for (const auto& deck : desired) {
    const auto before = previous.find(deck.id());
    if (before != previous.end() && before->second == jsonText(deck)) continue;
    queue(DeckJournalMutation::upsert(client->newMutationId("decks"), deck));
  }
  for (const auto& deck : journal.decks) {
    const bool kept = std::any_of(desired.begin(), desired.end(), [&](const auto& item) { return item.id() == deck.id(); });
    if (!kept) queue(DeckJournalMutation::deletion(client->newMutationId("decks"), deck.id()));
  }
  writeJournal(*client, DeckSyncJournal{desired, pending});

  // A flush already under way may pass over what was just queued: this save
  // waits for it and then sends the rest itself.
  if (store().flushing && store().runningFlush) {
    const auto running = *store().runningFlush;
    try {
      co_await running;
    } catch (...) {
      // Its failures were its own callers'.
    }
  }
  co_await DeckStorage().flushPendingDecks(true, true);
  if (!client) co_return;
  // Changes that are still to go out wait for the connection, and the user is told so.
  if (const auto after = readJournal(*client)) {
    for (const auto& item : after->pending) {
      if (!item.failureMessage && std::find(queued.begin(), queued.end(), item.mutationId) != queued.end()) {
        throw DeckSyncPendingException();
      }
    }
  }
}

}  // namespace

void DeckStorage::configure(Services services) {
  auto& state = store();
  if (state.client) QObject::disconnect(state.listening);
  state.retry.cancel();
  state.retryAfterRefusal = false;
  state.connectedWhenLastSeen = false;
  state.client = nullptr;
  state.clientAccountId.reset();
  state.ownPreferences.reset();
  state.localCache.reset();
  state.flushing = false;
  state.runningFlush.reset();
  ++state.generation;
  state.services = std::move(services);
}

OnlineGameClient* DeckStorage::onlineClient() { return store().client.data(); }

void DeckStorage::setOnlineClient(OnlineGameClient* client) {
  auto& state = store();
  const auto accountId = signedIn(client) ? std::optional<std::string>(client->account()->accountId) : std::nullopt;
  if (state.client.data() == client && state.clientAccountId == accountId) return;
  QObject::disconnect(state.listening);
  state.client = client;
  state.clientAccountId = accountId;
  if (client != nullptr) {
    state.listening = QObject::connect(client, &OnlineGameClient::changed, client, [] { handleOnlineClientChanged(); });
  }
  state.retry.cancel();
  state.retryAfterRefusal = false;
  state.connectedWhenLastSeen = signedIn(client) && client->connectionPhase() == OnlineConnectionPhase::connected;
  if (signedIn(client)) (void)DeckStorage().flushPendingDecks();
}

Future<Decks> DeckStorage::loadDecks() {
  auto& state = store();
  if (signedIn(state.client.data())) return loadOnlineDecks(state.client);
  if (!state.localCache) {
    try {
      Decks decks;
      const auto text = preferences().string(signedOutKey);
      if (text && !text->trimmed().isEmpty()) {
        const auto json = boost::json::parse(text->toStdString());
        if (!json.is_array()) throw protocol::FormatException("Expected a JSON list of decks.");
        for (const auto& deck : json.get_array()) decks.push_back(SavedDeck::fromJson(protocol::detail::requiredMap(deck)));
      }
      state.localCache = std::move(decks);
    } catch (...) {
      state.localCache.reset();
      return Future<Decks>::failed(std::current_exception());
    }
  }
  return Future<Decks>::ready(*state.localCache);
}

Future<void> DeckStorage::saveDecks(Decks decks) {
  auto& state = store();
  if (signedIn(state.client.data())) return saveOnlineDesiredDecks(state.client, std::move(decks));
  try {
    boost::json::array json;
    for (const auto& deck : decks) json.emplace_back(deck.toJson());
    state.localCache = decks;
    preferences().setString(signedOutKey, QString::fromStdString(boost::json::serialize(json)));
  } catch (...) {
    return Future<void>::failed(std::current_exception());
  }
  return Future<void>::ready();
}

Future<void> DeckStorage::upsertDeck(SavedDeck deck) {
  auto decks = co_await loadDecks();
  const auto place = std::find_if(decks.begin(), decks.end(), [&](const SavedDeck& item) { return item.id() == deck.id(); });
  if (place != decks.end()) {
    *place = deck;
  } else {
    decks.push_back(deck);
  }
  co_await saveDecks(std::move(decks));
}

Future<void> DeckStorage::deleteDeck(std::string deckId) {
  auto decks = co_await loadDecks();
  std::erase_if(decks, [&](const SavedDeck& item) { return item.id() == deckId; });
  co_await saveDecks(std::move(decks));
}

Future<bool> DeckStorage::hasPendingDecks() {
  const auto* client = store().client.data();
  if (client == nullptr) return Future<bool>::ready(false);
  const auto journal = readJournal(*client);
  return Future<bool>::ready(journal && !journal->pending.empty());
}

Future<void> DeckStorage::flushPendingDecks(bool retryRejected, bool throwOnFailure) {
  auto& state = store();
  if (!signedIn(state.client.data()) || state.flushing) return Future<void>::ready();
  auto flush = runFlush(state.client, retryRejected, throwOnFailure);
  state.runningFlush = flush;
  return flush;
}

Future<SavedDeck> DeckStorage::importDeckFromDecklist(std::string text, std::int64_t libraryOrder) {
  const auto cardsById = co_await loadCardsById();
  auto deck = parseDeckFromDecklist(text, cardsById, libraryOrder);
  try {
    co_await upsertDeck(deck);
  } catch (const DeckSyncPendingException&) {
    // Kept on the device; it goes to the server once the connection is back.
  }
  co_return deck;
}

}  // namespace zelk::online::decks
