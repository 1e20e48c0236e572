#pragma once

// The decks and friends pages' services for home screen tests that only need the pages to
// show: no cards, no decks, no client, everything on the test's clock.

#include <optional>
#include <string>
#include <vector>

#include "decks/decks_screen_state.h"
#include "social/friends_screen_state.h"

namespace zelk::test {

inline online::decks::DecksScreenServices emptyDecksScreenServices(online::Scheduler& scheduler) {
  using online::Future;
  using online::cards::TidewakeCardList;
  using online::decks::SavedDeck;
  return {
      .scheduler = &scheduler,
      .loadAllCards = [] { return Future<TidewakeCardList>::ready(nullptr); },
      .activeCards = [] { return TidewakeCardList(); },
      .loadDecks = [] { return Future<std::vector<SavedDeck>>::ready(std::vector<SavedDeck>{}); },
      .saveDecks = [](std::vector<SavedDeck>) { return Future<void>::ready(); },
      .deleteDeck = [](std::string) { return Future<void>::ready(); },
      .hasPendingDecks = [] { return Future<bool>::ready(false); },
      .signedInServerDecks = [] { return std::optional<std::vector<SavedDeck>>(); },
      .attachClient = [](online::OnlineGameClient*) {},
      .reportError = [](const QString&) {},
      .requestSearchFocus = [] {},
  };
}

inline online::social::FriendsScreenServices emptyFriendsScreenServices(online::Scheduler& scheduler) {
  using online::Future;
  using online::cards::TidewakeCardList;
  return {
      .scheduler = &scheduler,
      .loadAllCards = [] { return Future<TidewakeCardList>::ready(nullptr); },
      .activeCards = [] { return TidewakeCardList(); },
      .reportError = [](const QString&) {},
  };
}

}  // namespace zelk::test
