// The friends page's deck and replay shares: the chat grid and match card of a
// message, the deck viewer with its import, passing a replay on, opening it on
// the match screen, and a side's deck rebuilt from the replay when the summary
// carries none.

#include "social/friends_screen_state.h"

#include "decks/deck_legality_badge.h"
#include "decks/decks_screen_state.h"
#include "game_scene/screen/replay_screen_opening.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"
#include "social/friend_share_picker.h"
#include "social/friends_deck_share.h"
#include "social/friends_deck_share_viewer.h"
#include "social/friends_replay_share.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zelk::online::social {

namespace share_page_detail {

QString failureMessage(std::exception_ptr failure) { return decks::detail::failureText(std::move(failure)); }

// The functions the view calls return nothing, so the future ends here and the page does not wait
// for the work. A coroutine started this way has to show its own outcome, as a snack, a refusal or
// a change of state.
void start(Future<void>&& running) { (void)running; }

QString setOf(const cards::TidewakeCardsById& cards, const std::string& cardId) {
  const auto found = cards.find(cardId);
  return found != cards.end() && found->second ? QString::fromStdString(found->second->set()) : QString();
}

}  // namespace share_page_detail

// Fills in only the services that were left empty, so one passed to the constructor stays as it
// is. The defaults read the client, the preferences and the friends when they are called, not
// here; the page gets its client after construction, so a value captured now would be stale.
void FriendsScreenState::installShareServices() {
  const auto client = [this] { return qobject_cast<OnlineGameClient*>(client_.data()); };
  // Goes into a failed future instead of being thrown, so without a client the caller meets the
  // refusal at its co_await, just like a failure of the request itself.
  const auto noClient = [] { return std::make_exception_ptr(std::runtime_error("Not signed in.")); };
  if (!services_.upsertDeck) {
    services_.upsertDeck = [client, noClient](protocol::OnlineSavedDeck deck) {
      return client() ? client()->upsertDeck(std::move(deck)) : Future<protocol::OnlineSavedDeck>::failed(noClient());
    };
  }
  if (!services_.sendFriendShare) {
    // The text of the message stays empty. The callers here fill either the deck or the replay and
    // pass nullopt for the other.
    services_.sendFriendShare = [client, noClient](std::string friendId, std::optional<protocol::OnlineDeckShareView> deck,
                                                   std::optional<protocol::OnlineReplaySummary> replay) {
      return client() ? client()->sendFriendMessage(std::move(friendId), {}, std::move(deck), std::move(replay))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.getReplay) {
    services_.getReplay = [client, noClient](std::string replayId) {
      return client() ? client()->getReplay(std::move(replayId)) : Future<protocol::OnlineReplayData>::failed(noClient());
    };
  }
  if (!services_.getReplayBranchState) {
    services_.getReplayBranchState = [client, noClient](std::string replayId, std::int64_t sequence) {
      return client() ? client()->getReplayBranchState(std::move(replayId), sequence)
                      : Future<protocol::OnlineReplayBranchState>::failed(noClient());
    };
  }
  if (!services_.showReplay) {
    services_.showReplay = [this, client, noClient](protocol::OnlineReplayData replay) -> Future<void> {
      // The match screen takes the client by reference, so a missing one has to be turned away
      // before the pointer is dereferenced below.
      if (client() == nullptr) return Future<void>::failed(noClient());
      game_scene::GameSceneScreenPage::Options options{
          .cardsById = cardsById_,
          .uiPreferences = qobject_cast<settings::UiPreferencesController*>(preferences_.data())};
      return game_scene::showReplayOnMatchScreen(nullptr, *client(), std::move(replay), std::move(options));
    };
  }
  if (!services_.pickFriend) {
    services_.pickFriend = [this](QString keyPrefix, QString title) {
      std::vector<decks::FriendShareChoice> friends;
      // Built when the picker is asked for, so it offers the friends of the current social
      // snapshot, in that snapshot's order and under their usernames rather than their nicknames.
      for (const auto& friendView : social_->friends) friends.push_back({friendView.accountId, friendView.username});
      return showFriendSharePicker(nullptr, std::move(friends), std::move(keyPrefix), std::move(title));
    };
  }
  if (!services_.showDeckViewer) {
    services_.showDeckViewer = [this](protocol::OnlineDeckShareView share) {
      auto alive = alive_;
      DeckShareViewerActions actions;
      // The viewer may call back after the page has been disposed, so the callbacks hold their own
      // copy of the alive flag and read it before they touch the page.
      actions.onImport = [this, alive, share]() -> Future<void> {
        if (!*alive) return Future<void>::ready();
        return importSharedDeck(share);
      };
      actions.shareToFriend = [this, alive](protocol::OnlineDeckShareView shown) -> Future<bool> {
        if (!*alive) co_return false;
        const auto chosen = co_await services_.pickFriend(QStringLiteral("deck-share-friend"), QStringLiteral("Share deck"));
        // The page can go away while the picker is open, hence the second look at the flag. False
        // means that no share was sent, be it for want of a choice or of a page.
        if (!chosen || !*alive) co_return false;
        // A failed send leaves through the returned future as an exception, so true is reached
        // only when the send has finished.
        co_await services_.sendFriendShare(*chosen, std::move(shown), std::nullopt);
        co_return true;
      };
      actions.log = [this, alive](const QString& text) {
        if (*alive) reportError(text);
      };
      return showDeckShareViewerOverlay(nullptr, cardsById_, std::move(share), std::move(actions));
    };
  }
  if (!services_.pickDeck) {
    services_.pickDeck = [this](std::vector<battle::DeckImagePickerItem> items, std::string keyPrefix,
                                std::string title) {
      return deckPicker_.ask(std::move(items), std::move(keyPrefix), std::move(title));
    };
  }
  if (!services_.nowMicroseconds) {
    // Wall clock time counted from the epoch of system_clock, where one second is 1,000,000. It
    // follows changes to the system time, so it is not fit for measuring durations.
    services_.nowMicroseconds = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
}

void FriendsScreenState::showShareSnack(const QString& text) {
  shareSnackText_ = text;
  // The timer of an earlier snack must go first. Otherwise a text shown 3 seconds after another
  // would be cleared by the old timer after 1 second instead of staying its full 4.
  shareSnackTimer_.cancel();
  shareSnackTimer_ = scheduler().singleShot(std::chrono::seconds(4), [this] {
    shareSnackText_.clear();
    Q_EMIT shareSnackChanged();
  });
  Q_EMIT shareSnackChanged();
}

// --- Deck shares -------------------------------------------------------------------------------

QVariantMap FriendsScreenState::deckShareContent(const QString& messageId, double availableWidth) const {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || !message->deckShare) return {};
  const auto& share = *message->deckShare;
  const auto entries = deckShareEntries(share, cardsById_);
  // The capacity says how many cards fit side by side; the balancing then picks the column count
  // for this number of entries. Everything below is laid out from that count.
  const int columns = balancedDeckShareColumns(static_cast<int>(entries.size()),
                                               deckShareMessageColumnCapacity(availableWidth));
  const double width = deckShareMessageCardWidth;
  const double height = width / deckShareCardAspect;
  const double gap = deckShareSpacingForCardWidth(width);
  // Rounds up in whole numbers: with 3 columns, 5 cards give (5 + 3 - 1) / 3 = 2 rows, 6 cards
  // also give 2, and 7 give 3.
  const auto rows = static_cast<int>((entries.size() + static_cast<std::size_t>(columns) - 1) /
                                     static_cast<std::size_t>(columns));
  // When the cards do not fill one row, the grid is only as wide as they need: 2 cards in 3
  // columns make it 2 cards and 1 gap wide, not 3 cards and 2 gaps.
  const auto widest = static_cast<double>(std::min<std::size_t>(entries.size(), static_cast<std::size_t>(columns)));
  // A view that sets no limit can pass an infinite width, which must not reach the arithmetic for
  // the positions, so a fixed bound takes its place.
  const double bound = std::isfinite(availableWidth) ? availableWidth : deckShareUnboundedGridWidth;
  const double gridWidth = std::min(bound, widest * width + (widest - 1) * gap);
  QVariantList cells;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    const auto row = static_cast<int>(index) / columns;
    // The number of cards in this card's own row, which falls short of the columns only in the
    // last row. With 5 cards in 3 columns, index 4 lies in row 1, and 5 - 3 leaves 2 cards there.
    const auto inRow = static_cast<double>(
        std::min<std::size_t>(static_cast<std::size_t>(columns), entries.size() - static_cast<std::size_t>(row * columns)));
    const double rowWidth = inRow * width + (inRow - 1) * gap;
    // Centres a short row within the grid. Taking a card width of 100 and a gap of 10, 5 cards in
    // 3 columns give a grid of 320 and a last row of 210, so that row's cards start at 55 and 165.
    const double x = (gridWidth - rowWidth) / 2 + static_cast<double>(static_cast<int>(index) % columns) * (width + gap);
    const auto id = QString::fromStdString(entry.cardId);
    // A card missing from the catalogue still gets its cell, with known false and an empty set, so
    // the grid keeps its shape while cards load. The leader is shown as 1 whatever its count says,
    // and its own key prefix keeps it apart from a deck card with the same id.
    cells.push_back(QVariantMap{
        {QStringLiteral("cardId"), id},
        {QStringLiteral("label"), QString::fromStdString(deckShareCardLabel(share, cardsById_, entry.cardId))},
        {QStringLiteral("quantity"), entry.isLeader ? 1 : static_cast<int>(entry.count)},
        {QStringLiteral("isLeader"), entry.isLeader},
        {QStringLiteral("known"), cardsById_.contains(entry.cardId)},
        {QStringLiteral("cardSet"), share_page_detail::setOf(cardsById_, entry.cardId)},
        {QStringLiteral("key"), (entry.isLeader ? QStringLiteral("friends-deck-share-preview-leader-")
                                                : QStringLiteral("friends-deck-share-preview-card-")) + id},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), row * (height + gap)}});
  }
  return {{QStringLiteral("cells"), cells},
          {QStringLiteral("cardWidth"), width},
          {QStringLiteral("cardHeight"), height},
          {QStringLiteral("width"), gridWidth},
          {QStringLiteral("height"), rows * height + (rows - 1) * gap},
          {QStringLiteral("legality"),
           decks::DeckLegalityBadgeState::fromReport(deckShareLegalityReport(share, cardsById_)).toVariant()}};
}

