/*
 * Keeps saved decks as JSON text in a database table and answers the messages that list, store and
 * delete them. Each handler first requires a signed-in account, whose id then limits every query.
 * A save checks the deck, swaps in the pool's definitions, checks size and number of decks, writes
 * the row and only then tells decksChanged.
 */
#include "decks/deck_service.h"

#include "client_texts.h"
#include "decks/deck_card_definitions.h"
#include "request_bounds.h"

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineSavedDeck;

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The account service is held by reference and must outlive this object. database_ has to be
// declared before mutations_, which is built from it.
DeckService::DeckService(const QString& databasePath, const AccountService& accounts)
    : accounts_(accounts), database_(databasePath, QStringLiteral("decks")), mutations_(database_) {
  // The key joins account and deck id, so two accounts may use the same deck id without touching
  // each other's rows.
  database_.run(QStringLiteral("CREATE TABLE IF NOT EXISTS decks (account_id TEXT NOT NULL, deck_id TEXT NOT NULL, "
                               "position INTEGER NOT NULL, deck TEXT NOT NULL, PRIMARY KEY (account_id, deck_id))"));
}

std::vector<OnlineSavedDeck> DeckService::decksOf(const std::string& accountId) const {
  auto query = database_.run(QStringLiteral("SELECT deck FROM decks WHERE account_id = ? ORDER BY position"),
                             {qText(accountId)});
  std::vector<OnlineSavedDeck> decks;
  while (query.next()) {
    decks.push_back(OnlineSavedDeck::fromJson(boost::json::parse(query.value(0).toString().toStdString()).as_object()));
  }
  return decks;
}

std::optional<OnlineSavedDeck> DeckService::deck(const std::string& accountId, const std::string& deckId) const {
  auto query = database_.run(QStringLiteral("SELECT deck FROM decks WHERE account_id = ? AND deck_id = ?"),
                             {qText(accountId), qText(deckId)});
  if (!query.next()) return std::nullopt;
  return OnlineSavedDeck::fromJson(boost::json::parse(query.value(0).toString().toStdString()).as_object());
}

// The handlers capture this, so the service must outlive their use. decksChanged is looked up at
// each call and may be set after registration.
void DeckService::registerMessages(MessageRegistry& messages) {
  messages.add("listDecks", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    boost::json::array decks;
    for (const auto& deck : decksOf(accountId)) decks.emplace_back(deck.toJson());
    session.reply(request, "deckList", {{"decks", std::move(decks)}});
  });
  messages.add("upsertDeck", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    mutations_.handle(session, request, accountId, [&] {
      const auto* value = request.payload.if_contains("deck");
      if (value == nullptr || !value->is_object()) throw RequestRefused("invalid_deck", "Missing deck.");
      OnlineSavedDeck deck;
      try {
        // Whatever the reader throws becomes a refusal that carries its reason to the client.
        deck = OnlineSavedDeck::fromJson(value->get_object());
      } catch (const std::exception& error) {
        throw RequestRefused("invalid_deck",
                             filledClientText("The deck cannot be read: {reason}", {{"reason", error.what()}}));
      }
      // Trimming serves only to refuse a blank id; the id is stored as it was sent.
      if (trimmedText(deck.id).empty() || deck.id.size() > maximumTextLength || deck.name.size() > maximumTextLength) {
        throw RequestRefused("invalid_deck", "The deck needs an id and a name of at most 200 characters.");
      }
      // One definition more than cards is allowed, for the Leader: 100 cards and a Leader make
      // 101.
      if (deck.cards.size() > maximumDeckEntries || deck.cardOrder.size() > maximumDeckEntries ||
          deck.cardDefinitions.size() > maximumDeckEntries + 1) {
        throw RequestRefused("invalid_deck", "A deck can list at most 100 different cards.");
      }
      for (const auto& [cardId, count] : deck.cards) {
        if (count < 1 || count > 60) throw RequestRefused("invalid_deck", "Card counts go from 1 to 60.");
      }
      // A card nobody knows could never be played; the deck names it only with its definition.
      if (!deck.leaderId.empty() && !deckMayHoldCard(deck, deck.leaderId)) {
        throw RequestRefused("unknown_card", filledClientText("The deck's Leader {card} is not a known card.",
                                                            {{"card", std::string(utf8Prefix(deck.leaderId, 64))}}));
      }
      for (const auto& [cardId, count] : deck.cards) {
        if (!deckMayHoldCard(deck, cardId)) {
          throw RequestRefused("unknown_card", filledClientText("The deck holds {card}, which is not a known card.",
                                                              {{"card", std::string(utf8Prefix(cardId, 64))}}));
        }
      }
      // Done before serialising, so the size check, the stored row and the answer all see the
      // definitions that are kept, not those that were sent.
      deck.cardDefinitions = deckDefinitionsFromPool(deck);
      const auto stored = deck.toJson();
      // Every list answers with every deck: each is kept to what a Leader and 50 cards need.
      if (boost::json::serialize(stored).size() > maxDeckBytes) {
        throw RequestRefused(
            "invalid_deck",
            filledClientText("The deck is too large to store: its cards' texts come to over {count} KiB.",
                             {{"count", std::to_string(maxDeckBytes / 1024)}}));
      }
      // Only a new id counts against the limit: an account with 500 decks can still save over one
      // of them. The local deck hides the method of that name, hence this->.
      if (!this->deck(accountId, deck.id) && static_cast<int>(decksOf(accountId).size()) >= maximumDecks) {
        throw RequestRefused("too_many_decks", "No more decks can be stored.");
      }
      // Saving moves the deck to the end, as the client shows it.
      auto last = database_.run(QStringLiteral("SELECT COALESCE(MAX(position), 0) FROM decks WHERE account_id = ?"),
                                {qText(accountId)});
      // With decks at 1, 2 and 3, saving the first again puts it at 4. The gap does no harm, as
      // positions are only sorted by; an account without decks starts at 1.
      const auto position = last.next() ? last.value(0).toLongLong() + 1 : 1;
      // The primary key makes this replace the row of a deck saved before, so an id never appears
      // twice in an account.
      database_.run(QStringLiteral("INSERT OR REPLACE INTO decks (account_id, deck_id, position, deck) VALUES (?, ?, ?, ?)"),
                    {qText(accountId), qText(deck.id), position, qText(boost::json::serialize(stored))});
      // Called after the write, so a listener that reads the decks finds the new one. It may be
      // unset, and calling an empty std::function throws.
      if (decksChanged) decksChanged(accountId);
      return acceptedMutation({{"deck", stored}});
    });
  });
  messages.add("deleteDeck", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    mutations_.handle(session, request, accountId, [&] {
      const auto deckId = requiredText(request.payload, "deckId");
      // An id the account does not have matches no row, and the request is still accepted and
      // announced like any other deletion.
      database_.run(QStringLiteral("DELETE FROM decks WHERE account_id = ? AND deck_id = ?"),
                    {qText(accountId), qText(deckId)});
      if (decksChanged) decksChanged(accountId);
      return acceptedMutation({{"deckId", deckId}});
    });
  });
}

}  // namespace zelk::server
