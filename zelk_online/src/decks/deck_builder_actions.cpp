// The deck builder's user actions: create, delete, reorder, share, copy and
// import decks, retry the synchronisation and switch the builder mode. Each
// one re-checks that the page is still shown after every wait.

#include "decks/decks_screen_state.h"

#include "decks/deck_list_panel.h"
#include "decks/deck_storage.h"
#include "online/online_deck_conversion.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "social/friend_share_picker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace zelk::online::decks {

namespace {

// Sorts a failure by type: a pending or rejected synchronisation still left the change on the
// device, anything else did not. An exception_ptr can only be inspected by rethrowing it and must
// not be null here, so runDeleteDeck tests it first.
bool isStoredOnDevice(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DeckSyncPendingException&) {
    return true;
  } catch (const DeckSyncRejectedException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Drops the handle, so no caller sees the result. The coroutines passed here that await a service
// catch its failures themselves.
void detach(Future<void>&& operation) { (void)operation; }


}  // namespace

namespace detail {

// The application's own services for the actions, where the page was given none.
void fillActionServices(DecksScreenServices& services, std::function<OnlineGameClient*()> client) {
  if (!services.reloadAllCards) services.reloadAllCards = [] { return loadSharedCards(true); };
  if (!services.importDeckFromDecklist) {
    services.importDeckFromDecklist = [](std::string text, std::int64_t order) {
      return DeckStorage().importDeckFromDecklist(std::move(text), order);
    };
  }
  if (!services.retryPendingDecks) services.retryPendingDecks = [] { return DeckStorage().flushPendingDecks(true, true); };
  if (!services.readClipboardText) {
    services.readClipboardText = [] {
      // A clipboard without text yields an empty string, not a failure; the import service decides
      // what that means.
      const auto* data = QGuiApplication::clipboard()->mimeData();
      return Future<QString>::ready(data != nullptr && data->hasText() ? data->text() : QString());
    };
  }
  if (!services.writeClipboardText) {
    services.writeClipboardText = [](QString text) {
      QGuiApplication::clipboard()->setText(text);
      return Future<void>::ready();
    };
  }
  if (!services.listSocial) {
    // The client is asked for at each call, not captured as a pointer, so a connection made after
    // this setup is picked up. Without one the failed future ends in the catch block of
    // runShareDeck.
    services.listSocial = [client]() -> Future<protocol::OnlineSocialView> {
      auto* online = client();
      if (online == nullptr) return Future<protocol::OnlineSocialView>::failed(
          std::make_exception_ptr(StateError("Not connected to an online server.")));
      return online->listSocial();
    };
  }
  if (!services.sendDeckToFriend) {
    services.sendDeckToFriend = [client](std::string friendId, protocol::OnlineDeckShareView deck) -> Future<void> {
      auto* online = client();
      if (online == nullptr)
        return Future<void>::failed(std::make_exception_ptr(StateError("Not connected to an online server.")));
      return online->sendFriendMessage(std::move(friendId), {}, std::move(deck));
    };
  }
  if (!services.showFriendSharePicker) {
    // The friends screen's picker, over the window the player is using.
    services.showFriendSharePicker = [](std::vector<FriendShareChoice> friends, QString keyPrefix, QString title) {
      return social::showFriendSharePicker(nullptr, std::move(friends), std::move(keyPrefix), std::move(title));
    };
  }
}

}  // namespace detail

// The pointer leads into decks_ and lasts only until that vector changes, so the actions hand
// their coroutines a copy of the deck.
const SavedDeck* DecksScreenState::listedDeck(const std::string& id) const {
  const auto found = std::find_if(decks_.begin(), decks_.end(), [&](const SavedDeck& d) { return d.id() == id; });
  return found == decks_.end() ? nullptr : &*found;
}

void DecksScreenState::showNotice(const QString& text) {
  if (!shown()) return;
  notice_ = text;
  Q_EMIT noticeChanged();
  noticeTimer_ = scheduler().singleShot(deckNoticeDuration, [this] {
    notice_.clear();
    Q_EMIT noticeChanged();
  });
}

QVariantList DecksScreenState::deckListEntries() const {
  const auto names = deckDisplayNames();
  QVariantList entries;
  // Until the page has loaded the panel shows no deck.
  if (!loaded_) return entries;
  for (const auto& deck : decks_) {
    // A deck whose leader is not among the loaded cards keeps its row, with empty set and name and
    // hasLeader false.
    const auto leader = cardsById_.find(deck.leaderId());
    const bool known = leader != cardsById_.end();
    const auto name = names.find(deck.id());
    entries.push_back(QVariantMap{
        {"id", QString::fromStdString(deck.id())},
        {"displayName", name != names.end() ? QString::fromStdString(name->second) : QString()},
        {"leaderId", QString::fromStdString(deck.leaderId())},
        {"leaderSet", known ? QString::fromStdString(leader->second->set()) : QString()},
        {"leaderName", known ? QString::fromStdString(leader->second->name()) : QString()},
        {"hasLeader", known},
    });
  }
  return entries;
}

// ---------------------------------------------------------------------------
// Create

void DecksScreenState::createNewDeck() { detach(runCreateNewDeck()); }

// Opens a new draft without waiting for anything. The draft lives in draftDeck_ and is not added
// to decks_ here, so listedDeck does not find it; the selection refers to it by id alone.
Future<void> DecksScreenState::runCreateNewDeck() {
  if (!shown()) co_return;
  const auto draft = newDraftDeck();
  if (!searchText_.isEmpty()) {
    searchText_.clear();
    Q_EMIT searchTextChanged();
  }
  ++deckRevision_;
  draftDeck_ = draft;
  selectedDeckId_ = draft.id();
  deckBuilderMode_ = DeckBuilderMode::edit;
  deckBuilderModeDeckId_ = draft.id();
  // The editor shows at once, even before the first load has ended.
  loaded_ = true;
  saveMessage_.reset();
  hoverTimer_.cancel();
  assignHoveredCard(nullptr);
  changed();
  Q_EMIT poolChanged();
  if (allCards_.empty()) detach(loadCardsForDraft());
  focusSearchField();
}

Future<void> DecksScreenState::loadCardsForDraft() {
  // The coroutine holds its own copy of the flag because the page may be gone after the wait. From
  // then on *alive has to be tested before a member is touched.
  auto alive = alive_;
  try {
    auto loading = services_.reloadAllCards();
    auto loaded = co_await loading;
    // The page's own load may have finished during the wait; its cards are then kept and this
    // result is dropped, as a null one is. *alive stands first because allCards_ is itself a
    // member.
    if (!*alive || !allCards_.empty() || !loaded) co_return;
    installCards(*loaded);
    changed();
    Q_EMIT poolChanged();
  } catch (...) {
    // The draft waits for the page's own load.
  }
}

// ---------------------------------------------------------------------------
// Delete

void DecksScreenState::deleteDeck(const QString& deckId) {
  if (!loaded_) return;
  if (const auto* deck = listedDeck(deckId.toStdString())) detach(runDeleteDeck(*deck));
}

// Asks the service first and changes the page afterwards. Success removes the deck, a failure kept
// on the device removes it and shows a message, and other failures leave the list alone. The deck
// is taken by value since decks_ may change during the wait.
Future<void> DecksScreenState::runDeleteDeck(SavedDeck deck) {
  auto alive = alive_;
  std::exception_ptr failure;
  try {
    co_await services_.deleteDeck(deck.id());
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  if (failure && !isStoredOnDevice(failure)) {
    // Nothing was recorded: the deck stays listed.
    saveMessage_ = detail::failureText(failure);
    changed();
    reportFailure(failure, false);
    focusSearchField();
    co_return;
  }
  // A deletion kept on the device while the server waits or refuses is a
  // deletion all the same: the next write of the list must not bring it back.
  std::vector<SavedDeck> remaining;
  // Built from decks_ as it stands after the wait, so changes made to other decks meanwhile are
  // kept.
  for (const auto& listed : decks_)
    if (listed.id() != deck.id()) remaining.push_back(listed);
  const auto previous = selectedDeckId_;
  const auto next = resolveSelectedDeckId(remaining);
  // A save still waiting for this deck would write it back after the deletion, so it goes together
  // with its timer. saving_ then follows writesRunning(), since another write may still be under
  // way.
  if (pendingSaveDeck_ && pendingSaveDeck_->id() == deck.id()) {
    pendingSaveDeck_.reset();
    saveTimer_.cancel();
    saveTimerActive_ = false;
    saving_ = writesRunning();
  }
  ++deckRevision_;
  decks_ = std::move(remaining);
  persistedDeckIds_.erase(deck.id());
  selectedDeckId_ = next;
  // The mode resets only when the selection moved. The lookup comes after decks_ was replaced
  // because its pointer leads into the new vector; with no deck to select it stays null.
  if (next != previous) {
    const SavedDeck* selected = next ? listedDeck(*next) : nullptr;
    deckBuilderMode_ = detail::defaultDeckBuilderModeFor(selected);
    deckBuilderModeDeckId_ = next;
    assignHoveredCard(nullptr);
  }
  // Only a failure that was kept on the device gets this far: the deck has left the list, yet the
  // player still sees the reason.
  if (failure) {
    saveMessage_ = detail::failureText(failure);
    reportFailure(failure, false);
  }
  changed();
  Q_EMIT poolChanged();
  focusSearchField();
}

// ---------------------------------------------------------------------------
// Reorder

void DecksScreenState::commitDeckOrderIds(const QStringList& deckIds) {
  if (!loaded_) return;
  std::vector<SavedDeck> ordered;
  // Ids that are no longer listed are skipped, which shortens the result: three ids with one
  // unknown give two entries, and against three decks the size test then leaves the order as it
  // was.
  for (const auto& id : deckIds)
    if (const auto* deck = listedDeck(id.toStdString())) ordered.push_back(*deck);
  // A list that lost or gained decks on its way is not an order of this one.
  if (ordered.size() != decks_.size()) return;
  commitDeckOrder(ordered);
}

// Numbers the decks by position: C placed before A and B gives C 0, A 1, B 2. The page shows the
// new order at once and the write follows.
void DecksScreenState::commitDeckOrder(const std::vector<SavedDeck>& ordered) {
  if (!shown()) return;
  std::vector<SavedDeck> renumbered;
  renumbered.reserve(ordered.size());
  for (std::size_t i = 0; i < ordered.size(); ++i)
    renumbered.push_back(ordered[i].copyWith({.libraryOrder = static_cast<std::int64_t>(i)}));
  if (pendingSaveDeck_) {
    const auto& waiting = *pendingSaveDeck_;
    const auto place = std::find_if(renumbered.begin(), renumbered.end(),
                                    [&](const SavedDeck& d) { return d.id() == waiting.id(); });
    if (place != renumbered.end()) {
      // The waiting save may hold newer edits than the list, but an old position, so position and
      // content are merged. A renamed deck moved from 4 to 0 is later written with its new name
      // and order 0.
      pendingSaveDeck_ = place->copyWith({.name = waiting.name(),
                                          .leaderId = waiting.leaderId(),
                                          .cards = waiting.cards(),
                                          .cardOrder = waiting.cardOrder(),
                                          .ignoreDefaultCopyLimit = waiting.ignoreDefaultCopyLimit()});
    } else {
      pendingSaveDeck_.reset();
      saveTimer_.cancel();
      saveTimerActive_ = false;
    }
  }
  ++deckRevision_;
  // Copied, not moved, because the same vector goes to the write below; moving it here would save
  // an empty list.
  decks_ = renumbered;
  saveMessage_.reset();
  changed();
  detach(saveDeckOrder(std::move(renumbered)));
  focusSearchField();
}

Future<void> DecksScreenState::saveDeckOrder(std::vector<SavedDeck> decks) {
  co_await persistDeckSnapshot(std::move(decks));
}

// ---------------------------------------------------------------------------
// Share, copy and import

void DecksScreenState::shareDeck(const QString& deckId) {
  if (!loaded_) return;
  if (const auto* deck = listedDeck(deckId.toStdString())) detach(runShareDeck(*deck));
}

// Waits in turn for the friend list, the player's choice and the sending. The deck is a copy from
// the start of the action, so later edits are not sent.
Future<void> DecksScreenState::runShareDeck(SavedDeck deck) {
  auto alive = alive_;
  try {
    auto social = co_await services_.listSocial();
    if (*alive) {
      std::vector<FriendShareChoice> friends;
      for (const auto& entry : social.friends) friends.push_back({entry.accountId, entry.username});
      auto picking = services_.showFriendSharePicker(std::move(friends), QStringLiteral("deck-friend"),
                                                     QStringLiteral("Share deck"));
      const auto chosen = co_await picking;
      // No choice ends the action without notice or error; only the focus returns to the search
      // field. The conversion reads cardsById_ and so needs the page alive.
      if (chosen && *alive) {
        const auto online = OnlineDeckConversion::toOnlineSavedDeck(deck, cardsById_);
        protocol::OnlineDeckShareView share{.name = online.name,
                                            .leaderId = online.leaderId,
                                            .cards = online.cards,
                                            .cardOrder = online.cardOrder,
                                            .ignoreDefaultCopyLimit = online.ignoreDefaultCopyLimit,
                                            .cardDefinitions = online.cardDefinitions};
        co_await services_.sendDeckToFriend(*chosen, std::move(share));
        if (*alive) showNotice(QStringLiteral("Deck shared."));
      }
    }
  } catch (...) {
    if (*alive)
      services_.reportError(QStringLiteral("Unable to share deck: ") + detail::failureText(std::current_exception()));
  }
  if (*alive) focusSearchField();
}

void DecksScreenState::copyDecklist(const QString& deckId) {
  if (!loaded_) return;
  if (const auto* deck = listedDeck(deckId.toStdString())) detach(runCopyDecklist(*deck));
}

Future<void> DecksScreenState::runCopyDecklist(SavedDeck deck) {
  auto alive = alive_;
  // Encoded before the wait, while cardsById_ is still there; afterwards only the finished text is
  // needed.
  const auto text = QString::fromStdString(DeckStorage::encodeDeckAsDecklist(deck, cardsById_));
  try {
    co_await services_.writeClipboardText(text);
  } catch (...) {
    // The clipboard did not take it: no confirmation, and the error path knows.
    if (*alive) services_.reportError(detail::failureText(std::current_exception()));
    co_return;
  }
  if (!*alive) co_return;
  showNotice(QStringLiteral("Decklist copied."));
  focusSearchField();
}

void DecksScreenState::importDeckFromClipboard() { detach(runImportDeckFromClipboard()); }

Future<void> DecksScreenState::runImportDeckFromClipboard() {
  auto alive = alive_;
  if (importRefusal_) {
    importRefusal_.reset();
    changed();
  }
  try {
    const auto text = co_await services_.readClipboardText();
    const auto order = nextTopLibraryOrder();
    auto importing = services_.importDeckFromDecklist(text.toStdString(), order);
    const auto imported = co_await importing;
    if (*alive) {
      // The reload brings the imported deck into decks_; before it listedDeck could not find the
      // deck and the default mode would be chosen for none.
      co_await runLoadData();
      if (*alive) {
        // A failed reload is left in loadError_, so it is thrown here to end in the same refusal
        // as a failed import. The import itself has succeeded by then; only the selection and the
        // notice are skipped.
        if (loadError_) throw std::runtime_error(loadError_->toStdString());
        selectedDeckId_ = imported.id();
        draftDeck_.reset();
        deckBuilderMode_ = detail::defaultDeckBuilderModeFor(listedDeck(imported.id()));
        deckBuilderModeDeckId_ = imported.id();
        changed();
        Q_EMIT poolChanged();
        showNotice(QStringLiteral("Deck imported from clipboard."));
      }
    }
  } catch (...) {
    // The player pressed Import: the page says why beside it, and the log is not told.
    if (*alive) {
      importRefusal_ = detail::failureText(std::current_exception());
      changed();
    }
  }
  if (*alive) focusSearchField();
}

// ---------------------------------------------------------------------------
// Retry and mode

void DecksScreenState::retryDeckSync() { detach(runRetryDeckSync()); }

Future<void> DecksScreenState::runRetryDeckSync() {
  auto alive = alive_;
  // saving_ serves as the lock: it is set before the wait, so a second press, or one during a
  // running save, returns at once.
  if (saving_) co_return;
  saving_ = true;
  saveMessage_.reset();
  changed();
  std::exception_ptr failure;
  try {
    co_await services_.retryPendingDecks();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  saving_ = false;
  if (failure) saveMessage_ = detail::failureText(failure);
  else saveMessage_.reset();
  changed();
  if (failure) reportFailure(failure, false);
}

void DecksScreenState::setDeckBuilderMode(DeckBuilderMode mode) {
  if (!shown()) return;
  const auto* shownDeck = selectedDeck();
  deckBuilderMode_ = mode;
  // The mode is stored with the id of the deck it was chosen for, or with none when no deck is
  // selected, so both change together.
  deckBuilderModeDeckId_ = shownDeck != nullptr ? std::optional(shownDeck->id()) : std::nullopt;
  changed();
  Q_EMIT poolChanged();
  focusSearchField();
}

void DecksScreenState::setBuilderModeText(const QString& mode) {
  // Only "stats" selects the statistics; any other text, even an empty one, gives edit mode.
  setDeckBuilderMode(mode == QLatin1String("stats") ? DeckBuilderMode::stats : DeckBuilderMode::edit);
}

}  // namespace zelk::online::decks