void FriendsScreenState::openDeckShare(const QString& messageId) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || !message->deckShare) return;
  // The coroutine takes the share by value, so the dialog keeps its own copy when the social state
  // changes while it is open.
  share_page_detail::start(showDeckShareDialog(*message->deckShare));
}

Future<void> FriendsScreenState::showDeckShareDialog(protocol::OnlineDeckShareView share) {
  auto alive = alive_;
  co_await services_.showDeckViewer(std::move(share));
  // The viewer's future has to finish first, since taking the focus earlier would pull it away
  // from the open dialog.
  if (*alive) focusMessageField();
}

void FriendsScreenState::importSharedDeck(const QString& messageId) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || !message->deckShare) return;
  // Passing the share selects the coroutine overload, which the viewer's import action also uses,
  // so both ways in behave alike.
  share_page_detail::start(importSharedDeck(*message->deckShare));
}

Future<void> FriendsScreenState::importSharedDeck(protocol::OnlineDeckShareView share) {
  auto alive = alive_;
  // The snack sits inside the action because run() shows failures itself and returns normally, and
  // it drops the action while another is under way. After run() there would be no telling whether
  // the deck was added.
  std::function<Future<void>()> action = [this, alive, share]() -> Future<void> {
    // The saved decks and the time are read when the action starts, so the new deck is made
    // against the list as it stands then.
    const auto deck = importedSharedDeck(share, cardsById_, services_.decks(), services_.nowMicroseconds());
    co_await services_.upsertDeck(deck);
    if (*alive) showShareSnack(QStringLiteral("Deck added."));
  };
  co_await run(std::move(action));
  if (*alive) focusMessageField();
}

