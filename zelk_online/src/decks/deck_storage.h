#pragma once

// The deck store's decklist text: one line per card, the count, the letter "x"
// and the card id, the leader first. Writing and reading are pure.

#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "scheduler.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelk::online {
class OnlineGameClient;
}
namespace zelk::online::settings {
class PreferencesStore;
}

namespace zelk::online::decks {

// The change is kept on the device and waits for the server.
class DeckSyncPendingException : public std::runtime_error {
 public:
  DeckSyncPendingException() : std::runtime_error("Saved on this device - synchronization is waiting for a connection.") {}
  // The server answered that it cannot take the change for now: its reason, and the change
  // goes again at the next retry.
  explicit DeckSyncPendingException(const std::string& reason) : std::runtime_error("Saved on this device - " + reason) {}
};

// The server refused the change; it is kept on the device all the same.
class DeckSyncRejectedException : public std::runtime_error {
 public:
  explicit DeckSyncRejectedException(std::string message)
      : std::runtime_error("Saved on this device - " + message), message(std::move(message)) {}
  std::string message;
};

// The user's saved decks. Signed out they live in the preferences under one key;
// with an online client attached they belong to the account: every save is kept
// at once in the account's journal on the device and sent to the server one
// change at a time, so nothing is lost to a restart or a lost connection.
// Handles share one process-wide store.
class DeckStorage {
 public:
  inline static const QString signedOutKey = QStringLiteral("saved_decks");
  inline static const QString journalKeyPrefix = QStringLiteral("saved_decks_online_journal_v2_");
  static constexpr std::chrono::seconds syncRetryDelay{30};

  // What the store reaches the world through; each one left empty takes the
  // application's own (its settings, the card repository, the Qt event loop).
  struct Services {
    settings::PreferencesStore* preferences = nullptr;
    std::function<Future<cards::TidewakeCardsById>()> loadCardsById;
    Scheduler* scheduler = nullptr;
    // Told of losses the user should know about, such as an unreadable journal.
    std::function<void(const QString& message)> reportError;
  };
  // Starts the process-wide store afresh with these services, as after a restart.
  static void configure(Services services);

  [[nodiscard]] static OnlineGameClient* onlineClient();
  // Attaching starts sending what waits; none goes back to the signed-out list.
  static void setOnlineClient(OnlineGameClient* client);

  Future<std::vector<SavedDeck>> loadDecks();
  // The whole list. Signed in, it fails with DeckSyncPendingException or
  // DeckSyncRejectedException when the server has not taken every change;
  // the list is kept on the device either way.
  Future<void> saveDecks(std::vector<SavedDeck> decks);
  Future<void> upsertDeck(SavedDeck deck);
  Future<void> deleteDeck(std::string deckId);
  Future<bool> hasPendingDecks();
  // Sends the account's waiting changes one after the other; a flush asked for
  // while one runs returns at once.
  Future<void> flushPendingDecks(bool retryRejected = false, bool throwOnFailure = false);
  // Reads the decklist and stores the new deck; a deck kept on the device while
  // the server cannot be reached counts as imported.
  Future<SavedDeck> importDeckFromDecklist(std::string text, std::int64_t libraryOrder);

  [[nodiscard]] static std::string encodeDeckAsDecklist(const SavedDeck& deck,
                                                        const cards::TidewakeCardsById& cardsById);
  // A new deck named "Imported deck" whose id is "deck-" followed by
  // `idMicros` (the current time in microseconds since the epoch when none is
  // given). Throws protocol::FormatException with the message the user sees
  // for the first line that cannot be read; nothing is returned then.
  [[nodiscard]] static SavedDeck parseDeckFromDecklist(const std::string& text,
                                                       const cards::TidewakeCardsById& cardsById,
                                                       std::int64_t libraryOrder,
                                                       std::optional<std::int64_t> idMicros = std::nullopt);
};

}  // namespace zelk::online::decks
