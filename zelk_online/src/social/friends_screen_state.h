#pragma once

// The friends page's state: the social state it shows and its per-friend
// index, the selected friend, the list's order, search and rows, the friend
// requests and management actions, the friends' portraits and the page's
// first content. Everything it waits for comes through injected services, so
// the page runs headless under a manual clock.

#include "battle/deck_picker_request.h"
#include "cards/tidewake_card.h"
#include "social/friends_conversation.h"
#include "social/friends_message_list_model.h"
#include "social/friends_social_index.h"
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#include "ranked_records.h"
#include "replay_records.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "localization/failure_texts.h"
#include "online/online_future.h"
#endif
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelk::online::cards {
class ProgressiveCardVisualLoadController;
}

namespace zelk::online::social {

inline constexpr std::chrono::milliseconds friendsInitialContentBound{8000};
inline constexpr int friendNicknameMaximumLength = 40;

// What the page reaches the world through; each one left empty takes the
// application's own (the signed-in online client, the shared card
// repository and preferences, the Qt event loop, the error notifier).
struct FriendsScreenServices {
  Scheduler* scheduler = nullptr;
  std::function<protocol::OnlineSocialView()> social{};
  std::function<std::optional<std::string>()> selfAccountId{};
  std::function<Future<protocol::OnlineSocialView>()> listSocial{};
  std::function<bool()> decksLoaded{};
  std::function<std::vector<protocol::OnlineSavedDeck>()> decks{};
  std::function<Future<std::vector<protocol::OnlineSavedDeck>>()> listDecks{};
  std::function<Future<void>(std::string username)> sendFriendRequest{};
  std::function<Future<void>(bool accept, std::string requestId)> respondFriendRequest{};
  std::function<Future<void>(std::string friendAccountId)> removeFriend{};
  std::function<Future<void>(std::string friendAccountId)> markFriendMessagesRead{};
  std::function<Future<protocol::OnlineRankedProfile>(std::string accountId)> getPublicRankedProfile{};
  std::function<Future<cards::TidewakeCardList>()> loadAllCards{};
  std::function<cards::TidewakeCardList()> activeCards{};
  std::function<std::optional<QString>(const QString& selfId, const QString& friendId)> friendNickname{};
  std::function<void(const QString& selfId, const QString& friendId, const std::optional<QString>& nickname)>
      setFriendNickname{};
  std::function<void(const QString&)> reportError{};
  // The public profile dialog of a friend; by default the page's profileRequested signal.
  std::function<void(const protocol::OnlineFriendView&)> openFriendProfile{};
  // The conversation's requests.
  std::function<Future<void>(std::string friendAccountId, std::string body, std::optional<std::string> replyTo)>
      sendFriendMessage{};
  std::function<Future<void>(std::string body, std::string messageId)> editFriendMessage{};
  std::function<Future<void>(std::optional<std::string> emoji, std::string messageId)> setFriendMessageReaction{};
  std::function<Future<void>()> cancelPendingBattle{};
  // The system browser.
  // False when no browser could be started.
  std::function<bool(const QUrl&)> openExternalLink{};
  // The message actions, the emoji and the invitations; each one left empty
  // takes the online client, the preferences, the clipboard or the match screen.
  std::function<Future<void>(std::string messageId)> deleteFriendMessage{};
  std::function<Future<void>(std::string messageId)> reportFriendMessage{};
  std::function<Future<void>(std::string deckId, std::string friendAccountId, protocol::OnlineMatchMode mode,
                             std::optional<std::string> playmatId)>
      sendGameInvite{};
  std::function<Future<void>(bool accept, std::string inviteId, std::optional<std::string> deckId,
                             std::optional<std::string> playmatId)>
      respondGameInvite{};
  std::function<Future<void>(std::string friendAccountId)> spectateFriend{};
  // Shows the watched match over an item of the window; completes when its page is closed.
  std::function<Future<void>(QObject* anyItemOfWindow)> openSpectatorPage{};
  std::function<std::optional<QString>(const QString& accountId)> battleDeckId{};
  std::function<void(const QString& accountId, const QString& deckId)> setBattleDeckId{};
  std::function<QString()> playmatId{};
  std::function<QStringList()> recentEmojis{};
  std::function<void(const QStringList&)> setRecentEmojis{};
  std::function<QStringList()> recentReactions{};
  std::function<void(const QStringList&)> setRecentReactions{};
  std::function<void(const QString&)> copyText{};
  std::function<QString(const protocol::OnlineDeckShareView&)> deckShareDecklist{};
  // Deck and replay shares.
  std::function<Future<protocol::OnlineSavedDeck>(protocol::OnlineSavedDeck deck)> upsertDeck{};
  std::function<Future<void>(std::string friendAccountId, std::optional<protocol::OnlineDeckShareView> deck,
                             std::optional<protocol::OnlineReplaySummary> replay)>
      sendFriendShare{};
  std::function<Future<protocol::OnlineReplayData>(std::string replayId)> getReplay{};
  std::function<Future<protocol::OnlineReplayBranchState>(std::string replayId, std::int64_t sequence)>
      getReplayBranchState{};
  // Shows a fetched replay on the match screen; completes once its page is closed.
  std::function<Future<void>(protocol::OnlineReplayData replay)> showReplay{};
  // The friend share picker: the chosen friend's account id, or none.
  std::function<Future<std::optional<std::string>>(QString keyPrefix, QString title)> pickFriend{};
  // Opens the deck viewer over the page; completes once it is closed.
  std::function<Future<void>(protocol::OnlineDeckShareView share)> showDeckViewer{};
  // The deck image picker: the chosen deck's id, or none when dismissed. By
  // default the page's own picker request, which its view shows.
  std::function<Future<std::optional<std::string>>(std::vector<battle::DeckImagePickerItem> items, std::string keyPrefix,
                                                   std::string title)>
      pickDeck{};
  std::function<std::int64_t()> nowMicroseconds{};
};

class FriendsScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The home screen's inputs.
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY inputsChanged)
  Q_PROPERTY(QObject* preferences READ preferencesObject WRITE setPreferences NOTIFY inputsChanged)
  Q_PROPERTY(int reselectCount READ reselectCount WRITE setReselectCount NOTIFY inputsChanged)
  Q_PROPERTY(QObject* visualLoadingMode READ visualLoadingModeObject WRITE setVisualLoadingMode NOTIFY inputsChanged)
  Q_PROPERTY(int focusRequest READ focusRequest WRITE setFocusRequest NOTIFY inputsChanged)
  // The page's size, for its layout.
  Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY layoutChanged)
  Q_PROPERTY(double pageHeight READ pageHeight WRITE setPageHeight NOTIFY layoutChanged)
  // The widths the list pane's bar buttons want for their labels, and the widths they get:
  // the list widens to what both need where the page has room.
  Q_PROPERTY(double addButtonNaturalWidth READ addButtonNaturalWidth WRITE setAddButtonNaturalWidth NOTIFY layoutChanged)
  Q_PROPERTY(double requestsButtonNaturalWidth READ requestsButtonNaturalWidth WRITE setRequestsButtonNaturalWidth
                 NOTIFY layoutChanged)
  Q_PROPERTY(double addButtonWidth READ addButtonWidth NOTIFY layoutChanged)
  Q_PROPERTY(double requestsButtonWidth READ requestsButtonWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool twoPanes READ twoPanes NOTIFY layoutChanged)
  Q_PROPERTY(bool showsConversation READ showsConversation NOTIFY layoutChanged)
  Q_PROPERTY(double listWidth READ listWidth NOTIFY layoutChanged)
  Q_PROPERTY(double listHeight READ listHeight NOTIFY layoutChanged)
  // What the list pane shows.
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY stateChanged)
  Q_PROPERTY(QString sortMode READ sortModeText WRITE setSortModeText NOTIFY stateChanged)
  Q_PROPERTY(bool hasFriends READ hasFriends NOTIFY stateChanged)
  // Each row: accountId, username, displayName, initial, preview, timeLabel,
  // ratingLine, unreadCount, online, inBattle, selected, portraitCardId,
  // portraitCardSet, portraitCardName.
  Q_PROPERTY(QVariantList friendRows READ friendRows NOTIFY stateChanged)
  Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY stateChanged)
  Q_PROPERTY(int incomingRequestCount READ incomingRequestCount NOTIFY stateChanged)
  Q_PROPERTY(QString selectedFriendId READ selectedFriendIdText NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(bool initialContentIsReady READ initialContentIsReady NOTIFY stateChanged)
  Q_PROPERTY(QObject* visualLoadController READ visualLoadControllerObject CONSTANT)
  // The conversation with the shown friend.
  Q_PROPERTY(QObject* messageModel READ messageModelObject CONSTANT)
  Q_PROPERTY(QString conversationFriendId READ conversationFriendId NOTIFY conversationChanged)
  Q_PROPERTY(QString conversationTitle READ conversationTitle NOTIFY conversationChanged)
  Q_PROPERTY(QString conversationPresence READ conversationPresence NOTIFY conversationChanged)
  Q_PROPERTY(QVariantMap conversationFriend READ conversationFriend NOTIFY conversationChanged)
  Q_PROPERTY(QString highlightedMessageId READ highlightedMessageId NOTIFY conversationChanged)
  // The composer.
  Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerChanged)
  Q_PROPERTY(double composerFieldHeight READ composerFieldHeightValue NOTIFY composerChanged)
  Q_PROPERTY(QString primaryAction READ primaryActionName NOTIFY composerChanged)
  Q_PROPERTY(double primaryActionWidth READ primaryActionWidth NOTIFY composerChanged)
  Q_PROPERTY(bool inviteChoicesOpen READ inviteChoicesOpen NOTIFY composerChanged)
  Q_PROPERTY(QString replyTargetId READ replyTargetId NOTIFY composerChanged)
  Q_PROPERTY(QString replyAuthor READ replyAuthor NOTIFY composerChanged)
  Q_PROPERTY(QString replyQuote READ replyQuote NOTIFY composerChanged)
  // The quote is the program's own "Deck shared" rather than a body a player typed.
  Q_PROPERTY(bool replyQuotesDeckShare READ replyQuotesDeckShare NOTIFY composerChanged)
  Q_PROPERTY(QString editTargetId READ editTargetId NOTIFY composerChanged)
  Q_PROPERTY(QString editBody READ editBody NOTIFY composerChanged)
  Q_PROPERTY(int messageMaximumLength READ messageMaximumLength CONSTANT)
  // The deck and replay shares: the snack bar's text, empty while none shows.
  Q_PROPERTY(QString shareSnackText READ shareSnackText NOTIFY shareSnackChanged)
  Q_PROPERTY(QString openingReplayId READ openingReplayId NOTIFY stateChanged)

 public:
  explicit FriendsScreenState(QObject* parent = nullptr);
  FriendsScreenState(FriendsScreenServices services, QObject* parent = nullptr);
  ~FriendsScreenState() override;

  // The services of pages made by QML; none gives the application's own.
  static void setServicesForTesting(const FriendsScreenServices* services);

  QObject* clientObject() const { return client_; }
  void setClient(QObject* client);
  QObject* preferencesObject() const { return preferences_; }
  void setPreferences(QObject* preferences);
  int reselectCount() const { return reselectCount_; }
  void setReselectCount(int count);
  QObject* visualLoadingModeObject() const { return loadingModeHolder_; }
  void setVisualLoadingMode(QObject* holder);
  int focusRequest() const { return focusRequest_; }
  void setFocusRequest(int request);

  double pageWidth() const { return pageWidth_; }
  void setPageWidth(double width);
  double pageHeight() const { return pageHeight_; }
  void setPageHeight(double height);
  double addButtonNaturalWidth() const { return addButtonNaturalWidth_; }
  void setAddButtonNaturalWidth(double width);
  double requestsButtonNaturalWidth() const { return requestsButtonNaturalWidth_; }
  void setRequestsButtonNaturalWidth(double width);
  double addButtonWidth() const { return barButtons().addWidth; }
  double requestsButtonWidth() const { return barButtons().requestsWidth; }
  bool twoPanes() const { return layout().twoPanes; }
  bool showsConversation() const { return layout().showsConversation; }
  double listWidth() const { return layout().listWidth; }
  double listHeight() const { return layout().listHeight; }

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QString sortModeText() const;
  void setSortModeText(const QString& mode);
  FriendSortMode sortMode() const { return sortMode_; }
  void setSortMode(FriendSortMode mode);
  bool hasFriends() const { return !social_->friends.empty(); }
  QVariantList friendRows() const;
  QString emptyListText() const;
  int incomingRequestCount() const { return static_cast<int>(social_->incomingRequests.size()); }
  QString selectedFriendIdText() const { return QString::fromStdString(selectedFriendId_.value_or(std::string())); }
  bool busy() const { return busy_; }
  bool initialContentIsReady() const { return initialContentReady_; }
  QObject* visualLoadControllerObject() const;

  // The friends in list order for the current mode, cached per social state,
  // mode and local activity.
  [[nodiscard]] const std::vector<protocol::OnlineFriendView>& sortedFriends();
  [[nodiscard]] std::vector<protocol::OnlineFriendView> filteredFriends();
  // The friend the conversation shows: the selected one while listed, else the first.
  [[nodiscard]] std::optional<protocol::OnlineFriendView> effectiveSelectedFriend();
  [[nodiscard]] const FriendsSocialIndex& socialIndex() const { return socialIndex_; }
  [[nodiscard]] const protocol::OnlineSocialView& social() const { return *social_; }
  [[nodiscard]] const cards::TidewakeCardsById& cardsById() const { return cardsById_; }
  [[nodiscard]] const std::map<std::string, std::string>& portraitLeaderIds() const { return *portraitLeaderIds_; }
  [[nodiscard]] std::optional<std::string> selectedFriendId() const { return selectedFriendId_; }
  [[nodiscard]] int clientGeneration() const { return clientGeneration_; }
  [[nodiscard]] int loadsPerFrame() const;
  // When the player last wrote to the friend from this page.
  void noteLocalConversationActivity(const std::string& friendAccountId, protocol::UtcDateTime at);

  // The page's actions.
  Q_INVOKABLE void selectFriend(const QString& accountId);
  Q_INVOKABLE void handleClientChanged();
  // Each request: requestId, username, incoming; incoming first, then outgoing.
  Q_INVOKABLE QVariantList requestsSnapshot() const;
  Q_INVOKABLE void respondFriendRequest(const QString& requestId, bool accept);
  // Sent from the add-friend dialog, which shows the answer; a dialog opened anew
  // forgets the last one.
  Q_INVOKABLE void sendFriendRequest(const QString& username);
  Q_INVOKABLE void forgetAddFriendAnswer();
  Q_INVOKABLE QString usernameOf(const QString& accountId) const;
  Q_INVOKABLE QString nicknameOf(const QString& accountId) const;
  Q_INVOKABLE QString displayNameOf(const QString& accountId) const;
  Q_INVOKABLE void renameFriend(const QString& accountId, const QString& nickname);
  Q_INVOKABLE void removeFriend(const QString& accountId);
  Q_INVOKABLE void openFriendProfile(const QString& accountId);
  Q_INVOKABLE void loadFriendPortrait(const QString& accountId);
  // The friends the share pickers offer: accountId, username.
  Q_INVOKABLE QVariantList shareFriends() const;
  // The decks that may be shared or used for a battle: those with a leader.
  Future<std::vector<protocol::OnlineSavedDeck>> availableDecks();
  // Runs one page action at a time; a call while one runs is dropped.
  Future<void> run(std::function<Future<void>()> action);
  Q_INVOKABLE void dispose();

  // The conversation and its composer.
  QObject* messageModelObject() const { return messageModel_; }
  [[nodiscard]] FriendsMessageListModel& messageModel() const { return *messageModel_; }
  QString conversationFriendId() const;
  QString conversationTitle() const;
  QString conversationPresence() const;
  QVariantMap conversationFriend() const;
  QString highlightedMessageId() const { return highlightedMessageId_; }
  QString composerText() const { return composerText_; }
  void setComposerText(const QString& text);
  double composerFieldHeightValue() const;
  ComposerPrimaryAction primaryAction() const;
  QString primaryActionName() const;
  double primaryActionWidth() const;
  bool inviteChoicesOpen() const { return inviteChoicesOpen_; }
  QString replyTargetId() const;
  QString replyAuthor() const;
  QString replyQuote() const;
  bool replyQuotesDeckShare() const { return replyTarget_ && replyTarget_->deckShare; }
  QString editTargetId() const;
  QString editBody() const;
  int messageMaximumLength() const;
  [[nodiscard]] const std::map<std::string, protocol::UtcDateTime>& localConversationActivity() const {
    return localConversationActivity_;
  }
  // Sends the composer's text to the shown friend, or the edit of the own
  // message being edited; completes once the server answered.
  Future<void> sendComposerMessage();
  Q_INVOKABLE void sendMessage();
  Q_INVOKABLE void startReply(const QString& messageId);
  Q_INVOKABLE void startEdit(const QString& messageId);
  Q_INVOKABLE void cancelReply();
  Q_INVOKABLE void cancelEdit();
  Q_INVOKABLE void openInviteChoices();
  Q_INVOKABLE void closeInviteChoices();
  Q_INVOKABLE void inviteFriend(bool training);
  Q_INVOKABLE void cancelPendingBattle();
  // The text with the selection replaced by a line break: text, caret.
  Q_INVOKABLE QVariantMap composerWithLineBreak(const QString& text, int selectionStart, int selectionEnd) const;
  // Highlights the quoted message of the shown conversation for a moment and
  // gives its row, or -1 (and does nothing) for a message not shown.
  Q_INVOKABLE int jumpToQuotedMessage(const QString& messageId);
  // The share of the largest scroll extent, from the newest end, where the
  // list first looks for a row it has not built; -1 for none.
  Q_INVOKABLE double quotedMessageScrollShare(const QString& messageId) const;
  Q_INVOKABLE void toggleReaction(const QString& messageId, const QString& emoji, bool mine);
  Q_INVOKABLE bool isOpenableLink(const QString& link) const;
  // The answer of the leave-the-game question; the focus returns to the field. Gives the link
  // back when no browser took it, for the player to copy; empty otherwise.
  Q_INVOKABLE QString finishOpenLink(const QString& link, bool confirmed);
  Q_INVOKABLE void showMessageActions(const QString& messageId, double sceneX, double sceneY);
  Q_INVOKABLE void toggleMorePanel();
  Q_INVOKABLE void hideMorePanel();
  // The emoji panel and the More panel give way to a menu or the invitation choices.
  Q_INVOKABLE void hideFloatingPanels();
  Q_INVOKABLE void shareDeckFromMorePanel();

  // Deck and replay shares of the shown conversation, by message id.
  // The chat grid of a deck share: cells {cardId, label, quantity, isLeader, key,
  // x, y}, cardWidth, cardHeight, width, height, legality.
  Q_INVOKABLE QVariantMap deckShareContent(const QString& messageId, double availableWidth) const;
  Q_INVOKABLE void openDeckShare(const QString& messageId);
  Q_INVOKABLE void importSharedDeck(const QString& messageId);
  // The match card of a replay share, turned to the player's side for a friend's
  // match report: the card's values and the bar's dateWidth and buttonWidth.
  Q_INVOKABLE QVariantMap replayShareContent(const QString& messageId, double barWidth) const;
  Q_INVOKABLE void openSharedReplay(const QString& messageId);
  Q_INVOKABLE void shareReplay(const QString& messageId);
  Q_INVOKABLE void openSharedReplayDeck(const QString& messageId, const QString& playerId);
  QString shareSnackText() const { return shareSnackText_; }
  QString openingReplayId() const { return QString::fromStdString(openingReplayId_.value_or(std::string())); }
  Future<void> importSharedDeck(protocol::OnlineDeckShareView share);
  Future<void> showDeckShareDialog(protocol::OnlineDeckShareView share);
  // The composer's "Share deck": a deck chosen in the picker, sent to the friend.
  Future<void> shareDeckWithFriend(std::string friendAccountId);
  Future<std::optional<protocol::OnlineSavedDeck>> chooseDeckToShare();
  // The picker request the page's view shows in the deck image picker.
  Q_PROPERTY(QObject* deckPicker READ deckPickerObject CONSTANT)
  QObject* deckPickerObject() { return &deckPicker_; }
  Future<void> shareReplaySummary(protocol::OnlineReplaySummary summary);
  Future<void> openSharedReplay(protocol::OnlineReplaySummary summary);
  Future<void> openSharedReplayDeck(protocol::OnlineReplaySummary summary, std::string playerId);
  // The message's summary as the card shows it.
  [[nodiscard]] std::optional<protocol::OnlineReplaySummary> shownReplaySummary(const std::string& messageId) const;

 Q_SIGNALS:
  void inputsChanged();
  void layoutChanged();
  void stateChanged();
  void initialContentReady();
  // The view puts the keyboard focus in the message field.
  void messageFocusRequested();
  void profileRequested(const QString& accountId, const QString& username, const QString& countryCode);
  void conversationChanged();
  void composerChanged();
  // The field's caret goes to this position (after its text was put back).
  void composerCaretRequested(int position);
  // The conversation's list scrolls to this row and centres it.
  void quotedMessageJumpRequested(int row, double scrollShare);
  void morePanelChanged(bool open);
  // Handled by the message actions, the deck share and the game invitations.
  void messageActionsRequested(const QString& messageId, double sceneX, double sceneY);
  void gameInviteRequested(const QString& friendAccountId, bool training);
  void messageActionsChanged();
  void shareSnackChanged();
  void emojiChanged();
  void snackChanged();
  void refusalChanged();
  void addFriendChanged();

  // --- Message actions, emoji, invitations and spectating ---
 public:
  // open, messageId, x, y (the pointer on the screen), picker, width,
  // entries ({word, label, destructive}) and quickReactions.
  Q_PROPERTY(QVariantMap messageActionsMenu READ messageActionsMenu NOTIFY messageActionsChanged)
  Q_PROPERTY(QStringList recentEmojis READ recentEmojis NOTIFY emojiChanged)
  Q_PROPERTY(QStringList recentReactions READ recentReactions NOTIFY emojiChanged)
  Q_PROPERTY(bool emojiPanelOpen READ emojiPanelOpen NOTIFY emojiChanged)
  // The click group of the emoji panel and its Emotes button: pressing the
  // button is no click outside the panel, so that the button toggles it.
  Q_PROPERTY(QString emojiGroupId READ emojiGroupId CONSTANT)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
  // Why the page's last request was refused, for a few seconds; empty while none shows.
  Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)
  // The add-friend dialog's answer: why its request was refused, or to whom it was sent.
  Q_PROPERTY(QString addFriendRefusal READ addFriendRefusal NOTIFY addFriendChanged)
  Q_PROPERTY(QString addFriendSent READ addFriendSent NOTIFY addFriendChanged)
  Q_PROPERTY(bool spectatorOpening READ spectatorOpening NOTIFY stateChanged)

  QVariantMap messageActionsMenu() const;
  QStringList recentEmojis() const;
  QStringList recentReactions() const;
  bool emojiPanelOpen() const { return emojiPanelOpen_; }
  QString emojiGroupId() const { return emojiGroupId_; }
  QString snackText() const { return snackText_; }
  QString refusal() const { return shownRefusalText(refusal_); }
  QString addFriendRefusal() const { return shownRefusalText(addFriendRefusal_); }
  QString addFriendSent() const;
  bool spectatorOpening() const { return spectatorOpening_; }

  Q_INVOKABLE void toggleEmojiPanel();
  Q_INVOKABLE void hideEmojiPanel();
  // A click outside the panel: it closes and the message field takes the keys.
  Q_INVOKABLE void dismissEmojiPanel();
  // width, height of the panel over a window of this size.
  Q_INVOKABLE QVariantMap emojiPanelSize(double windowWidth, double windowHeight) const;
  // Puts the emoji into the field in place of the selection: text, caret.
  Q_INVOKABLE QVariantMap insertEmoji(const QString& text, int selectionStart, int selectionEnd, const QString& emoji);
  // left, top, width, height of the open menu on a screen of this size.
  // `pageTop`: where the page begins in the window, below the banners over every page.
  Q_INVOKABLE QVariantMap messageActionsPlacement(double screenWidth, double screenHeight, double menuHeight,
                                                  double pageTop = 0) const;
  Q_INVOKABLE void hideMessageActions(bool restoreFocus = true);
  Q_INVOKABLE void showMessageReactionPicker();
  // The entry of the open menu named by the end of its key.
  Q_INVOKABLE void runMessageAction(const QString& word);
  // A quick reaction or a choice of the picker for the open menu's message.
  Q_INVOKABLE void chooseMessageReaction(const QString& emoji);
  Q_INVOKABLE void acceptGameInvite(const QString& inviteId);
  Q_INVOKABLE void declineGameInvite(const QString& inviteId);
  Q_INVOKABLE void openSpectator(const QString& friendAccountId, QObject* anyItemOfWindow);

  Future<void> setMessageReaction(protocol::OnlineFriendMessageView message, QString emoji);
  Future<void> deleteFriendMessage(protocol::OnlineFriendMessageView message);
  Future<void> reportFriendMessage(protocol::OnlineFriendMessageView message);
  // The deck to bring to a friend's game; stores it as the battle deck when it changed.
  Future<std::optional<protocol::OnlineSavedDeck>> selectedBattleDeck();
  Future<void> sendGameInvite(std::string friendAccountId, protocol::OnlineMatchMode mode);
  Future<void> respondGameInvite(protocol::OnlineGameInviteView invite);
  Future<void> acceptGameInvite(protocol::OnlineGameInviteView invite);
  Future<void> openSpectatorFor(std::string friendAccountId, QObject* anyItemOfWindow);

 private:
  void installMessageActionServices();
  void showSnack(const QString& text);
  // The refusal of a request the player made on this page, shown on it.
  void showRefusal(FailureText refusal);
  void showRefusal(const std::exception_ptr& failure) { showRefusal(online::failureText(failure)); }
  std::optional<protocol::OnlineGameInviteView> inviteWithId(const std::string& inviteId) const;
  struct OpenMessageActions {
    std::string messageId;
    double x = 0;
    double y = 0;
    bool picker = false;
  };
  std::optional<OpenMessageActions> messageActions_;
  // Read from the preferences on first use, once the page has them.
  mutable std::optional<QStringList> recentEmojis_;
  mutable std::optional<QStringList> recentReactions_;
  bool emojiPanelOpen_ = false;
  QString emojiGroupId_;
  QString snackText_;
  ScheduledTask snackTimer_;
  std::optional<FailureText> refusal_;
  ScheduledTask refusalTimer_;
  std::optional<FailureText> addFriendRefusal_;
  QString addFriendSentTo_;
  bool spectatorOpening_ = false;

 private:
  Scheduler& scheduler() const;
  FriendsPageLayout layout() const;
  FriendsBarButtons barButtons() const;
  void takeSocial();
  void rebuildSocialIndex();
  void invalidateSortedFriends() { sortedFriendsRevision_ = -1; }
  void syncSelectedFriend();
  void scheduleMarkFriendMessagesRead(const std::string& friendId);
  void syncVisualLoadBudget();
  std::optional<QString> nicknameFor(const std::string& friendId) const;
  const protocol::OnlineFriendView* friendById(const std::string& id) const;
  void reportError(const QString& text);
  void changed();
  void afterFrame(std::function<void()> task);
  Future<void> nextFrame();
  Future<void> loadCardCatalog();
  Future<void> refresh();
  Future<void> refreshDecksInBackground();
  Future<void> prepareInitialContent(Future<void> catalogue, Future<void> refreshing);
  Future<void> runPortraitLoad(std::string accountId);
  Future<void> runSendFriendRequest(std::string username);
  Future<void> runRemoveFriend(protocol::OnlineFriendView friendView);
  void handleCardCatalogChanged();
  void setCatalogue(const cards::TidewakeCardList& cards);
  void bindClient();
  void syncConversation();
  std::vector<FriendsMessageListRow> conversationRows(const protocol::OnlineFriendView& friendView) const;
  const protocol::OnlineFriendMessageView* shownMessage(const std::string& messageId) const;
  void focusMessageField();
  void composerStateChanged();

  FriendsScreenServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  battle::DeckPickerRequest deckPicker_;
  QPointer<QObject> client_;
  QMetaObject::Connection clientListener_;
  QPointer<QObject> preferences_;
  QMetaObject::Connection preferencesListener_;
  int reselectCount_ = 0;
  QPointer<QObject> loadingModeHolder_;
  QMetaObject::Connection loadingModeListener_;
  int focusRequest_ = 0;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double addButtonNaturalWidth_ = 0;
  double requestsButtonNaturalWidth_ = 0;

  QString searchText_;
  QString searchQuery_;
  FriendSortMode sortMode_ = FriendSortMode::recent;
  std::optional<std::string> selectedFriendId_;
  std::map<std::string, protocol::UtcDateTime> localConversationActivity_;
  bool refreshing_ = false;
  bool initialContentReady_ = false;
  bool initialContentStarted_ = false;
  bool busy_ = false;
  std::set<std::string> markReadInFlight_;
  cards::TidewakeCardsById cardsById_;
  std::shared_ptr<const std::map<std::string, std::string>> portraitLeaderIds_ =
      std::make_shared<const std::map<std::string, std::string>>();
  std::set<std::string> portraitLoadsInFlight_;
  std::set<std::string> portraitLoadsDone_;
  int clientGeneration_ = 0;
  cards::ProgressiveCardVisualLoadController* visualLoadController_ = nullptr;

  // Shared with the social index, which points into it.
  std::shared_ptr<const protocol::OnlineSocialView> social_ = std::make_shared<const protocol::OnlineSocialView>();
  std::optional<std::string> indexedSelfAccountId_;
  // Raised each time the page takes another social state: the cache's key.
  int socialGeneration_ = 0;
  FriendsSocialIndex socialIndex_;
  std::vector<protocol::OnlineFriendView> sortedFriendsCache_;
  int sortedFriendsSocial_ = -1;
  FriendSortMode sortedFriendsMode_ = FriendSortMode::recent;
  int localActivityRevision_ = 0;
  int sortedFriendsRevision_ = -1;

  FriendsMessageListModel* messageModel_ = nullptr;
  std::optional<std::string> shownConversationFriendId_;
  QString highlightedMessageId_;
  ScheduledTask highlightTimer_;
  QString composerText_;
  std::optional<protocol::OnlineFriendMessageView> replyTarget_;
  std::optional<protocol::OnlineFriendMessageView> editTarget_;
  bool inviteChoicesOpen_ = false;
  bool morePanelOpen_ = false;

  std::vector<ScheduledTask> frameTasks_;
  ScheduledTask initialContentTimer_;
  ScheduledTask selectionTask_;
  bool disposed_ = false;

  // Deck and replay shares.
  void installShareServices();
  void showShareSnack(const QString& text);
  QString shareSnackText_;
  ScheduledTask shareSnackTimer_;
  std::optional<std::string> openingReplayId_;
};

}  // namespace zelk::online::social