// --- Replay shares -----------------------------------------------------------------------------

std::optional<protocol::OnlineReplaySummary> FriendsScreenState::shownReplaySummary(const std::string& messageId) const {
  const auto* message = shownMessage(messageId);
  if (message == nullptr || !message->replayShare) return std::nullopt;
  const auto self = services_.selfAccountId();
  // A match replay is stored from its sender's side. Anyone else sees it turned round, while the
  // sender, and readers of other message types, get the summary as it was stored. Without a
  // signed-in account the sender counts as someone else.
  if (message->messageType == "friendMatchReplay" && message->fromAccountId != self.value_or(std::string())) {
    return friendReplayFromRecipientPerspective(*message->replayShare, message->fromUsername);
  }
  return message->replayShare;
}

QVariantMap FriendsScreenState::replayShareContent(const QString& messageId, double barWidth) const {
  const auto summary = shownReplaySummary(messageId.toStdString());
  if (!summary) return {};
  // The own side is the side the summary is written from: the receiver's once turned to
  // them, else the sender's, whose match it is (the viewer's own for an own message).
  const auto* message = shownMessage(messageId.toStdString());
  // The message needs no null check, since a summary was found for the same id just above. The
  // condition has to stay the same as in shownReplaySummary, or the name would land on the wrong
  // side of the card.
  const bool turned = message->messageType == "friendMatchReplay" &&
                      message->fromAccountId != services_.selfAccountId().value_or(std::string());
  QString selfName = QString::fromStdString(turned ? message->toUsername : message->fromUsername);
  // A turned summary whose message names no receiver falls back to the account's own username, and
  // "You" below covers the case where that is missing too.
  if (selfName.isEmpty() && turned) {
    if (const auto* client = qobject_cast<OnlineGameClient*>(client_.data()); client != nullptr && client->account()) {
      selfName = QString::fromStdString(client->account()->username.value_or(std::string()));
    }
  }
  if (selfName.isEmpty()) selfName = QStringLiteral("You");
  auto values = matchCardValues(*summary, selfName);
  const auto bar = matchCardBarLayout(barWidth, true);
  values.insert(QStringLiteral("dateWidth"), bar.dateWidth);
  values.insert(QStringLiteral("buttonWidth"), bar.buttonWidth);
  return values;
}

