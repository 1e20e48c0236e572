/*
 * Builds the message rows of the selected friend's conversation and drives the composer beneath
 * them. syncConversation takes in new data: it resolves the selected friend, resets or updates the
 * row model, then signals the view. The other methods look messages up afresh in socialIndex_
 * through shownConversationFriendId_. Starting a reply ends an edit and the reverse; sending
 * empties the composer at once and, if the request fails, gives the text back to a field that is
 * still empty. The highlight timer, the reaction request and the sending coroutine keep a copy of
 * alive_ and test it before touching the object.
 */
#include "social/friends_screen_state.h"

#include "decks/decks_screen_state.h"
#include "localization/friendly_date_labels.h"
#include "social/friends_message_actions.h"

#include <QVariantMap>

#include <algorithm>

namespace zelk::online::social {

namespace {

QString conversationText(const std::string& value) { return QString::fromStdString(value); }

// The switch has no default, so a compiler can warn when a new placement is left out; the return
// after it serves only a value outside the enumeration.
QString placementName(MessageBubblePlacement placement) {
  switch (placement) {
    case MessageBubblePlacement::start: return QStringLiteral("start");
    case MessageBubblePlacement::end: return QStringLiteral("end");
    case MessageBubblePlacement::centre: return QStringLiteral("centre");
  }
  return {};
}

QString contentName(MessageBubbleContent content) {
  switch (content) {
    case MessageBubbleContent::text: return QStringLiteral("text");
    case MessageBubbleContent::deckShare: return QStringLiteral("deckShare");
    case MessageBubbleContent::replayShare: return QStringLiteral("replayShare");
    case MessageBubbleContent::invite: return QStringLiteral("invite");
    case MessageBubbleContent::gameResult: return QStringLiteral("gameResult");
  }
  return {};
}

// Floor rounds towards the earlier millisecond on both sides of the epoch: 1.9 ms becomes 1 and
// -0.5 ms becomes -1, where a plain cast would give 0. Without Qt::UTC the result would be in
// local time.
QDateTime utcInstant(protocol::UtcDateTime time) {
  return QDateTime::fromMSecsSinceEpoch(
      std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count(), Qt::UTC);
}

// The milliseconds count from the epoch in UTC whatever zone the instant is expressed in, so a
// local time gives the same result as a UTC one.
protocol::UtcDateTime utcTimeOf(const QDateTime& instant) {
  return protocol::UtcDateTime{std::chrono::milliseconds{instant.toMSecsSinceEpoch()}};
}

// Marks an operation as deliberately not awaited. Nothing looks at the future afterwards, so a
// failure has to be dealt with inside the operation.
void detachConversation(Future<void>&& operation) { (void)operation; }

// One fixed key for the closing row on every build, so that it can be recognised as the same row
// from one build to the next.
const QString retentionItemKey = QStringLiteral("friends-message-retention-item");

}  // namespace

// --- Rows -------------------------------------------------------------------------------------

std::vector<FriendsMessageListRow> FriendsScreenState::conversationRows(
    const protocol::OnlineFriendView& friendView) const {
  const auto& messages = socialIndex_.messagesFor(friendView.accountId);
  // Runs parallel to messages: keys[i] belongs to messages[i], and both are read with the same
  // index below.
  const auto& keys = socialIndex_.entranceKeysFor(friendView.accountId);
  // Without a known account no message counts as the player's own.
  const auto self = indexedSelfAccountId_;
  const auto now = nowUtc(scheduler());
  const int count = static_cast<int>(messages.size());
  std::vector<FriendsMessageListRow> rows;
  // One place more than there are messages, for the retention row at the end.
  rows.reserve(messages.size() + 1);
  for (int slot = 0; slot < count; ++slot) {
    // Rows run from the last message to the first: with 3 messages, slots 0, 1, 2 read indexes 2,
    // 1, 0. jumpToQuotedMessage computes its row by the same reversal, so the two must change
    // together.
    const int i = count - 1 - slot;
    const auto& message = *messages[i];
    const bool own = self && message.fromAccountId == *self;
    // A message without an invitation id matches nothing and leaves the iterator at the end, so it
    // may be dereferenced only when hasInvite is true.
    const auto invite = std::find_if(social_->gameInvites.begin(), social_->gameInvites.end(), [&](const auto& entry) {
      return message.gameInviteId && entry.inviteId == *message.gameInviteId;
    });
    const bool hasInvite = invite != social_->gameInvites.end();
    const auto layout = messageBubbleLayout(message, own, hasInvite);
    QVariantMap values;
    values[QStringLiteral("entranceKey")] = conversationText(keys[i]);
    values[QStringLiteral("kind")] = QStringLiteral("message");
    values[QStringLiteral("messageId")] = conversationText(message.messageId);
    values[QStringLiteral("own")] = own;
    // Only the player's own message that still has a "pending-" id is marked for animation; the
    // same text under any other id is not.
    values[QStringLiteral("animate")] = own && message.messageId.starts_with("pending-");
    // Takes the index into messages, not the slot: the neighbours it compares have to be those of
    // the message order, which the rows reverse.
    const bool startsDay = startsMessageDay(messages, i);
    values[QStringLiteral("startsDay")] = startsDay;
    values[QStringLiteral("dateLabel")] = startsDay ? friendlyDateLabel(utcInstant(message.createdAtUtc), now) : QString();
    values[QStringLiteral("dateKey")] = messageDateKey(message.createdAtUtc);
    values[QStringLiteral("shown")] = layout.shown;
    values[QStringLiteral("content")] = contentName(layout.content);
    values[QStringLiteral("placement")] = placementName(layout.placement);
    values[QStringLiteral("maximumWidth")] = layout.maximumWidth;
    values[QStringLiteral("colourRole")] = layout.colourRole;
    values[QStringLiteral("showsTime")] = layout.showsTime;
    values[QStringLiteral("timeLabel")] = timeOfDayLabel(utcInstant(message.createdAtUtc));
    QVariantList segments;
    // The body reaches the view as a list of pieces, each with its text and its link, in the order
    // they are to be joined.
    for (const auto& segment : linkedMessageSegments(conversationText(message.body))) {
      segments.push_back(QVariantMap{{QStringLiteral("link"), segment.link}, {QStringLiteral("text"), segment.text}});
    }
    values[QStringLiteral("segments")] = segments;
    values[QStringLiteral("edited")] = message.editedAtUtc.has_value();
    // The shares, invitations and results have views of their own; until
    // they are shown here, the bubble names what the message carries.
    QString contentLabel;
    switch (layout.content) {
      case MessageBubbleContent::deckShare: contentLabel = QStringLiteral("Deck shared"); break;
      case MessageBubbleContent::replayShare: contentLabel = QStringLiteral("Replay shared"); break;
      case MessageBubbleContent::invite:
        // Reads through the iterator, so the layout may choose this content only when it was told
        // that the invitation exists.
        contentLabel = invite->matchMode == protocol::OnlineMatchMode::training ? QStringLiteral("Training invite")
                                                                                : QStringLiteral("Game invite");
        break;
      case MessageBubbleContent::gameResult: {
        contentLabel = gameResultLabel(message.gameResult, self);
        // The layout may choose this content only for a message that carries a result, as the
        // optional is dereferenced unchecked.
        const auto& result = *message.gameResult;
        // The room id alone would not tell two matches of one room apart: room "r7" with match 2
        // gives "friends-game-result-r7-2".
        values[QStringLiteral("resultKey")] = QStringLiteral("friends-game-result-") + conversationText(result.roomId) +
                                              u'-' + QString::number(result.matchNumber);
        break;
      }
      case MessageBubbleContent::text: break;
    }
    // Depends on the invitation being found, not on the content chosen above. An unknown account
    // is passed on as an empty id, and any button set other than answer or cancel is named "none".
    if (hasInvite) {
      const auto content = gameInviteContent(*invite, self.value_or(std::string()), utcTimeOf(now));
      values[QStringLiteral("invite")] = QVariantMap{
          {QStringLiteral("inviteId"), conversationText(invite->inviteId)},
          {QStringLiteral("heading"), content.heading},
          {QStringLiteral("line"), content.line},
          {QStringLiteral("status"), content.status},
          {QStringLiteral("buttons"), content.buttons == GameInviteButtons::answer   ? QStringLiteral("answer")
                                      : content.buttons == GameInviteButtons::cancel ? QStringLiteral("cancel")
                                                                                     : QStringLiteral("none")}};
    }
    values[QStringLiteral("contentLabel")] = contentLabel;
    // The reply keys below are present only when this is true, so a reader has to test it first.
    values[QStringLiteral("hasReply")] = message.replyPreview.has_value();
    if (message.replyPreview) {
      const auto& preview = *message.replyPreview;
      values[QStringLiteral("replyMessageId")] = conversationText(preview.messageId);
      // The view says "You" for one's own message; a player named "You" stays as named.
      values[QStringLiteral("replyFromSelf")] = self && preview.fromAccountId == *self;
      values[QStringLiteral("replyAuthor")] = conversationText(preview.fromUsername);
      values[QStringLiteral("replyLabel")] = conversationText(preview.label);
    }
    QVariantList reactions;
    for (const auto& reaction : message.reactions) {
      // The account is passed along so that the chip can tell, in "mine", whether the player's own
      // reaction is in it.
      const auto chip = messageReactionChip(reaction, self);
      reactions.push_back(QVariantMap{{QStringLiteral("emoji"), chip.emoji},
                                      {QStringLiteral("label"), chip.label},
                                      {QStringLiteral("fontSize"), chip.fontSize},
                                      {QStringLiteral("mine"), chip.mine}});
    }
    values[QStringLiteral("reactions")] = reactions;
    rows.push_back({conversationText(keys[i]), std::move(values)});
  }
  // Added after the loop and so always the last row; an empty conversation still has this one row,
  // with "empty" true.
  QVariantMap retention{{QStringLiteral("entranceKey"), retentionItemKey},
                        {QStringLiteral("kind"), QStringLiteral("retention")},
                        {QStringLiteral("empty"), count == 0}};
  rows.push_back({retentionItemKey, std::move(retention)});
  return rows;
}

// Brings the row model in line with the selected friend. A different friend replaces all rows and
// drops what belonged to the former conversation, while the same friend only has the rows updated.
// With no friend before or after, the model is left alone.
void FriendsScreenState::syncConversation() {
  // Until a model is set nothing is recorded either, so the first call with a model still sees the
  // friend as new.
  if (messageModel_ == nullptr) return;
  const auto shown = effectiveSelectedFriend();
  const auto id = shown ? std::optional<std::string>(shown->accountId) : std::nullopt;
  if (id != shownConversationFriendId_) {
    // Stored before the panels are closed, because their signals can make a listener ask for the
    // conversation, which must then be the new one.
    shownConversationFriendId_ = id;
    highlightedMessageId_.clear();
    // A timer left from the former conversation has no highlight to end any more.
    highlightTimer_.cancel();
    // The panel and the menu belong to the conversation that was shown.
    hideEmojiPanel();
    hideMessageActions(false);
    // No selected friend means an empty model, without even the retention row.
    messageModel_->reset(shown ? conversationRows(*shown) : std::vector<FriendsMessageListRow>{});
  } else if (shown) {
    messageModel_->update(conversationRows(*shown));
  }
  Q_EMIT conversationChanged();
  // The open menu follows its message, and closes when the message goes.
  if (messageActions_) Q_EMIT messageActionsChanged();
}

// Finds a message of the shown conversation, or gives null when no conversation is shown or the id
// is not in it. The pointer belongs to the index, so callers copy the message when they need it
// beyond the current step.
const protocol::OnlineFriendMessageView* FriendsScreenState::shownMessage(const std::string& messageId) const {
  if (!shownConversationFriendId_) return nullptr;
  const auto& messages = socialIndex_.messagesFor(*shownConversationFriendId_);
  const auto found = std::find_if(messages.begin(), messages.end(), [&](const auto* m) { return m->messageId == messageId; });
  return found == messages.end() ? nullptr : *found;
}

QString FriendsScreenState::conversationFriendId() const {
  return conversationText(shownConversationFriendId_.value_or(std::string()));
}

QString FriendsScreenState::conversationTitle() const {
  // The title is empty both without a conversation and when its friend is no longer known.
  if (!shownConversationFriendId_) return {};
  const auto* friendView = friendById(*shownConversationFriendId_);
  return friendView ? friendDisplayName(*friendView, nicknameFor(friendView->accountId)) : QString();
}

QString FriendsScreenState::conversationPresence() const {
  if (!shownConversationFriendId_) return {};
  const auto* friendView = friendById(*shownConversationFriendId_);
  // The label is worked out against the local time, so that days and hours in it are those of the
  // player's clock.
  return friendView ? friendPresenceLabel(*friendView, nowUtc(scheduler()).toLocalTime()) : QString();
}

// Prefers the friend's own row from the list, so the header and the list show the same values. The
// fallback holds just four keys, and a view must manage without the others.
QVariantMap FriendsScreenState::conversationFriend() const {
  if (!shownConversationFriendId_) return {};
  const auto rows = friendRows();
  for (const auto& row : rows) {
    auto map = row.toMap();
    if (map.value(QStringLiteral("accountId")).toString().toStdString() == *shownConversationFriendId_) return map;
  }
  // A friend filtered out of the list still heads the conversation.
  const auto* friendView = friendById(*shownConversationFriendId_);
  if (friendView == nullptr) return {};
  return {{QStringLiteral("accountId"), conversationText(friendView->accountId)},
          {QStringLiteral("initial"), friendInitial(conversationText(friendView->username))},
          {QStringLiteral("online"), friendView->online},
          {QStringLiteral("inBattle"), friendView->inBattle()}};
}

// --- Quotes, reactions and links ----------------------------------------------------------------

int FriendsScreenState::jumpToQuotedMessage(const QString& messageId) {
  // Highlights the quoted message for a while and asks the view to scroll to it. Gives the row, or
  // -1 when the message is not in the shown conversation; in that case an earlier highlight stays.
  const auto id = messageId.toStdString();
  if (shownMessage(id) == nullptr) return -1;
  // Otherwise the timer of an earlier jump to the same message would pass the id check below and
  // end the new highlight too soon.
  highlightTimer_.cancel();
  highlightedMessageId_ = messageId;
  auto alive = alive_;
  highlightTimer_ = scheduler().singleShot(std::chrono::milliseconds(friendsQuoteHighlightMilliseconds),
                                           [this, alive, messageId] {
                                             // The object is tested first, since its members
                                             // cannot be read once it is gone. A highlight that
                                             // has moved to another message is left to its own
                                             // timer.
                                             if (!*alive || highlightedMessageId_ != messageId) return;
                                             highlightedMessageId_.clear();
                                             Q_EMIT conversationChanged();
                                           });
  Q_EMIT conversationChanged();
  const auto& messages = socialIndex_.messagesFor(*shownConversationFriendId_);
  const auto first = std::find_if(messages.begin(), messages.end(), [&](const auto* m) { return m->messageId == id; });
  const int chronological = static_cast<int>(first - messages.begin());
  // Turns the message index into the row of the reversed list: with 5 messages, index 1 is row 5 -
  // 1 - 1 = 3. The retention row comes after all messages and does not shift this.
  const int row = static_cast<int>(messages.size()) - 1 - chronological;
  Q_EMIT quotedMessageJumpRequested(row, quotedMessageScrollShare(messageId));
  return row;
}

// Gives -1 where no share can be told: no conversation, an unknown message, or no value from the
// calculation.
double FriendsScreenState::quotedMessageScrollShare(const QString& messageId) const {
  if (!shownConversationFriendId_) return -1;
  const auto& messages = socialIndex_.messagesFor(*shownConversationFriendId_);
  const auto id = messageId.toStdString();
  const auto first = std::find_if(messages.begin(), messages.end(), [&](const auto* m) { return m->messageId == id; });
  if (first == messages.end()) return -1;
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  return social::quotedMessageScrollShare(static_cast<int>(messages.size()), static_cast<int>(first - messages.begin()))
      .value_or(-1);
}

void FriendsScreenState::toggleReaction(const QString& messageId, const QString& /*emoji*/, bool mine) {
  // Only a reaction that holds the player's own can be taken back from its chip.
  if (!mine || disposed_) return;
  auto alive = alive_;
  // No emoji stands for taking the reaction back. The reply may come after the object is gone,
  // hence the test of the copied flag before the refusal is shown.
  services_.setFriendMessageReaction(std::nullopt, messageId.toStdString()).then([this, alive](const Future<void>& done) {
    if (*alive && done.hasError()) showRefusal(done.error());
  });
}

bool FriendsScreenState::isOpenableLink(const QString& link) const { return isOpenableMessageLink(link); }

// Gives the link back only when opening it failed, so the caller can show it; an empty result
// means opened, declined or not openable.
QString FriendsScreenState::finishOpenLink(const QString& link, bool confirmed) {
  if (disposed_) return {};
  focusMessageField();
  // Tested again here, whatever the view asked before, so that a link reaches the system only
  // after passing the check.
  if (!confirmed || !isOpenableMessageLink(link)) return {};
  // Strict parsing makes a malformed address invalid, where the tolerant mode would try to repair
  // it.
  return services_.openExternalLink(QUrl(link, QUrl::StrictMode)) ? QString() : link;
}

// --- Composer ---------------------------------------------------------------------------------

void FriendsScreenState::composerStateChanged() {
  if (!disposed_) Q_EMIT composerChanged();
}

void FriendsScreenState::focusMessageField() {
  if (!disposed_ && shownConversationFriendId_) Q_EMIT messageFocusRequested();
}

void FriendsScreenState::setComposerText(const QString& text) {
  const auto limited = text.left(friendMessageMaximumLength);
  // Returns without a signal, so a field that writes back the text it was just given starts no
  // endless exchange.
  if (limited == composerText_) return;
  // Spaces and line breaks alone do not count as typing and leave the choices open.
  composerText_ = limited;
  // Typing closes the invitation choices.
  if (!composerText_.trimmed().isEmpty()) inviteChoicesOpen_ = false;
  composerStateChanged();
}

double FriendsScreenState::composerFieldHeightValue() const { return composerFieldHeight(composerText_); }

ComposerPrimaryAction FriendsScreenState::primaryAction() const {
  // A pending battle with another friend does not change the button of this conversation.
  const bool pending = social_->pendingBattle && shownConversationFriendId_ &&
                       social_->pendingBattle->friendAccountId == *shownConversationFriendId_;
  return composerPrimaryAction(composerText_, pending, inviteChoicesOpen_);
}

QString FriendsScreenState::primaryActionName() const { return composerPrimaryActionName(primaryAction()); }

double FriendsScreenState::primaryActionWidth() const {
  return primaryAction() == ComposerPrimaryAction::choices ? friendsComposerChoicesWidth : friendsComposerActionWidth;
}

QString FriendsScreenState::replyTargetId() const {
  return replyTarget_ ? conversationText(replyTarget_->messageId) : QString();
}

QString FriendsScreenState::replyAuthor() const {
  return replyTarget_ ? conversationText(replyTarget_->fromUsername) : QString();
}

QString FriendsScreenState::replyQuote() const {
  if (!replyTarget_) return {};
  // A shared deck is quoted by this label in place of the message's body.
  return replyTarget_->deckShare ? QStringLiteral("Deck shared") : conversationText(replyTarget_->body);
}

QString FriendsScreenState::editTargetId() const {
  return editTarget_ ? conversationText(editTarget_->messageId) : QString();
}

QString FriendsScreenState::editBody() const { return editTarget_ ? conversationText(editTarget_->body) : QString(); }

// Counted in UTF-16 units, as QString does, so an emoji outside the basic plane uses two.
int FriendsScreenState::messageMaximumLength() const { return friendMessageMaximumLength; }

QVariantMap FriendsScreenState::composerWithLineBreak(const QString& text, int selectionStart, int selectionEnd) const {
  const auto edit = insertComposerLineBreak(text, selectionStart, selectionEnd);
  return {{QStringLiteral("text"), edit.text}, {QStringLiteral("caret"), edit.caret}};
}

// Keeps a copy of the message, so the reply stands even if the message later leaves the index.
// Text already typed is kept.
void FriendsScreenState::startReply(const QString& messageId) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr) return;
  replyTarget_ = *message;
  editTarget_.reset();
  composerStateChanged();
  focusMessageField();
}

