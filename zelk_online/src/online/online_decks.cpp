// The account's decks as the server stores them: the list, fetched on request,
// shown with pending deck changes applied, and the two deck mutations.

#include <algorithm>

#include "json_errors.h"
#include "online/online_game_client.h"

namespace zelk::online {
namespace {

using protocol::OnlineSavedDeck;
using Decks = std::vector<OnlineSavedDeck>;

// The list is a copy, so the caller's own list keeps the deck; an id that is not there removes
// nothing.
Decks withoutDeck(Decks decks, const std::string& deckId) {
  std::erase_if(decks, [&](const auto& deck) { return deck.id == deckId; });
  return decks;
}

// A saved deck goes to the end, whatever its place was.
Decks withDeckLast(const Decks& decks, const OnlineSavedDeck& deck) {
  // The old entry goes first so the id appears only once: with decks A, B, C, saving B gives A, C,
  // B.
  auto result = withoutDeck(decks, deck.id);
  result.push_back(deck);
  return result;
}

Decks decksOf(const boost::json::object& payload) {
  Decks decks;
  const auto* list = payload.if_contains("decks");
  // A missing or null list counts as no decks, while any other value that is not a list fails the
  // read.
  if (list == nullptr || list->is_null()) return decks;
  if (!list->is_array()) throw protocol::JsonTypeError("Key 'decks' is not a list.");
  for (const auto& item : list->get_array()) decks.push_back(OnlineSavedDeck::fromJson(OnlineGameClient::requiredMap(item)));
  return decks;
}

OnlineSavedDeck deckOf(const boost::json::object& payload) {
  const auto* deck = payload.if_contains("deck");
  if (deck == nullptr) throw protocol::FormatException("Expected object payload.");
  return OnlineSavedDeck::fromJson(OnlineGameClient::requiredMap(*deck));
}

}  // namespace

// Replaces the confirmed value only. The refresh then takes the visible value, so decks_ can
// differ from the list passed in while edits are pending.
void OnlineGameClient::setConfirmedDecks(Decks decks) {
  deckMutations_.setConfirmed(std::move(decks));
  refreshDecksFromMutations();
}

// Both fields are set before the listeners run, so they see the finished state; handleDeckList
// does the same work without notifying.
void OnlineGameClient::completeDeckSynchronization(Decks decks) {
  setConfirmedDecks(std::move(decks));
  decksLoaded_ = true;
  notifyListeners();
}

// decks_ is a stored result, not a live view, so this must follow every change to deckMutations_.
void OnlineGameClient::refreshDecksFromMutations() { decks_ = deckMutations_.visibleValue(); }

void OnlineGameClient::clearDeckState() {
  deckMutations_.clear(Decks{});
  refreshDecksFromMutations();
  decksLoaded_ = false;
  // Forgetting the fetch makes the next listDecks send a new request instead of sharing one begun
  // before the clearing.
  deckFetchInFlight_.reset();
}

void OnlineGameClient::handleDeckList(const protocol::OnlineEnvelope& envelope) {
  setConfirmedDecks(decksOf(envelope.payload));
  decksLoaded_ = true;
}

void OnlineGameClient::handleDeckSaved(const protocol::OnlineEnvelope& envelope) {
  // Builds on the confirmed decks, not on decks_, or edits still pending would be recorded as
  // confirmed.
  setConfirmedDecks(withDeckLast(deckMutations_.confirmedValue(), deckOf(envelope.payload)));
}

void OnlineGameClient::handleDeckDeleted(const protocol::OnlineEnvelope& envelope) {
  const auto* deckId = envelope.payload.if_contains("deckId");
  const std::string id = deckId != nullptr && deckId->is_string() ? std::string(deckId->get_string()) : std::string();
  setConfirmedDecks(withoutDeck(deckMutations_.confirmedValue(), id));
}

Future<Decks> OnlineGameClient::listDecks() {
  if (deckFetchInFlight_) return *deckFetchInFlight_;
  auto fetch = fetchDecks();
  // A fetch that ended before its first wait, for instance because requireCompleteAccount threw,
  // leaves nothing to share and is not stored.
  if (fetch.isDone()) return fetch;
  deckFetchInFlight_ = fetch;
  fetch.then([this](const Future<Decks>& finished) {
    // clearDeckState may have dropped this fetch and a newer one may have taken its place; the
    // comparison keeps the older from clearing the newer.
    if (deckFetchInFlight_ && deckFetchInFlight_->isSameAs(finished)) deckFetchInFlight_.reset();
  });
  return fetch;
}

Future<Decks> OnlineGameClient::fetchDecks() {
  requireCompleteAccount();
  protocol::OnlineEnvelope request;
  request.type = "listDecks";
  request.requestId = nextRequestId();
  const auto reply = co_await sendAuthenticatedReadRequest(std::move(request));
  // Parsed before any state changes, so an unreadable reply leaves the decks alone. The caller
  // gets the server's list; pending edits show only in decks_.
  auto decks = decksOf(reply.payload);
  setConfirmedDecks(decks);
  decksLoaded_ = true;
  notifyListeners();
  co_return decks;
}

Future<OnlineSavedDeck> OnlineGameClient::upsertDeck(OnlineSavedDeck deck, std::optional<std::string> mutationId) {
  requireCompleteAccount();
  // Shared between the accepting step and this coroutine, which reads the stored deck after the
  // wait.
  auto saved = std::make_shared<std::optional<OnlineSavedDeck>>();
  OnlineMutationSteps steps;
  steps.onBegin = [this, deck](const std::string& id) {
    deckMutations_.begin({id, [deck](const Decks& decks) { return withDeckLast(decks, deck); }});
    refreshDecksFromMutations();
  };
  steps.onAccepted = [this, saved](const std::string& id, const protocol::OnlineEnvelope& reply) {
    auto stored = deckOf(mutationResultPayload(reply));
    *saved = stored;
    // The server's stored deck replaces the one sent, so whatever it changed shows from here on.
    deckMutations_.accept(id, [stored](const Decks& decks) { return withDeckLast(decks, stored); });
    refreshDecksFromMutations();
  };
  steps.onRejected = [this](const std::string& id) {
    deckMutations_.reject(id);
    refreshDecksFromMutations();
  };
  boost::json::object payload{{"deck", deck.toJson()}};
  co_await sendMutation("upsertDeck", "decks", std::move(payload), std::move(steps), std::move(mutationId));
  // Relies on onAccepted having filled the slot by the time sendMutation completes without an
  // error.
  co_return **saved;
}

Future<void> OnlineGameClient::deleteDeck(std::string deckId, std::optional<std::string> mutationId) {
  requireCompleteAccount();
  // One function serves the pending and the accepted step, since the id alone says what to remove.
  const std::function<Decks(const Decks&)> removal = [deckId](const Decks& decks) { return withoutDeck(decks, deckId); };
  OnlineMutationSteps steps;
  steps.onBegin = [this, removal](const std::string& id) {
    deckMutations_.begin({id, removal});
    refreshDecksFromMutations();
  };
  steps.onAccepted = [this, removal](const std::string& id, const protocol::OnlineEnvelope&) {
    deckMutations_.accept(id, removal);
    refreshDecksFromMutations();
  };
  steps.onRejected = [this](const std::string& id) {
    deckMutations_.reject(id);
    refreshDecksFromMutations();
  };
  boost::json::object payload{{"deckId", deckId}};
  co_await sendMutation("deleteDeck", "decks", std::move(payload), std::move(steps), std::move(mutationId));
}

}  // namespace zelk::online