void FriendsScreenState::openSharedReplay(const QString& messageId) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || !message->replayShare) return;
  // Only the replay id is used from here on, so the stored summary will do and need not be turned
  // to the viewer's side.
  share_page_detail::start(openSharedReplay(*message->replayShare));
}

Future<void> FriendsScreenState::openSharedReplay(protocol::OnlineReplaySummary summary) {
  // One replay opens at a time: a second request is ignored until the first has been shown or has
  // failed. The id is kept as the mark, and changed() lets the view show which replay is opening.
  if (openingReplayId_ || disposed_) co_return;
  auto alive = alive_;
  openingReplayId_ = summary.replayId;
  changed();
  try {
    auto replay = co_await services_.getReplay(summary.replayId);
    // Fetching can outlast the page, and a page that is gone must not bring up the match screen.
    if (*alive) co_await services_.showReplay(std::move(replay));
  } catch (...) {
    if (*alive) {
      showRefusal(ownRefusal(QStringLiteral("Replay unavailable: ") + share_page_detail::failureMessage(std::current_exception())));
    }
  }
  if (!*alive) co_return;
  // Reached after success and after a refusal alike, so a failed replay can be opened again.
  openingReplayId_.reset();
  changed();
}

Future<std::optional<protocol::OnlineSavedDeck>> FriendsScreenState::chooseDeckToShare() {
  auto alive = alive_;
  auto listing = availableDecks();
  const auto decks = co_await listing;
  if (!*alive || disposed_) co_return std::nullopt;
  // The list holds only decks with a leader, so someone whose saved decks all lack one is refused
  // here as well.
  if (decks.empty()) {
    showRefusal(ownRefusal(QStringLiteral("Create a deck before using deck actions.")));
    co_return std::nullopt;
  }
  auto picking = services_.pickDeck(friendsDeckPickerItems(decks, cardsById_), "friends-deck", std::string());
  const auto chosen = co_await picking;
  if (!chosen || !*alive) co_return std::nullopt;
  // The picker answers with an id only, which is looked up in the same list it was given, so a
  // refresh in the meantime cannot change what is shared.
  const auto found = std::find_if(decks.begin(), decks.end(), [&](const auto& deck) { return deck.id == *chosen; });
  if (found == decks.end()) co_return std::nullopt;
  co_return *found;
}

