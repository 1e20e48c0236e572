#pragma once

#include "accounts/account_service.h"
#include "deck_records.h"
#include "message_registry.h"
#include "service_storage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelk::server {

// The decks each account keeps on the server, in the order they were last saved.
class DeckService {
 public:
  DeckService(const QString& databasePath, const AccountService& accounts);

  void registerMessages(MessageRegistry& messages);

  [[nodiscard]] std::vector<protocol::OnlineSavedDeck> decksOf(const std::string& accountId) const;
  [[nodiscard]] std::optional<protocol::OnlineSavedDeck> deck(const std::string& accountId,
                                                              const std::string& deckId) const;

  // Told once a deck of the account was stored or deleted.
  std::function<void(const std::string& accountId)> decksChanged;

  static constexpr int maximumDecks = 500;
  static constexpr std::size_t maximumTextLength = 200;
  // Different cards one deck may list (a legal deck has at most 51), and the
  // definitions it may carry for them.
  static constexpr std::size_t maximumDeckEntries = 100;

 private:
  const AccountService& accounts_;
  ServiceDatabase database_;
  MutationResults mutations_;
};

}  // namespace zelk::server
