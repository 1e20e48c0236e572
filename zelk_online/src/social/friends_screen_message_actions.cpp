/*
 * Carries out what the player can do with a message and a friend: the actions menu, emoji and
 * reactions, game invitations and watching a match. installMessageActionServices has to run before
 * the rest, which calls the members of services_ without checking that they are set. Menu choices
 * are matched against what the menu offers and then run as coroutines that nobody awaits, so they
 * catch failures themselves and show them through showRefusal. After each wait they test a copy of
 * alive_ before using the object, and they take messages and invitations by value because the
 * originals can change meanwhile.
 */
#include "social/friends_screen_state.h"

#include "decks/decks_screen_state.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/screen/online_scene_client.h"
#include "online/online_game_client.h"
#include "online/online_spectator_game_scene_launcher.h"
#include "settings/ui_preferences_controller.h"
#include "social/friends_deck_share.h"
#include "social/friends_message_actions.h"
#include "widgets/emoji_catalog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>

namespace zelk::online::social {

namespace detail {

constexpr std::chrono::milliseconds friendsSnackDuration{4000};
// A refusal stays long enough to be read twice.
constexpr std::chrono::milliseconds friendsRefusalDuration{6000};
const QString noBattleDeckText = QStringLiteral("Select a deck with a leader in Battle first.");

// For operations started from a plain method. The future is dropped, so whatever can fail has to
// be reported by the operation itself.
void detachMessageAction(Future<void>&& operation) { (void)operation; }

QString actionsText(const std::string& value) { return QString::fromStdString(value); }

// The screen only waits for the report's receipt.
Future<void> reportAnswered(Future<protocol::OnlinePlayerReportReceipt> reporting) { co_await reporting; }

// The match screen over the client's spectator state, on the window's page
// stack; completes when its page is closed, which ends the watching.
Future<void> watchOnMatchScreen(OnlineGameClient& client, settings::UiPreferencesController* preferences,
                                cards::TidewakeCardsById cardsById, QObject* anyItemOfWindow) {
  // Shared between this coroutine and the handler below, so the host is still there when the page
  // goes.
  auto host = std::make_shared<OnlineSpectatorGameSceneHost>(client);
  // A watcher's bug report goes through the client, as the session is not the client.
  game_scene::GameSceneScreenPage::Options options{.cardsById = std::move(cardsById),
                                                   .uiPreferences = preferences,
                                                   .bugReportSubmitter = game_scene::sceneBugReportSubmitterOf(client)};
  // A null or non-item object becomes a null item here, and a page that could not be opened is
  // dealt with next.
  auto* page = game_scene::openGameSceneScreen(qobject_cast<QQuickItem*>(anyItemOfWindow), host->session(),
                                               std::move(options));
  if (page == nullptr) {
    // No page means no destroyed signal, so the host has to be disposed here before the error
    // leaves.
    host->dispose();
    throw std::runtime_error("The match screen cannot be opened here.");
  }
  Promise<void> closed;
  // Destruction is the one event taken as the end, however the page came to be closed. The host is
  // disposed before the promise is resolved, so whoever waits continues only after the watching
  // has ended.
  QObject::connect(page, &QObject::destroyed, [host, closed]() mutable {
    host->dispose();
    closed.resolve();
  });
  auto closing = closed.future();
  co_await closing;
}

}  // namespace detail

// Fills only the services that are still empty, so ones set beforehand, for instance by a test,
// stay in place. The defaults look up the client and the preferences at each call and therefore
// follow later changes of either. They hold this object's pointer and must not be called after it
// is gone.
void FriendsScreenState::installMessageActionServices() {
  // The cast gives null both for no object and for one of another type, so each default treats the
  // two alike.
  const auto client = [this] { return qobject_cast<OnlineGameClient*>(client_.data()); };
  const auto preferences = [this] { return qobject_cast<settings::UiPreferencesController*>(preferences_.data()); };
  // Makes a fresh error for a failed future: a call without a client fails through its result, on
  // the same path as a refusal by the server.
  const auto noClient = [] { return std::make_exception_ptr(std::runtime_error("Not signed in.")); };
  if (!services_.deleteFriendMessage) {
    services_.deleteFriendMessage = [client, noClient](std::string id) {
      return client() ? client()->deleteFriendMessage(std::move(id)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.reportFriendMessage) {
    services_.reportFriendMessage = [client, noClient](std::string id) {
      // The receipt is dropped on the way, since the service is declared to give nothing back.
      return client() ? detail::reportAnswered(client()->reportFriendMessage(std::move(id)))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.sendGameInvite) {
    services_.sendGameInvite = [client, noClient](std::string deckId, std::string friendId, protocol::OnlineMatchMode mode,
                                                  std::optional<std::string> playmat) {
      return client() ? client()->sendGameInvite(std::move(deckId), std::move(friendId), mode, std::move(playmat))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.respondGameInvite) {
    services_.respondGameInvite = [client, noClient](bool accept, std::string inviteId, std::optional<std::string> deckId,
                                                     std::optional<std::string> playmat) {
      return client() ? client()->respondGameInvite(accept, std::move(inviteId), std::move(deckId), std::move(playmat))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.spectateFriend) {
    services_.spectateFriend = [client, noClient](std::string friendId) {
      return client() ? client()->spectateFriend(std::move(friendId)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.openSpectatorPage) {
    services_.openSpectatorPage = [this, client, preferences, noClient](QObject* anyItemOfWindow) {
      // The cards are copied into the call, so the page does not depend on this object's own map.
      return client() ? detail::watchOnMatchScreen(*client(), preferences(), cardsById_, anyItemOfWindow)
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.battleDeckId) {
    services_.battleDeckId = [preferences](const QString& accountId) -> std::optional<QString> {
      // Without preferences there is simply no stored deck, which selectedBattleDeck handles like
      // a first choice.
      return preferences() ? preferences()->battleDeckIdForAccount(accountId) : std::nullopt;
    };
  }
  if (!services_.setBattleDeckId) {
    services_.setBattleDeckId = [preferences](const QString& accountId, const QString& deckId) {
      // Without preferences the choice is not stored, and no error is raised; the other setters
      // below behave the same way.
      if (auto* controller = preferences()) controller->setBattleDeckIdForAccount(accountId, deckId);
    };
  }
  if (!services_.playmatId) {
    services_.playmatId = [preferences] { return preferences() ? preferences()->playmatId() : QString(); };
  }
  if (!services_.recentEmojis) {
    services_.recentEmojis = [preferences] { return preferences() ? preferences()->friendsRecentEmojis() : QStringList(); };
  }
  if (!services_.setRecentEmojis) {
    services_.setRecentEmojis = [preferences](const QStringList& emojis) {
      if (auto* controller = preferences()) controller->setFriendsRecentEmojis(emojis);
    };
  }
  if (!services_.recentReactions) {
    services_.recentReactions = [preferences] {
      return preferences() ? preferences()->friendsRecentReactions() : QStringList();
    };
  }
  if (!services_.setRecentReactions) {
    services_.setRecentReactions = [preferences](const QStringList& reactions) {
      if (auto* controller = preferences()) controller->setFriendsRecentReactions(reactions);
    };
  }
  if (!services_.copyText) {
    services_.copyText = [](const QString& text) {
      // The clipboard can be missing when there is no application object, and copying then does
      // nothing.
      if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
  }
  if (!services_.deckShareDecklist) services_.deckShareDecklist = [](const protocol::OnlineDeckShareView& share) {
      return QString::fromStdString(deckShareDecklist(share));
    };
}

// Shows one refusal at a time, a new one replacing the last and getting its full time.
void FriendsScreenState::showRefusal(FailureText refusal) {
  if (disposed_) return;
  // Without this the older timer would clear the newer text: after refusals at 0 s and 4 s, the
  // second would vanish at 6 s and not at 10 s.
  refusalTimer_.cancel();
  refusal_ = std::move(refusal);
  Q_EMIT refusalChanged();
  auto alive = alive_;
  refusalTimer_ = scheduler().singleShot(detail::friendsRefusalDuration, [this, alive] {
    // The timer can fire after the object is gone; the copied flag is still readable then, the
    // members are not.
    if (!*alive) return;
    refusal_.reset();
    Q_EMIT refusalChanged();
  });
}

void FriendsScreenState::showSnack(const QString& text) {
  if (disposed_) return;
  // Same rule as for refusals: a snack at 0 s and another at 3 s leave the second in place until 7
  // s.
  snackTimer_.cancel();
  snackText_ = text;
  Q_EMIT snackChanged();
  auto alive = alive_;
  snackTimer_ = scheduler().singleShot(detail::friendsSnackDuration, [this, alive] {
    if (!*alive) return;
    snackText_.clear();
    Q_EMIT snackChanged();
  });
}

// --- Emoji ------------------------------------------------------------------------------------

QStringList FriendsScreenState::recentEmojis() const {
  // Read from the services once, on first use, and cut to the limit. Later choices replace the
  // cached list directly, so a change made elsewhere in the preferences is not noticed.
  if (!recentEmojis_) recentEmojis_ = services_.recentEmojis().mid(0, friendsRecentListLimit);
  return *recentEmojis_;
}

QStringList FriendsScreenState::recentReactions() const {
  if (!recentReactions_) recentReactions_ = services_.recentReactions().mid(0, friendsRecentListLimit);
  return *recentReactions_;
}

void FriendsScreenState::toggleEmojiPanel() {
  if (disposed_) return;
  // Only opening makes room by closing the other panel and the menu; closing leaves them as they
  // are.
  if (!emojiPanelOpen_) {
    hideMorePanel();
    hideMessageActions(false);
  }
  emojiPanelOpen_ = !emojiPanelOpen_;
  Q_EMIT emojiChanged();
  focusMessageField();
}

void FriendsScreenState::hideEmojiPanel() {
  // Callers need not know whether the panel is open: a closed one gives no signal.
  if (!emojiPanelOpen_) return;
  emojiPanelOpen_ = false;
  Q_EMIT emojiChanged();
}

void FriendsScreenState::dismissEmojiPanel() {
  // Takes the focus back only if there was a panel to dismiss, unlike hideEmojiPanel, which leaves
  // the focus to its caller.
  if (!emojiPanelOpen_ || disposed_) return;
  hideEmojiPanel();
  focusMessageField();
}

QVariantMap FriendsScreenState::emojiPanelSize(double windowWidth, double windowHeight) const {
  const auto size = friendsEmojiPanelSize(windowWidth, windowHeight);
  return {{QStringLiteral("width"), size.width}, {QStringLiteral("height"), size.height}};
}

QVariantMap FriendsScreenState::insertEmoji(const QString& text, int selectionStart, int selectionEnd,
                                            const QString& emoji) {
  // Nothing changes here: the text goes back as it came, with the caret at the end of the
  // selection.
  if (emoji.isEmpty() || disposed_) return {{QStringLiteral("text"), text}, {QStringLiteral("caret"), selectionEnd}};
  auto edit = insertEmojiAtSelection(text, selectionStart, selectionEnd, emoji);
  // The field keeps its limit: an emoji that does not fit is not put in.
  if (edit.text.size() > friendMessageMaximumLength) {
    // Back to the text as it was, with the caret brought into range: for 5 characters a selection
    // end of -1 or 9 gives 5, and 3 stays 3.
    edit = {text, std::clamp(selectionEnd < 0 ? static_cast<int>(text.size()) : selectionEnd, 0,
                             static_cast<int>(text.size()))};
  }
  setComposerText(edit.text);
  // The cache is updated before the signal, so a listener that asks for the recent emojis gets the
  // new order.
  recentEmojis_ = recentEmojisAfterChoice(recentEmojis(), emoji);
  services_.setRecentEmojis(*recentEmojis_);
  Q_EMIT emojiChanged();
  // Follows the text change made by setComposerText, as the caret position refers to the new text.
  Q_EMIT composerCaretRequested(edit.caret);
  focusMessageField();
  return {{QStringLiteral("text"), edit.text}, {QStringLiteral("caret"), edit.caret}};
}

// --- The actions menu ---------------------------------------------------------------------------

QVariantMap FriendsScreenState::messageActionsMenu() const {
  // The open menu stores only the message's id and finds the message again on each call, so it
  // shows the present state. Once the message has gone, the menu reads as closed.
  const auto* message = messageActions_ ? shownMessage(messageActions_->messageId) : nullptr;
  if (message == nullptr) return {{QStringLiteral("open"), false}};
  QVariantList entries;
  // The account is needed because the entries offered can differ between one's own messages and
  // the friend's.
  for (const auto& entry : messageActionEntries(*message, indexedSelfAccountId_)) {
    entries.push_back(QVariantMap{{QStringLiteral("word"), entry.word},
                                  {QStringLiteral("label"), entry.label},
                                  {QStringLiteral("destructive"), entry.destructive}});
  }
  return {{QStringLiteral("open"), true},
          {QStringLiteral("messageId"), detail::actionsText(message->messageId)},
          {QStringLiteral("x"), messageActions_->x},
          {QStringLiteral("y"), messageActions_->y},
          {QStringLiteral("picker"), messageActions_->picker},
          {QStringLiteral("width"), messageActionsMenuWidth(*message, messageActions_->picker)},
          {QStringLiteral("entries"), entries},
          {QStringLiteral("quickReactions"), quickReactionChoices(recentReactions())}};
}

QVariantMap FriendsScreenState::messageActionsPlacement(double screenWidth, double screenHeight,
                                                        double menuHeight, double pageTop) const {
  // An empty result means there is nothing to place, with the menu closed or its message gone.
  const auto* message = messageActions_ ? shownMessage(messageActions_->messageId) : nullptr;
  if (message == nullptr) return {};
  // The qualifier reaches the free function, which the member of the same name hides. The picker
  // has a fixed height, while the menu's is measured by the view and passed in. Width comes from
  // the same call as in messageActionsMenu, so placement and content agree.
  const auto place = social::messageActionsPlacement(screenWidth, screenHeight, messageActions_->x, messageActions_->y,
                                                     messageActionsMenuWidth(*message, messageActions_->picker),
                                                     messageActions_->picker ? messageActionsPickerHeight : menuHeight,
                                                     pageTop);
  return {{QStringLiteral("left"), place.left},
          {QStringLiteral("top"), place.top},
          {QStringLiteral("width"), place.width},
          {QStringLiteral("height"), place.height}};
}

void FriendsScreenState::showMessageActions(const QString& messageId, double sceneX, double sceneY) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || disposed_) return;
  // A deleted message has no actions, so the click only returns the focus to the field.
  if (message->deletedAtUtc) {
    focusMessageField();
    return;
  }
  hideEmojiPanel();
  // Replaces a menu that was already open, and starts with the entries, not the picker.
  messageActions_ = OpenMessageActions{message->messageId, sceneX, sceneY, false};
  Q_EMIT messageActionsChanged();
  Q_EMIT messageActionsRequested(messageId, sceneX, sceneY);
}

void FriendsScreenState::hideMessageActions(bool restoreFocus) {
  // Does nothing for a closed menu, not even restore the focus. Callers that go on to move the
  // focus themselves pass false.
  if (!messageActions_) return;
  messageActions_.reset();
  Q_EMIT messageActionsChanged();
  if (restoreFocus) focusMessageField();
}

void FriendsScreenState::showMessageReactionPicker() {
  // The picker is a state of the open menu, so it cannot be shown without one, and a second
  // request gives no signal.
  if (!messageActions_ || messageActions_->picker) return;
  messageActions_->picker = true;
  Q_EMIT messageActionsChanged();
}

// Runs a menu entry named by its word. An unknown word, a closed menu or a message that has gone
// makes it do nothing.
void FriendsScreenState::runMessageAction(const QString& word) {
  const auto action = messageActionNamed(word);
  const auto* shown = messageActions_ ? shownMessage(messageActions_->messageId) : nullptr;
  if (!action || shown == nullptr) return;
  // Copied because closing the menu signals listeners, and the pointer leads into the index, which
  // may change.
  const auto message = *shown;
  // Only what the menu offers for the message runs.
  const auto entries = messageActionEntries(message, indexedSelfAccountId_);
  if (std::none_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.action == *action; })) return;
  // Closed before the action runs; the focus is left to the action, each of which decides when to
  // return it.
  hideMessageActions(false);
  const auto id = detail::actionsText(message.messageId);
  switch (*action) {
    case MessageAction::reply:
      // A reply from the menu starts with an empty field. No signal is needed here, as startReply
      // announces the text and the target together.
      composerText_.clear();
      startReply(id);
      break;
    case MessageAction::edit: startEdit(id); break;
    case MessageAction::copy:
      // Some messages may have nothing to copy; the clipboard then keeps what it had.
      if (const auto copied = copyableMessageText(message, indexedSelfAccountId_, services_.deckShareDecklist)) {
        services_.copyText(*copied);
      }
      focusMessageField();
      break;
    // Dereferenced unchecked, which holds only while the menu offers this entry just for messages
    // that carry a deck.
    case MessageAction::addDeck: detail::detachMessageAction(importSharedDeck(*message.deckShare)); break;
    case MessageAction::remove: detail::detachMessageAction(deleteFriendMessage(message)); break;
    case MessageAction::report: detail::detachMessageAction(reportFriendMessage(message)); break;
  }
}

void FriendsScreenState::chooseMessageReaction(const QString& emoji) {
  const auto* shown = messageActions_ ? shownMessage(messageActions_->messageId) : nullptr;
  if (shown == nullptr || emoji.isEmpty()) return;
  detail::detachMessageAction(setMessageReaction(*shown, emoji));
}

Future<void> FriendsScreenState::setMessageReaction(protocol::OnlineFriendMessageView message, QString emoji) {
  // Closed first, even when the reaction is then refused below, so the menu never stays open over
  // the request.
  hideMessageActions(false);
  if (message.deletedAtUtc || disposed_) {
    focusMessageField();
    co_return;
  }
  // Works out both the emoji to send and the new recent list from the message as it was when
  // chosen.
  const auto choice = messageReactionChoice(message, emoji, indexedSelfAccountId_, recentReactions());
  // The new order is kept even when the request fails.
  recentReactions_ = choice.recentReactions;
  services_.setRecentReactions(choice.recentReactions);
  Q_EMIT emojiChanged();
  auto alive = alive_;
  try {
    // Named before it is awaited, for the reason given in sendComposerMessage; the other
    // coroutines here keep to the same form.
    auto reacting = services_.setFriendMessageReaction(choice.emoji, message.messageId);
    co_await reacting;
  } catch (...) {
    // The handler swallows the error after showing it, so the focus is returned below after
    // success and failure alike.
    if (*alive) showRefusal(std::current_exception());
  }
  if (*alive) focusMessageField();
}

Future<void> FriendsScreenState::deleteFriendMessage(protocol::OnlineFriendMessageView message) {
  auto alive = alive_;
  try {
    auto deleting = services_.deleteFriendMessage(message.messageId);
    // The message is not taken out of the list here; the rows change when the conversation data
    // does.
    co_await deleting;
  } catch (...) {
    if (*alive) showRefusal(std::current_exception());
  }
  if (*alive) focusMessageField();
}

Future<void> FriendsScreenState::reportFriendMessage(protocol::OnlineFriendMessageView message) {
  auto alive = alive_;
  try {
    auto reporting = services_.reportFriendMessage(message.messageId);
    co_await reporting;
    // Inside the try, so the confirmation appears only once the report was received.
    if (*alive) showSnack(QStringLiteral("Your report has been sent successfully."));
  } catch (...) {
    if (*alive) showRefusal(std::current_exception());
  }
  if (*alive) focusMessageField();
}

// --- Invitations --------------------------------------------------------------------------------

Future<std::optional<protocol::OnlineSavedDeck>> FriendsScreenState::selectedBattleDeck() {
  // Gives the deck to bring into a battle, or nothing after telling the player why when no usable
  // deck exists. A failure to list the decks is thrown to the caller, which shows it.
  auto alive = alive_;
  auto listing = availableDecks();
  const auto usable = co_await listing;
  // Nothing is shown for an object that is gone or disposed; callers see the same empty result as
  // for no deck.
  if (!*alive || disposed_) co_return std::nullopt;
  if (usable.empty()) {
    showRefusal(ownRefusal(detail::noBattleDeckText));
    co_return std::nullopt;
  }
  const auto self = indexedSelfAccountId_;
  // The choice is stored per account, so without a known account there is none to look up.
  const auto stored = self ? services_.battleDeckId(detail::actionsText(*self)) : std::nullopt;
  auto deck = battleDeckToBring(usable, stored);
  // Writes only when the choice moved: if A is stored but B is brought, B is stored; if A is
  // brought, nothing is written.
  if (deck && self && (!stored || stored->toStdString() != deck->id)) {
    services_.setBattleDeckId(detail::actionsText(*self), detail::actionsText(deck->id));
  }
  co_return deck;
}

std::optional<protocol::OnlineGameInviteView> FriendsScreenState::inviteWithId(const std::string& inviteId) const {
  const auto found = std::find_if(social_->gameInvites.begin(), social_->gameInvites.end(),
                                  [&](const auto& invite) { return invite.inviteId == inviteId; });
  if (found == social_->gameInvites.end()) return std::nullopt;
  // A copy, since the invitation may leave the list while the answer to it is still under way.
  return *found;
}

void FriendsScreenState::inviteFriend(bool training) {
  if (!shownConversationFriendId_ || disposed_) return;
  inviteChoicesOpen_ = false;
  composerStateChanged();
  // Announced before the request starts, so listeners hear of the attempt and not of its success.
  Q_EMIT gameInviteRequested(detail::actionsText(*shownConversationFriendId_), training);
  detail::detachMessageAction(sendGameInvite(
      *shownConversationFriendId_, training ? protocol::OnlineMatchMode::training : protocol::OnlineMatchMode::normal));
}

Future<void> FriendsScreenState::sendGameInvite(std::string friendAccountId, protocol::OnlineMatchMode mode) {
  auto alive = alive_;
  // Needed for callers other than inviteFriend, which has already closed the choices; a second
  // closing does nothing.
  closeInviteChoices();
  std::optional<protocol::OnlineSavedDeck> deck;
  try {
    auto choosing = selectedBattleDeck();
    deck = co_await choosing;
  } catch (...) {
    // Execution goes on after the handler with deck still empty, and the test below ends the call
    // once the focus is back.
    if (*alive) showRefusal(std::current_exception());
  }
  if (!*alive || disposed_) co_return;
  focusMessageField();
  if (!deck) co_return;
  const auto playmat = services_.playmatId().toStdString();
  // The action owns copies of the ids, the mode and the playmat, so it does not refer to the
  // locals of this coroutine.
  std::function<Future<void>()> action = [this, deckId = deck->id, friendAccountId, mode, playmat] {
    // An empty playmat id means none was chosen and is sent as no value, not as an empty string.
    return services_.sendGameInvite(deckId, friendAccountId, mode,
                                    playmat.empty() ? std::nullopt : std::optional<std::string>(playmat));
  };
  auto running = run(std::move(action));
  co_await running;
  if (*alive) focusMessageField();
}

// Only declines: the false is fixed, and no deck or playmat goes with it. Accepting has its own
// method because it needs a deck first.
Future<void> FriendsScreenState::respondGameInvite(protocol::OnlineGameInviteView invite) {
  std::function<Future<void>()> action = [this, id = invite.inviteId] {
    return services_.respondGameInvite(false, id, std::nullopt, std::nullopt);
  };
  auto running = run(std::move(action));
  co_await running;
}

Future<void> FriendsScreenState::acceptGameInvite(protocol::OnlineGameInviteView invite) {
  auto alive = alive_;
  std::optional<protocol::OnlineSavedDeck> deck;
  try {
    auto choosing = selectedBattleDeck();
    deck = co_await choosing;
  } catch (...) {
    if (*alive) showRefusal(std::current_exception());
  }
  // Covers a failed listing and the lack of a deck as well; both have been shown by now, and the
  // invitation stays unanswered.
  if (!*alive || disposed_ || !deck) co_return;
  const auto playmat = services_.playmatId().toStdString();
  std::function<Future<void>()> action = [this, id = invite.inviteId, deckId = deck->id, playmat] {
    return services_.respondGameInvite(true, id, deckId,
                                       playmat.empty() ? std::nullopt : std::optional<std::string>(playmat));
  };
  auto running = run(std::move(action));
  co_await running;
}

void FriendsScreenState::acceptGameInvite(const QString& inviteId) {
  // An id that is no longer among the invitations is ignored, as happens when a button is pressed
  // just after the invitation went.
  if (const auto invite = inviteWithId(inviteId.toStdString())) detail::detachMessageAction(acceptGameInvite(*invite));
}

void FriendsScreenState::declineGameInvite(const QString& inviteId) {
  if (const auto invite = inviteWithId(inviteId.toStdString())) detail::detachMessageAction(respondGameInvite(*invite));
}

// --- Spectating ---------------------------------------------------------------------------------

void FriendsScreenState::openSpectator(const QString& friendAccountId, QObject* anyItemOfWindow) {
  detail::detachMessageAction(openSpectatorFor(friendAccountId.toStdString(), anyItemOfWindow));
}

Future<void> FriendsScreenState::openSpectatorFor(std::string friendAccountId, QObject* anyItemOfWindow) {
  const auto* friendView = friendById(friendAccountId);
  // Only a friend known to be in a battle can be watched, and one opening at a time. The flag
  // stays set until the service that opens the page completes, which for the default one is when
  // the page is closed.
  if (spectatorOpening_ || disposed_ || friendView == nullptr || !friendView->inBattle()) co_return;
  auto alive = alive_;
  spectatorOpening_ = true;
  Q_EMIT stateChanged();
  // Becomes null if the item is destroyed while the server is asked, where a plain pointer would
  // be left dangling.
  QPointer<QObject> window(anyItemOfWindow);
  try {
    auto spectating = services_.spectateFriend(friendAccountId);
    co_await spectating;
    // The page opens only after the server has agreed, and not for a screen disposed in the
    // meantime.
    if (*alive && !disposed_) {
      auto watching = services_.openSpectatorPage(window.data());
      co_await watching;
    }
  } catch (...) {
    if (*alive) showRefusal(std::current_exception());
  }
  if (!*alive) co_return;
  // Reached after success and failure alike; a path that skipped it would block every later
  // attempt.
  spectatorOpening_ = false;
  Q_EMIT stateChanged();
}

}  // namespace zelk::online::social