// No confirmation: the conversation shows the new message at once from the
// client's optimistic state.
Future<void> FriendsScreenState::shareDeckWithFriend(std::string friendAccountId) {
  auto alive = alive_;
  std::optional<protocol::OnlineSavedDeck> deck;
  try {
    auto choosing = chooseDeckToShare();
    deck = co_await choosing;
  } catch (...) {
    // Covers a failed deck listing or picker. Failures of the send itself are caught later, inside
    // run().
    if (*alive) showRefusal(std::current_exception());
    co_return;
  }
  if (!*alive) co_return;
  // The picker had the focus, so it goes back to the message field even when no deck was chosen.
  focusMessageField();
  if (!deck || disposed_) co_return;
  // The share is made before run() starts and is held by the action, so it no longer depends on
  // the local deck.
  std::function<Future<void>()> action = [this, friendAccountId, share = deckShareOf(*deck)]() -> Future<void> {
    return services_.sendFriendShare(friendAccountId, share, std::nullopt);
  };
  co_await run(std::move(action));
  if (*alive) focusMessageField();
}

void FriendsScreenState::shareReplay(const QString& messageId) {
  if (const auto summary = shownReplaySummary(messageId.toStdString())) {
    // Passes on the summary as the viewer sees it, so a match replay received from a friend goes
    // out already turned to the viewer's side.
    share_page_detail::start(shareReplaySummary(*summary));
  }
}

Future<void> FriendsScreenState::shareReplaySummary(protocol::OnlineReplaySummary summary) {
  auto alive = alive_;
  // The picker runs outside run(), so the page is not marked busy while the user is still
  // choosing. Only the send takes the busy flag.
  const auto chosen = co_await services_.pickFriend(QStringLiteral("replay-share-friend"), QStringLiteral("Share replay"));
  if (!chosen || !*alive) co_return;
  std::function<Future<void>()> action = [this, alive, friendId = *chosen, summary]() -> Future<void> {
    co_await services_.sendFriendShare(friendId, std::nullopt, summary);
    if (*alive) showShareSnack(QStringLiteral("Replay shared."));
  };
  co_await run(std::move(action));
}

void FriendsScreenState::openSharedReplayDeck(const QString& messageId, const QString& playerId) {
  if (const auto summary = shownReplaySummary(messageId.toStdString())) {
    share_page_detail::start(openSharedReplayDeck(*summary, playerId.toStdString()));
  }
}

Future<void> FriendsScreenState::openSharedReplayDeck(protocol::OnlineReplaySummary summary, std::string playerId) {
  auto alive = alive_;
  std::optional<protocol::OnlineDeckShareView> deck;
  try {
    deck = summaryDeckOf(summary, playerId);
    if (!deck) {
      // Asked only when the summary carries no deck for this player, which spares a request in the
      // other case. Sequence 0 is the opening state, from which the deck is rebuilt.
      const auto opening = co_await services_.getReplayBranchState(summary.replayId, 0);
      deck = replayDeckFromOpeningState(opening.state, playerId);
    }
  } catch (...) {
    if (*alive) {
      showRefusal(ownRefusal(QStringLiteral("Deck unavailable: ") + share_page_detail::failureMessage(std::current_exception())));
    }
    // Leaves before the viewer is reached, as there is no deck to hand it.
    co_return;
  }
  if (!*alive) co_return;
  co_await showDeckShareDialog(std::move(*deck));
}

}  // namespace zelk::online::social