// Works only for the player's own message and replaces whatever was typed with its body.
void FriendsScreenState::startEdit(const QString& messageId) {
  const auto* message = shownMessage(messageId.toStdString());
  if (message == nullptr || !indexedSelfAccountId_ || message->fromAccountId != *indexedSelfAccountId_) return;
  editTarget_ = *message;
  replyTarget_.reset();
  composerText_ = conversationText(message->body).left(friendMessageMaximumLength);
  composerStateChanged();
  // Comes after the state signal, so that the field already holds the body when the caret is sent
  // to its end.
  Q_EMIT composerCaretRequested(static_cast<int>(composerText_.size()));
  focusMessageField();
}

void FriendsScreenState::cancelReply() {
  replyTarget_.reset();
  composerStateChanged();
  focusMessageField();
}

void FriendsScreenState::cancelEdit() {
  // The text came from the edited message, so it goes with the edit; cancelReply keeps the text,
  // as the player typed it.
  composerText_.clear();
  editTarget_.reset();
  composerStateChanged();
  focusMessageField();
}

void FriendsScreenState::openInviteChoices() {
  hideFloatingPanels();
  inviteChoicesOpen_ = true;
  composerStateChanged();
}

void FriendsScreenState::closeInviteChoices() {
  if (!inviteChoicesOpen_) return;
  inviteChoicesOpen_ = false;
  composerStateChanged();
}

