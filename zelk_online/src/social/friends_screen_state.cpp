/*
 * Holds the state behind the friends page: a snapshot of the social view, the index and sorted
 * list built from it, the selected friend and the page's measured sizes. Data comes in through
 * replaceable services that by default call the signed-in client; a change there replaces the
 * snapshot, rebuilds the index and reaches the view through changed(). Actions of the user go out
 * through the same services, mostly by way of run(), which lets one proceed at a time. Coroutines
 * and delayed tasks copy the shared alive flag and read it after a wait, because dispose() may
 * have run meanwhile. The constructor has to install the services before it takes the first
 * snapshot.
 */
#include "social/friends_screen_state.h"

#include "cards/card_repository.h"
#include "cards/progressive_card_visual_loading.h"
#include "decks/decks_screen_state.h"
#include "home/home_screen.h"
#include "localization/filled_texts.h"
#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "profile/ranked_profile_portrait.h"
#include "settings/ui_preferences_controller.h"

#include <QDesktopServices>
#include <QFuture>
#include <QVariantMap>

#include <algorithm>

namespace zelk::online::social {

namespace {

// Not owned, and null outside tests. The services are copied when a page is built, so the pointer
// has to stay valid only until then.
const FriendsScreenServices* testServices = nullptr;

// Drops the future of work that the page does not wait for; such work handles its failures itself.
void detach(Future<void>&& operation) { (void)operation; }

QString failureText(std::exception_ptr failure) { return decks::detail::failureText(std::move(failure)); }

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// Affects pages built afterwards through the constructor that takes only a parent. Existing pages
// keep their own copy.
void FriendsScreenState::setServicesForTesting(const FriendsScreenServices* services) { testServices = services; }

FriendsScreenState::FriendsScreenState(QObject* parent)
    : FriendsScreenState(testServices != nullptr ? *testServices : FriendsScreenServices{}, parent) {}

FriendsScreenState::FriendsScreenState(FriendsScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  static int pages = 0;
  // The counter is shared by the pages of the process, so two pages never get the same group id:
  // the first ends in 1, the next in 2.
  emojiGroupId_ = QStringLiteral("friends-emoji-group-") + QString::number(++pages);
  // Looks the client up at each call instead of once, because setClient() runs after construction
  // and may run again. It gives null when there is no client or the object is of another type.
  const auto client = [this] { return qobject_cast<OnlineGameClient*>(client_.data()); };
  // Has to be read before the defaults are filled in further down. Once loadAllCards has its
  // default, a supplied loader can no longer be told from the shared catalogue.
  const bool sharedCatalogue = !services_.loadAllCards;
  if (!services_.social) {
    services_.social = [client] { return client() ? client()->social() : protocol::OnlineSocialView{}; };
  }
  if (!services_.selfAccountId) {
    services_.selfAccountId = [client]() -> std::optional<std::string> {
      if (client() == nullptr || !client()->account()) return std::nullopt;
      return client()->account()->accountId;
    };
  }
  // Without a client, plain reads answer with empty values, while requests fail with this error,
  // so an action of the user gets a visible refusal.
  const auto noClient = [] { return std::make_exception_ptr(std::runtime_error("Not signed in.")); };
  if (!services_.listSocial) {
    // Without a client there is nothing to refresh.
    services_.listSocial = [client] {
      return client() ? client()->listSocial() : Future<protocol::OnlineSocialView>::ready(protocol::OnlineSocialView{});
    };
  }
  // Having no client counts as loaded. Otherwise refresh() would ask for the decks, and the
  // default listing would fail and report an error to someone who is merely signed out.
  if (!services_.decksLoaded) services_.decksLoaded = [client] { return !client() || client()->decksLoaded(); };
  if (!services_.decks) {
    services_.decks = [client] { return client() ? client()->decks() : std::vector<protocol::OnlineSavedDeck>{}; };
  }
  if (!services_.listDecks) {
    services_.listDecks = [client, noClient] {
      return client() ? client()->listDecks() : Future<std::vector<protocol::OnlineSavedDeck>>::failed(noClient());
    };
  }
  if (!services_.sendFriendRequest) {
    services_.sendFriendRequest = [client, noClient](std::string username) {
      return client() ? client()->sendFriendRequest(std::move(username)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.respondFriendRequest) {
    services_.respondFriendRequest = [client, noClient](bool accept, std::string requestId) {
      return client() ? client()->respondFriendRequest(accept, std::move(requestId)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.removeFriend) {
    services_.removeFriend = [client, noClient](std::string id) {
      return client() ? client()->removeFriend(std::move(id)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.markFriendMessagesRead) {
    services_.markFriendMessagesRead = [client, noClient](std::string id) {
      return client() ? client()->markFriendMessagesRead(std::move(id)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.getPublicRankedProfile) {
    services_.getPublicRankedProfile = [client, noClient](std::string id) {
      return client() ? client()->getPublicRankedProfile(std::move(id))
                      : Future<protocol::OnlineRankedProfile>::failed(noClient());
    };
  }
  if (!services_.loadAllCards) services_.loadAllCards = [] { return decks::detail::loadSharedCards(false); };
  if (!services_.activeCards) services_.activeCards = [] { return cards::CardRepository::shared().activeCards(); };
  // Nicknames live in the preferences, stored per pair of own account and friend, so without
  // preferences there are none.
  if (!services_.friendNickname) {
    services_.friendNickname = [this](const QString& self, const QString& friendId) -> std::optional<QString> {
      auto* preferences = qobject_cast<settings::UiPreferencesController*>(preferences_.data());
      return preferences ? preferences->friendNickname(self, friendId) : std::nullopt;
    };
  }
  if (!services_.setFriendNickname) {
    services_.setFriendNickname = [this](const QString& self, const QString& friendId,
                                         const std::optional<QString>& nickname) {
      if (auto* preferences = qobject_cast<settings::UiPreferencesController*>(preferences_.data()))
        preferences->setFriendNickname(self, friendId, nickname);
    };
  }
  if (!services_.reportError) services_.reportError = [](const QString& m) { AppErrorNotifications::instance().show(m); };
  if (!services_.openFriendProfile) {
    // Until the public profile dialog exists, the view is told which friend to show.
    services_.openFriendProfile = [this](const protocol::OnlineFriendView& f) {
      Q_EMIT profileRequested(text(f.accountId), text(f.username), text(f.countryCode));
    };
  }

  if (!services_.sendFriendMessage) {
    services_.sendFriendMessage = [client, noClient](std::string id, std::string body, std::optional<std::string> reply) {
      return client() ? client()->sendFriendMessage(std::move(id), std::move(body), std::nullopt, std::nullopt,
                                                    std::move(reply))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.editFriendMessage) {
    services_.editFriendMessage = [client, noClient](std::string body, std::string id) {
      return client() ? client()->editFriendMessage(std::move(body), std::move(id)) : Future<void>::failed(noClient());
    };
  }
  if (!services_.setFriendMessageReaction) {
    services_.setFriendMessageReaction = [client, noClient](std::optional<std::string> emoji, std::string id) {
      return client() ? client()->setFriendMessageReaction(std::move(emoji), std::move(id))
                      : Future<void>::failed(noClient());
    };
  }
  if (!services_.cancelPendingBattle) {
    services_.cancelPendingBattle = [client, noClient] {
      return client() ? client()->cancelPendingBattle() : Future<void>::failed(noClient());
    };
  }
  if (!services_.openExternalLink) services_.openExternalLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  installMessageActionServices();
  installShareServices();

  messageModel_ = new FriendsMessageListModel(this);
  visualLoadController_ = new cards::ProgressiveCardVisualLoadController(this);
  // The budget is set on the controller without a null check, so this has to follow its creation.
  syncVisualLoadBudget();
  // The order matters from here: sorting reads the snapshot, the first selection reads the sorted
  // list, and the two sync calls work on the selection.
  takeSocial();
  const auto& sorted = sortedFriends();
  if (!sorted.empty()) selectedFriendId_ = sorted.front().accountId;
  syncSelectedFriend();
  syncConversation();
  // A page with its own card loader must not have its cards replaced when the shared catalogue
  // changes.
  if (sharedCatalogue) {
    connect(&cards::CardRepository::shared(), &cards::CardRepository::catalogRevisionChanged, this,
            &FriendsScreenState::handleCardCatalogChanged);
  }
  // A turn later, so that the view's inputs (client, preferences) are set first.
  frameTasks_.push_back(scheduler().postToNextTurn([this] {
    // Both calls are made before prepareInitialContent() is entered, so the cards and the social
    // state load side by side and not one after the other.
    detach(prepareInitialContent(loadCardCatalog(), refresh()));
  }));
  afterFrame([this] { Q_EMIT messageFocusRequested(); });
}

FriendsScreenState::~FriendsScreenState() { dispose(); }

// Can be called before destruction and is called again by the destructor, so the second call does
// nothing.
void FriendsScreenState::dispose() {
  if (disposed_) return;
  // Two flags are kept because they are read from different places: disposed_ is a member and
  // needs a living page, while the shared alive flag can still be read by a callback that outlasts
  // the object.
  disposed_ = true;
  *alive_ = false;
  // The listeners go before the timers and the controller, so a late signal cannot set off new
  // work on a page that is closing.
  disconnect(clientListener_);
  disconnect(preferencesListener_);
  disconnect(loadingModeListener_);
  frameTasks_.clear();
  initialContentTimer_.cancel();
  selectionTask_.cancel();
  highlightTimer_.cancel();
  if (visualLoadController_ != nullptr) visualLoadController_->dispose();
}

Scheduler& FriendsScreenState::scheduler() const {
  // Tests can pass their own scheduler and so control the frames and timers; otherwise the Qt
  // event loop drives them.
  return services_.scheduler != nullptr ? *services_.scheduler : QtEventLoopScheduler::instance();
}

QObject* FriendsScreenState::visualLoadControllerObject() const { return visualLoadController_; }

void FriendsScreenState::changed() {
  if (disposed_) return;
  // The conversation is brought up to date before the signals, since the view reads the state
  // again as soon as they arrive.
  syncConversation();
  Q_EMIT stateChanged();
  // The narrow layout depends on whether a friend is shown.
  Q_EMIT layoutChanged();
}

void FriendsScreenState::afterFrame(std::function<void()> task) {
  auto alive = alive_;
  // The returned handle is stored so that dispose() can let go of the task. The task itself also
  // looks at the alive flag before it runs.
  frameTasks_.push_back(scheduler().afterNextFrame([alive, task = std::move(task)] {
    if (*alive) task();
  }));
}

Future<void> FriendsScreenState::nextFrame() {
  // The callback's copy of the promise resolves the same future that is returned here, which makes
  // a frame something a coroutine can wait for.
  Promise<void> frame;
  frameTasks_.push_back(scheduler().afterNextFrame([frame]() mutable { frame.resolve(); }));
  return frame.future();
}

void FriendsScreenState::reportError(const QString& message) {
  // Once the page is disposed, errors of work still under way are no longer shown.
  if (!disposed_) services_.reportError(message);
}

// --- Inputs ---------------------------------------------------------------------------------

void FriendsScreenState::setClient(QObject* client) {
  if (client_ == client) return;
  client_ = client;
  // Drops the listener on the old client first, so its later changes cannot reach this page.
  bindClient();
  // Portrait answers still on their way belong to the client before.
  ++clientGeneration_;
  portraitLoadsInFlight_.clear();
  portraitLoadsDone_.clear();
  // A new empty map is put in place instead of clearing the old one, which is shared as const.
  portraitLeaderIds_ = std::make_shared<const std::map<std::string, std::string>>();
  takeSocial();
  // An existing selection is kept for now. If the new client's friends do not include it,
  // syncSelectedFriend() moves to the first friend after the next frame.
  if (!selectedFriendId_) {
    const auto& sorted = sortedFriends();
    if (!sorted.empty()) selectedFriendId_ = sorted.front().accountId;
  }
  syncSelectedFriend();
  Q_EMIT layoutChanged();
  Q_EMIT inputsChanged();
  changed();
}

void FriendsScreenState::bindClient() {
  disconnect(clientListener_);
  // An object of another type leaves the page without a listener, just as null does.
  if (auto* online = qobject_cast<OnlineGameClient*>(client_.data())) {
    clientListener_ = connect(online, &OnlineGameClient::changed, this, &FriendsScreenState::handleClientChanged);
  }
}

void FriendsScreenState::setPreferences(QObject* preferences) {
  if (preferences_ == preferences) return;
  // Must come before the new connection, which overwrites the stored handle; the old preferences
  // would otherwise stay connected.
  disconnect(preferencesListener_);
  preferences_ = preferences;
  if (auto* controller = qobject_cast<settings::UiPreferencesController*>(preferences)) {
    // A nickname changed elsewhere moves the friend in the order.
    preferencesListener_ = connect(controller, &settings::UiPreferencesController::changed, this, [this] {
      invalidateSortedFriends();
      changed();
    });
  }
  // The recent emoji and reactions read before the page had its preferences were none.
  recentEmojis_.reset();
  recentReactions_.reset();
  // Nicknames come from the preferences and take part in the sorting, so the cached order cannot
  // be kept.
  invalidateSortedFriends();
  Q_EMIT inputsChanged();
  Q_EMIT emojiChanged();
  changed();
}

void FriendsScreenState::setReselectCount(int count) {
  // Only a change of the number counts, not its value, so each new count asks once for the focus.
  // The request waits a frame, unlike the one in setFocusRequest().
  if (count == reselectCount_) return;
  reselectCount_ = count;
  Q_EMIT inputsChanged();
  afterFrame([this] { Q_EMIT messageFocusRequested(); });
}

void FriendsScreenState::setVisualLoadingMode(QObject* holder) {
  if (loadingModeHolder_ == holder) return;
  disconnect(loadingModeListener_);
  loadingModeHolder_ = holder;
  // The mode can change while the holder stays the same, so its signal is followed as well. The
  // budget is also set directly below, as connecting does not deliver the current value.
  if (auto* modes = qobject_cast<VisualLoadingModeHolder*>(holder)) {
    loadingModeListener_ =
        connect(modes, &VisualLoadingModeHolder::valueChanged, this, &FriendsScreenState::syncVisualLoadBudget);
  }
  syncVisualLoadBudget();
  Q_EMIT inputsChanged();
}

void FriendsScreenState::setFocusRequest(int request) {
  if (request == focusRequest_) return;
  focusRequest_ = request;
  Q_EMIT inputsChanged();
  Q_EMIT messageFocusRequested();
}

int FriendsScreenState::loadsPerFrame() const {
  // Until the home screen hands a mode over, the page counts as in the foreground.
  const QString mode =
      loadingModeHolder_ ? loadingModeHolder_->property("name").toString() : QStringLiteral("foreground");
  return friendsLoadsPerFrame(mode);
}

// Needs the controller to exist, so it must not be called before the constructor has created it.
void FriendsScreenState::syncVisualLoadBudget() { visualLoadController_->setLoadsPerFrame(loadsPerFrame()); }

void FriendsScreenState::setPageWidth(double width) {
  // The view reports its measured sizes here. An unchanged one stops at this point, which keeps a
  // layout that triggers another measurement from going round in circles.
  if (width == pageWidth_) return;
  pageWidth_ = width;
  Q_EMIT layoutChanged();
}

void FriendsScreenState::setPageHeight(double height) {
  if (height == pageHeight_) return;
  pageHeight_ = height;
  Q_EMIT layoutChanged();
}

void FriendsScreenState::setAddButtonNaturalWidth(double width) {
  if (width == addButtonNaturalWidth_) return;
  addButtonNaturalWidth_ = width;
  Q_EMIT layoutChanged();
}

void FriendsScreenState::setRequestsButtonNaturalWidth(double width) {
  if (width == requestsButtonNaturalWidth_) return;
  requestsButtonNaturalWidth_ = width;
  Q_EMIT layoutChanged();
}

FriendsPageLayout FriendsScreenState::layout() const {
  // The const is cast away because finding the selected friend may rebuild the cached sort order.
  // What the caller can observe stays the same.
  const bool selected = const_cast<FriendsScreenState&>(*this).effectiveSelectedFriend().has_value();
  return friendsPageLayout(pageWidth_, pageHeight_, selected,
                           friendsBarNeededWidth(addButtonNaturalWidth_, requestsButtonNaturalWidth_));
}

FriendsBarButtons FriendsScreenState::barButtons() const {
  // The width of the list comes out of layout(), which already takes the same natural widths into
  // account.
  return friendsBarButtons(layout().listWidth, addButtonNaturalWidth_, requestsButtonNaturalWidth_);
}

// --- The social state and its index ------------------------------------------------------------

void FriendsScreenState::takeSocial() {
  // The snapshot, the account id and the generation belong together: the index is built from the
  // first two, and the sort cache recognises a new snapshot by the third. The index therefore
  // comes last.
  social_ = std::make_shared<const protocol::OnlineSocialView>(services_.social());
  indexedSelfAccountId_ = services_.selfAccountId();
  ++socialGeneration_;
  rebuildSocialIndex();
}

void FriendsScreenState::rebuildSocialIndex() {
  socialIndex_ = FriendsSocialIndex::build(social_, indexedSelfAccountId_);
  // The sorted list holds copies of friends from the old snapshot, so it has to be built anew.
  invalidateSortedFriends();
}

void FriendsScreenState::handleClientChanged() {
  if (disposed_) return;
  auto social = services_.social();
  const auto self = services_.selfAccountId();
  // The client signals changes of many kinds. When neither the social view nor the account
  // differs, the page keeps its snapshot and the view is not refreshed.
  if (social == *social_ && self == indexedSelfAccountId_) return;
  // Has to be read before the snapshot is replaced, since the layout depends on whether there is a
  // friend to show.
  const bool hadLayoutSelection = layout().showsConversation;
  social_ = std::make_shared<const protocol::OnlineSocialView>(std::move(social));
  indexedSelfAccountId_ = self;
  ++socialGeneration_;
  rebuildSocialIndex();
  syncSelectedFriend();
  if (hadLayoutSelection != layout().showsConversation) Q_EMIT layoutChanged();
  changed();
}

std::optional<QString> FriendsScreenState::nicknameFor(const std::string& friendId) const {
  // Nicknames are kept per account, so signed out there is none to look up.
  if (!indexedSelfAccountId_) return std::nullopt;
  return services_.friendNickname(text(*indexedSelfAccountId_), text(friendId));
}

const std::vector<protocol::OnlineFriendView>& FriendsScreenState::sortedFriends() {
  // The order is reused while the snapshot, the mode and the local activity are unchanged.
  // Nicknames are not among these keys, so code that changes one has to call
  // invalidateSortedFriends(). The returned reference shows the new content after the next
  // rebuild, so copy what must last.
  if (sortedFriendsSocial_ == socialGeneration_ && sortedFriendsMode_ == sortMode_ &&
      sortedFriendsRevision_ == localActivityRevision_)
    return sortedFriendsCache_;
  sortedFriendsCache_ = sortFriends(social_->friends, sortMode_, localConversationActivity_,
                                    [this](const std::string& id) { return nicknameFor(id); });
  sortedFriendsSocial_ = socialGeneration_;
  sortedFriendsMode_ = sortMode_;
  sortedFriendsRevision_ = localActivityRevision_;
  return sortedFriendsCache_;
}

std::vector<protocol::OnlineFriendView> FriendsScreenState::filteredFriends() {
  return filterFriends(sortedFriends(), searchQuery_, [this](const std::string& id) { return nicknameFor(id); });
}

const protocol::OnlineFriendView* FriendsScreenState::friendById(const std::string& id) const {
  // The result points into the current snapshot and is valid only until that is replaced. Copy the
  // friend before waiting for anything, as removeFriend() does by passing it by value.
  const auto found = std::find_if(social_->friends.begin(), social_->friends.end(),
                                  [&](const auto& entry) { return entry.accountId == id; });
  return found == social_->friends.end() ? nullptr : &*found;
}

std::optional<protocol::OnlineFriendView> FriendsScreenState::effectiveSelectedFriend() {
  // A stored id that is no longer among the friends is passed over, and the first friend in the
  // order stands in. The page thus has someone to show before syncSelectedFriend() has moved the
  // selection.
  if (selectedFriendId_) {
    if (const auto* selected = friendById(*selectedFriendId_)) return *selected;
  }
  const auto& sorted = sortedFriends();
  if (sorted.empty()) return std::nullopt;
  return sorted.front();
}

void FriendsScreenState::noteLocalConversationActivity(const std::string& friendAccountId, protocol::UtcDateTime at) {
  localConversationActivity_[friendAccountId] = at;
  // The new revision makes the cached order stale, so a friend just written to can move up before
  // the server's answer arrives.
  ++localActivityRevision_;
  changed();
}

void FriendsScreenState::syncSelectedFriend() {
  if (selectedFriendId_) {
    if (const auto* selected = friendById(*selectedFriendId_)) {
      // The conversation is already open, so messages that arrive in it are marked as read without
      // another click.
      if (selected->unreadCount > 0) scheduleMarkFriendMessagesRead(selected->accountId);
      return;
    }
  }
  const auto& sorted = sortedFriends();
  const std::optional<std::string> first =
      sorted.empty() ? std::nullopt : std::optional<std::string>(sorted.front().accountId);
  // At this point the selection is either empty or names someone who is gone, so the two are equal
  // only when there is no selection and no friend to select.
  if (first == selectedFriendId_) return;
  auto alive = alive_;
  // The selection moves after the next frame and not in the middle of an update. Storing the
  // handle in the same place lets a later call replace it and dispose() cancel it.
  selectionTask_ = scheduler().afterNextFrame([this, alive] {
    if (!*alive) return;
    auto current = services_.social();
    // The client may have changed within that frame, so the snapshot is brought up to date before
    // a friend is picked from it.
    if (current != *social_ || services_.selfAccountId() != indexedSelfAccountId_) {
      social_ = std::make_shared<const protocol::OnlineSocialView>(std::move(current));
      indexedSelfAccountId_ = services_.selfAccountId();
      ++socialGeneration_;
      rebuildSocialIndex();
    }
    // The user may have selected someone in the meantime, or the friend may be back, and that
    // choice stands.
    if (selectedFriendId_ && friendById(*selectedFriendId_) != nullptr) return;
    const auto& order = sortedFriends();
    const std::optional<std::string> next =
        order.empty() ? std::nullopt : std::optional<std::string>(order.front().accountId);
    if (next == selectedFriendId_) return;
    selectedFriendId_ = next;
    Q_EMIT messageFocusRequested();
    if (next) scheduleMarkFriendMessagesRead(*next);
    changed();
  });
}

void FriendsScreenState::selectFriend(const QString& accountId) {
  const auto id = accountId.toStdString();
  if (friendById(id) == nullptr) return;
  if (const auto shown = effectiveSelectedFriend(); !shown || shown->accountId != id) {
    // Another conversation starts without the last one's reply, edit or choices.
    replyTarget_.reset();
    editTarget_.reset();
    inviteChoicesOpen_ = false;
    composerStateChanged();
  }
  selectedFriendId_ = id;
  // The state is refreshed before the focus is asked for, so the field that takes it belongs to
  // the new conversation.
  changed();
  Q_EMIT messageFocusRequested();
  scheduleMarkFriendMessagesRead(id);
}

void FriendsScreenState::scheduleMarkFriendMessagesRead(const std::string& friendId) {
  const auto* friendView = friendById(friendId);
  // Nothing is sent for a friend who is gone, has no unread messages or already has a request
  // waiting.
  if (friendView == nullptr || friendView->unreadCount < 1 || markReadInFlight_.contains(friendId)) return;
  // Marked now and not when the request goes out, so a second call within the same frame finds the
  // mark and stops.
  markReadInFlight_.insert(friendId);
  // After the frame, so that selections within one frame send one request.
  // A failure is dropped: the next selection or unread message asks again.
  auto alive = alive_;
  frameTasks_.push_back(scheduler().afterNextFrame([this, alive, friendId] {
    if (!*alive || disposed_) {
      if (*alive) markReadInFlight_.erase(friendId);
      return;
    }
    auto marking = services_.markFriendMessagesRead(friendId);
    marking.then([this, alive, friendId](const Future<void>&) {
      // Runs after success and failure alike. Left in place, the mark would block later requests
      // for this friend.
      if (*alive) markReadInFlight_.erase(friendId);
    });
  }));
}

// --- Rows -------------------------------------------------------------------------------------

void FriendsScreenState::setSearchText(const QString& value) {
  if (value == searchText_) return;
  searchText_ = value;
  // The field keeps the text as typed, and only the query is cleaned: " Ann " is searched as
  // "ann", and mere blanks as an empty query.
  searchQuery_ = value.trimmed().toLower();
  changed();
}

QString FriendsScreenState::sortModeText() const {
  return sortMode_ == FriendSortMode::unread ? QStringLiteral("unread") : QStringLiteral("recent");
}

void FriendsScreenState::setSortModeText(const QString& mode) {
  // Other words leave the mode as it is.
  if (mode == QStringLiteral("unread")) setSortMode(FriendSortMode::unread);
  else if (mode == QStringLiteral("recent")) setSortMode(FriendSortMode::recent);
}

void FriendsScreenState::setSortMode(FriendSortMode mode) {
  if (mode == sortMode_) return;
  sortMode_ = mode;
  invalidateSortedFriends();
  changed();
}

QVariantList FriendsScreenState::friendRows() const {
  auto& self = const_cast<FriendsScreenState&>(*this);
  const auto shown = self.filteredFriends();
  const auto selected = self.effectiveSelectedFriend();
  // Taken once for the whole list, so the time labels of its rows are measured against the same
  // moment.
  const auto now = nowUtc(scheduler()).toLocalTime();
  QVariantList rows;
  for (const auto& friendView : shown) {
    const auto* last = socialIndex_.lastMessageFor(friendView.accountId);
    QVariantMap row;
    row[QStringLiteral("accountId")] = text(friendView.accountId);
    row[QStringLiteral("username")] = text(friendView.username);
    row[QStringLiteral("displayName")] = friendDisplayName(friendView, nicknameFor(friendView.accountId));
    row[QStringLiteral("initial")] = friendInitial(text(friendView.username));
    row[QStringLiteral("preview")] = friendMessagePreview(last, friendView, *social_, indexedSelfAccountId_, now);
    row[QStringLiteral("timeLabel")] = friendMessageTimeLabel(last, now);
    row[QStringLiteral("ratingLine")] = friendRatingLine(friendView);
    row[QStringLiteral("unreadCount")] = static_cast<int>(friendView.unreadCount);
    row[QStringLiteral("online")] = friendView.online;
    row[QStringLiteral("inBattle")] = friendView.inBattle();
    row[QStringLiteral("selected")] = selected && selected->accountId == friendView.accountId;
    QString cardId, cardSet, cardName;
    // The portrait's card id is known once the profile has loaded, but the catalogue may come
    // later. Until then the set and name stay empty, and changed() after the catalogue load has
    // the rows built again.
    if (const auto leader = portraitLeaderIds_->find(friendView.accountId); leader != portraitLeaderIds_->end()) {
      cardId = text(leader->second);
      if (const auto card = cardsById_.find(leader->second); card != cardsById_.end() && card->second) {
        cardSet = text(card->second->set());
        cardName = text(card->second->name());
      }
    }
    row[QStringLiteral("portraitCardId")] = cardId;
    row[QStringLiteral("portraitCardSet")] = cardSet;
    row[QStringLiteral("portraitCardName")] = cardName;
    rows.push_back(row);
  }
  return rows;
}

QString FriendsScreenState::emptyListText() const {
  // Having no friends at all comes first, since the other texts speak of a list that has been
  // narrowed.
  if (social_->friends.empty()) return QStringLiteral("No friends yet.");
  if (sortMode_ == FriendSortMode::unread) return QStringLiteral("No unread conversations.");
  return QStringLiteral("No friends found.");
}

QString FriendsScreenState::usernameOf(const QString& accountId) const {
  // An account that is not among the friends gives an empty text instead of an error.
  const auto* friendView = friendById(accountId.toStdString());
  return friendView ? text(friendView->username) : QString();
}

QString FriendsScreenState::nicknameOf(const QString& accountId) const {
  return nicknameFor(accountId.toStdString()).value_or(QString());
}

QString FriendsScreenState::displayNameOf(const QString& accountId) const {
  const auto* friendView = friendById(accountId.toStdString());
  return friendView ? friendDisplayName(*friendView, nicknameFor(friendView->accountId)) : QString();
}

QVariantList FriendsScreenState::shareFriends() const {
  QVariantList friends;
  for (const auto& friendView : social_->friends) {
    friends.push_back(QVariantMap{{QStringLiteral("accountId"), text(friendView.accountId)},
                                  {QStringLiteral("username"), text(friendView.username)}});
  }
  return friends;
}

QVariantList FriendsScreenState::requestsSnapshot() const {
  QVariantList requests;
  // Incoming requests come before outgoing ones. The username is that of the other person in both
  // cases, so the incoming flag is what tells them apart.
  for (const auto& request : social_->incomingRequests) {
    requests.push_back(QVariantMap{{QStringLiteral("requestId"), text(request.requestId)},
                                   {QStringLiteral("username"), text(request.fromUsername)},
                                   {QStringLiteral("incoming"), true}});
  }
  for (const auto& request : social_->outgoingRequests) {
    requests.push_back(QVariantMap{{QStringLiteral("requestId"), text(request.requestId)},
                                   {QStringLiteral("username"), text(request.toUsername)},
                                   {QStringLiteral("incoming"), false}});
  }
  return requests;
}

// --- Actions ----------------------------------------------------------------------------------

Future<void> FriendsScreenState::run(std::function<Future<void>()> action) {
  // A second action is dropped, not queued, and its future still finishes normally. A caller that
  // must know whether the work was done has to record it inside the action, as runRemoveFriend()
  // does.
  if (busy_ || disposed_) co_return;
  auto alive = alive_;
  busy_ = true;
  changed();
  try {
    // The action is a by-value parameter, so it lives in this coroutine's frame. That matters
    // because an action that is itself a coroutine reads its captures through the function object
    // after it resumes.
    co_await action();
  } catch (...) {
    if (!*alive) co_return;
    // The failure ends here and is not passed on, so callers see run() return as usual.
    showRefusal(std::current_exception());
  }
  if (!*alive) co_return;
  // Reached after a success and after a shown failure, so the page does not stay busy.
  busy_ = false;
  changed();
}

void FriendsScreenState::respondFriendRequest(const QString& requestId, bool accept) {
  const auto id = requestId.toStdString();
  std::function<Future<void>()> action = [this, accept, id] { return services_.respondFriendRequest(accept, id); };
  detach(run(std::move(action)));
}

void FriendsScreenState::sendFriendRequest(const QString& username) {
  // Checked here because this request sets the busy flag itself instead of going through run().
  if (busy_ || disposed_) return;
  const auto trimmed = username.trimmed();
  if (trimmed.isEmpty()) {
    // The dialog shows either a refusal or the name a request went to, so setting one clears the
    // other.
    addFriendRefusal_ = ownRefusal(QStringLiteral("Username is required."));
    addFriendSentTo_.clear();
    Q_EMIT addFriendChanged();
    return;
  }
  detach(runSendFriendRequest(trimmed.toStdString()));
}

void FriendsScreenState::forgetAddFriendAnswer() {
  // With nothing to forget no signal is sent.
  if (!addFriendRefusal_ && addFriendSentTo_.isEmpty()) return;
  addFriendRefusal_.reset();
  addFriendSentTo_.clear();
  Q_EMIT addFriendChanged();
}

QString FriendsScreenState::addFriendSent() const {
  if (addFriendSentTo_.isEmpty()) return {};
  // The sentence is translated with its placeholder and filled afterwards; for Ann the English
  // text reads "Friend request sent to Ann."
  return appTrFilled(QStringLiteral("Friend request sent to {name}."), {{QStringLiteral("name"), addFriendSentTo_}});
}

// The dialog's own request: its answer is shown in the dialog, not on the page.
Future<void> FriendsScreenState::runSendFriendRequest(std::string username) {
  auto alive = alive_;
  // The answer to an earlier request goes first, so the dialog does not show it while the new one
  // is under way.
  forgetAddFriendAnswer();
  busy_ = true;
  changed();
  std::optional<FailureText> refusal;
  try {
    co_await services_.sendFriendRequest(username);
  } catch (...) {
    // Kept in a local until the alive check below, because the page may be gone by the time the
    // request fails.
    refusal = online::failureText(std::current_exception());
  }
  if (!*alive) co_return;
  busy_ = false;
  addFriendRefusal_ = refusal;
  // The name is set only without a refusal, so the dialog never shows both answers.
  addFriendSentTo_ = refusal ? QString() : QString::fromStdString(username);
  Q_EMIT addFriendChanged();
  changed();
}

void FriendsScreenState::renameFriend(const QString& accountId, const QString& nickname) {
  if (disposed_ || !indexedSelfAccountId_) return;
  // Trimmed before it is cut, so leading blanks do not use up the permitted length. A nickname of
  // blanks only becomes nullopt below, which takes the nickname away.
  const auto trimmed = nickname.trimmed().left(friendNicknameMaximumLength);
  try {
    services_.setFriendNickname(text(*indexedSelfAccountId_), accountId,
                                trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
  } catch (...) {
    // A store that cannot save keeps the nickname for this run; the failure is logged.
    reportError(failureText(std::current_exception()));
  }
  invalidateSortedFriends();
  changed();
}

void FriendsScreenState::removeFriend(const QString& accountId) {
  const auto* friendView = friendById(accountId.toStdString());
  if (friendView == nullptr) return;
  // The friend is handed over by value, since the pointer leads into a snapshot that the removal
  // itself will replace.
  detach(runRemoveFriend(*friendView));
}

Future<void> FriendsScreenState::runRemoveFriend(protocol::OnlineFriendView friendView) {
  auto alive = alive_;
  // Taken before the request, so the nickname is cleared under the account that removed the
  // friend, even if another signs in meanwhile.
  const auto self = indexedSelfAccountId_;
  // run() gives no sign of a failed or dropped action, so this flag tells whether the server
  // accepted. The reference in the action stays valid because this coroutine waits for run() to
  // finish.
  bool removed = false;
  std::function<Future<void>()> action = [this, id = friendView.accountId, &removed]() -> Future<void> {
    co_await services_.removeFriend(id);
    removed = true;
  };
  co_await run(std::move(action));
  // The nickname goes only after a confirmed removal; a friend who stays keeps it.
  if (!*alive || !removed || !self) co_return;
  try {
    services_.setFriendNickname(text(*self), text(friendView.accountId), std::nullopt);
  } catch (...) {
    reportError(failureText(std::current_exception()));
  }
  invalidateSortedFriends();
  changed();
}

void FriendsScreenState::openFriendProfile(const QString& accountId) {
  if (const auto* friendView = friendById(accountId.toStdString())) services_.openFriendProfile(*friendView);
}

Future<std::vector<protocol::OnlineSavedDeck>> FriendsScreenState::availableDecks() {
  auto decks = services_.decks();
  // The decks already held are used when there are some, and the server is asked only for an empty
  // list.
  if (decks.empty()) decks = co_await services_.listDecks();
  std::vector<protocol::OnlineSavedDeck> usable;
  for (auto& deck : decks) {
    // A deck whose leader id is empty or blank is left out, so callers can count on a leader.
    if (!QString::fromStdString(deck.leaderId).trimmed().isEmpty()) usable.push_back(std::move(deck));
  }
  co_return usable;
}

// --- Portraits --------------------------------------------------------------------------------

void FriendsScreenState::loadFriendPortrait(const QString& accountId) {
  const auto id = accountId.toStdString();
  // An account is asked for once per client. A failed load counts as done too, so the rows, which
  // are rebuilt often, do not repeat it.
  if (id.empty() || portraitLoadsDone_.contains(id) || portraitLoadsInFlight_.contains(id)) return;
  detach(runPortraitLoad(id));
}

Future<void> FriendsScreenState::runPortraitLoad(std::string accountId) {
  auto alive = alive_;
  portraitLoadsInFlight_.insert(accountId);
  // Remembers which client was asked, to be compared once the answer is in.
  const int generation = clientGeneration_;
  try {
    const auto profile = co_await services_.getPublicRankedProfile(accountId);
    // Returns without erasing the mark for the load, because setClient() has already cleared the
    // set. Erasing here could remove the mark of a new load for the same account.
    if (!*alive || generation != clientGeneration_) co_return;
    if (const auto leader = profile::rankedProfilePortraitLeaderId(profile.ratings)) {
      // Works on a copy that then replaces the shared map, so a holder of the old map never sees
      // it change.
      auto next = std::make_shared<std::map<std::string, std::string>>(*portraitLeaderIds_);
      (*next)[accountId] = *leader;
      portraitLeaderIds_ = std::move(next);
    }
    portraitLoadsDone_.insert(accountId);
  } catch (...) {
    if (!*alive || generation != clientGeneration_) co_return;
    portraitLoadsDone_.insert(accountId);
  }
  portraitLoadsInFlight_.erase(accountId);
  changed();
}

// --- Catalogue, refresh and first content ------------------------------------------------------

void FriendsScreenState::setCatalogue(const cards::TidewakeCardList& cards) {
  cards::TidewakeCardsById byId;
  // The list is dereferenced unchecked, so callers have to rule out null first. Null entries are
  // skipped, and of two cards with the same id the later one stays.
  for (const auto& card : *cards) {
    if (card) byId[card->id()] = card;
  }
  // Put in place only when complete, so cards missing from the new list do not linger.
  cardsById_ = std::move(byId);
}

Future<void> FriendsScreenState::loadCardCatalog() {
  auto alive = alive_;
  try {
    const auto cards = co_await services_.loadAllCards();
    if (*alive && cards) {
      setCatalogue(cards);
      changed();
    }
  } catch (...) {
    // The catalogue stays as it was; portraits fall back to initials.
  }
}

void FriendsScreenState::handleCardCatalogChanged() {
  if (disposed_) return;
  const auto cards = services_.activeCards();
  // An empty catalogue is passed over, so the cards already held stay in use.
  if (!cards || cards->empty()) return;
  setCatalogue(cards);
  changed();
}

Future<void> FriendsScreenState::refresh() {
  // A call during a running refresh returns at once and does not wait for it.
  if (refreshing_) co_return;
  auto alive = alive_;
  refreshing_ = true;
  // The decks load alongside and are not waited for, so a slow listing does not hold up the first
  // content.
  if (!services_.decksLoaded()) detach(refreshDecksInBackground());
  try {
    co_await services_.listSocial();
  } catch (...) {
    if (*alive) reportError(failureText(std::current_exception()));
  }
  if (!*alive) co_return;
  refreshing_ = false;
  // The answer of listSocial() is not used directly. The result is read back through the social
  // service, which also catches a change the client's signal has already delivered and ignores it.
  handleClientChanged();
}

Future<void> FriendsScreenState::refreshDecksInBackground() {
  auto alive = alive_;
  try {
    co_await services_.listDecks();
  } catch (...) {
    if (*alive) reportError(failureText(std::current_exception()));
  }
}

Future<void> FriendsScreenState::prepareInitialContent(Future<void> catalogue, Future<void> refreshing) {
  auto alive = alive_;
  // Runs once per page; the flag is set before the first wait, so a second call cannot slip in
  // between.
  if (initialContentStarted_ || initialContentReady_ || !*alive) co_return;
  initialContentStarted_ = true;
  // Both are already running, so the order of the two waits does not matter. Failed card and
  // social loads are handled where they happen, so they do not stop the first content here.
  co_await catalogue;
  co_await refreshing;
  if (!*alive) co_return;
  // Two frames give the view time to build its rows from the new data. Asked for earlier, the idle
  // state could be reported before those rows had requested their pictures.
  co_await nextFrame();
  if (!*alive) co_return;
  co_await nextFrame();
  if (!*alive) co_return;
  // Resolved by whichever comes first, idle loading or the time limit. Both check whether it is
  // done, since a promise is to be resolved once only.
  Promise<void> settled;
  auto idle = visualLoadController_->whenIdle();
  idle.then([settled](const Future<void>&) mutable {
    if (!settled.isDone()) settled.resolve();
  });
  initialContentTimer_ = scheduler().singleShot(friendsInitialContentBound, [this, settled]() mutable {
    if (settled.isDone()) return;
    // Pictures that have not arrived in time are replaced by their fallbacks, so a slow load
    // delays the page by no more than the limit.
    visualLoadController_->revealPendingFallbacks();
    settled.resolve();
  });
  co_await settled.future();
  if (!*alive) co_return;
  initialContentTimer_.cancel();
  // One more frame lets the loaded pictures or fallbacks be drawn before the page reports that it
  // is ready.
  co_await nextFrame();
  if (!*alive) co_return;
  initialContentReady_ = true;
  changed();
  Q_EMIT initialContentReady();
}

}  // namespace zelk::online::social