void FriendsScreenState::cancelPendingBattle() {
  inviteChoicesOpen_ = false;
  composerStateChanged();
  std::function<Future<void>()> action = [this] { return services_.cancelPendingBattle(); };
  detachConversation(run(std::move(action)));
}

void FriendsScreenState::toggleMorePanel() {
  // Only opening closes the other panel; toggleEmojiPanel does the same in return, so opening one
  // never leaves both open.
  if (!morePanelOpen_) hideEmojiPanel();
  morePanelOpen_ = !morePanelOpen_;
  Q_EMIT morePanelChanged(morePanelOpen_);
  focusMessageField();
}

void FriendsScreenState::hideMorePanel() {
  if (!morePanelOpen_) return;
  morePanelOpen_ = false;
  Q_EMIT morePanelChanged(false);
}

void FriendsScreenState::hideFloatingPanels() {
  hideEmojiPanel();
  hideMorePanel();
}

void FriendsScreenState::shareDeckFromMorePanel() {
  hideMorePanel();
  if (const auto shown = effectiveSelectedFriend()) detachConversation(shareDeckWithFriend(shown->accountId));
}

void FriendsScreenState::sendMessage() { detachConversation(sendComposerMessage()); }

// Sends the composer's text as an edit or as a new message, emptying the composer before the
// request so the player can type on. An empty text or a missing friend only returns the focus.
Future<void> FriendsScreenState::sendComposerMessage() {
  const auto body = composerText_.trimmed();
  const auto shown = effectiveSelectedFriend();
  if (body.isEmpty() || !shown || disposed_) {
    focusMessageField();
    co_return;
  }
  auto alive = alive_;
  const auto bodyText = body.toStdString();
  if (editTarget_) {
    // Copied out before the reset below, since both the request and the way back after a failure
    // need it.
    const auto target = *editTarget_;
    composerText_.clear();
    editTarget_.reset();
    composerStateChanged();
    focusMessageField();
    try {
      // The request is made before it is awaited: temporaries inside an
      // awaited expression are not safe with this compiler.
      auto editing = services_.editFriendMessage(bodyText, target.messageId);
      co_await editing;
    } catch (...) {
      // The object may have gone while the request ran, so nothing of it is read before this test.
      if (!*alive || disposed_) co_return;
      showRefusal(std::current_exception());
      // Only an empty field gets the text back: nothing typed since is lost.
      if (composerText_.isEmpty()) {
        // The trimmed text is put back, not the text exactly as typed.
        composerText_ = body;
        editTarget_ = target;
        composerStateChanged();
        Q_EMIT composerCaretRequested(static_cast<int>(body.size()));
      }
    }
    co_return;
  }
  const auto reply = replyTarget_;
  const auto friendId = shown->accountId;
  const auto sentAt = utcTimeOf(nowUtc(scheduler()));
  composerText_.clear();
  replyTarget_.reset();
  // Counts as activity at once, so the friend's place in the list does not wait for the server.
  // The revision and the sorted list must follow each change of this map.
  localConversationActivity_[friendId] = sentAt;
  ++localActivityRevision_;
  invalidateSortedFriends();
  composerStateChanged();
  changed();
  focusMessageField();
  const std::optional<std::string> replyId = reply ? std::optional<std::string>(reply->messageId) : std::nullopt;
  try {
    auto sending = services_.sendFriendMessage(friendId, bodyText, replyId);
    co_await sending;
  } catch (...) {
    if (!*alive || disposed_) co_return;
    showRefusal(std::current_exception());
    // The friend goes back to where the server's order puts it.
    if (const auto local = localConversationActivity_.find(friendId);
        local != localConversationActivity_.end() && local->second == sentAt) {
      // Reached only if the entry is still this message's. Of two sends at 10:00 and 10:01, a
      // failure of the first finds 10:01 and leaves it for the second.
      localConversationActivity_.erase(local);
      ++localActivityRevision_;
      invalidateSortedFriends();
    }
    // A text typed meanwhile wins; the unsent text and its reply target come back only into an
    // empty field.
    if (composerText_.isEmpty()) {
      composerText_ = body;
      replyTarget_ = reply;
      composerStateChanged();
      Q_EMIT composerCaretRequested(static_cast<int>(body.size()));
    }
    changed();
  }
}

}  // namespace zelk::online::social
