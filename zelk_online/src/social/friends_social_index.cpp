#include "social/friends_social_index.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zelk::online::social {

namespace {

const std::vector<protocol::OnlineFriendMessageView> noMessages;
const std::vector<std::string> noKeys;
const std::map<std::string, int> noIndices;

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString hourAndMinute(const QDateTime& time) {
  return twoDigits(time.time().hour()) + QLatin1Char(':') + twoDigits(time.time().minute());
}

}  // namespace

QDateTime toLocalDateTime(protocol::UtcDateTime time) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toLocalTime();
}

FriendsSocialIndex FriendsSocialIndex::build(const protocol::OnlineSocialView& social,
                                             const std::optional<std::string>& /*selfAccountId*/) {
  auto entries = std::make_shared<std::map<std::string, Entry>>();
  for (const auto& friendView : social.friends) (*entries)[friendView.accountId];
  for (const auto& message : social.messages) {
    if (message.deletedAtUtc) continue;
    if (auto sender = entries->find(message.fromAccountId); sender != entries->end())
      sender->second.messages.push_back(message);
    if (message.toAccountId == message.fromAccountId) continue;
    if (auto recipient = entries->find(message.toAccountId); recipient != entries->end())
      recipient->second.messages.push_back(message);
  }
  for (auto& [id, entry] : *entries) {
    std::stable_sort(entry.messages.begin(), entry.messages.end(),
                     [](const auto& a, const auto& b) { return a.createdAtUtc < b.createdAtUtc; });
    // The conversation's own entrance keys are the message ids until its
    // entrance motion names them otherwise.
    const int count = static_cast<int>(entry.messages.size());
    for (int i = 0; i < count; ++i) {
      entry.entranceKeys.push_back(entry.messages[i].messageId);
      entry.sliverIndices[entry.messages[i].messageId] = count - 1 - i;
    }
  }
  FriendsSocialIndex index;
  index.entries_ = std::move(entries);
  return index;
}

const std::vector<protocol::OnlineFriendMessageView>& FriendsSocialIndex::messagesFor(const std::string& id) const {
  if (!entries_) return noMessages;
  const auto found = entries_->find(id);
  return found == entries_->end() ? noMessages : found->second.messages;
}

const std::vector<std::string>& FriendsSocialIndex::entranceKeysFor(const std::string& id) const {
  if (!entries_) return noKeys;
  const auto found = entries_->find(id);
  return found == entries_->end() ? noKeys : found->second.entranceKeys;
}

const std::map<std::string, int>& FriendsSocialIndex::sliverIndicesFor(const std::string& id) const {
  if (!entries_) return noIndices;
  const auto found = entries_->find(id);
  return found == entries_->end() ? noIndices : found->second.sliverIndices;
}

const protocol::OnlineFriendMessageView* FriendsSocialIndex::lastMessageFor(const std::string& id) const {
  const auto& messages = messagesFor(id);
  return messages.empty() ? nullptr : &messages.back();
}

QString friendDisplayName(const protocol::OnlineFriendView& friendView, const std::optional<QString>& nickname) {
  const auto username = QString::fromStdString(friendView.username);
  if (!nickname) return username;
  return *nickname + QStringLiteral(" (") + username + QLatin1Char(')');
}

std::vector<protocol::OnlineFriendView> sortFriends(const std::vector<protocol::OnlineFriendView>& friends,
                                                    FriendSortMode mode,
                                                    const std::map<std::string, protocol::UtcDateTime>& localActivity,
                                                    const FriendNicknameLookup& nickname) {
  struct Keyed {
    const protocol::OnlineFriendView* view;
    std::optional<protocol::UtcDateTime> activity;
    QString name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(friends.size());
  for (const auto& friendView : friends) {
    if (mode == FriendSortMode::unread && friendView.unreadCount < 1) continue;
    auto activity = friendView.lastMessageAtUtc;
    if (const auto local = localActivity.find(friendView.accountId); local != localActivity.end())
      activity = activity ? std::max(*activity, local->second) : local->second;
    const auto name = friendDisplayName(friendView, nickname ? nickname(friendView.accountId) : std::nullopt);
    keyed.push_back({&friendView, activity, name.toLower()});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.activity.has_value() != b.activity.has_value()) return a.activity.has_value();
    if (a.activity && *a.activity != *b.activity) return *a.activity > *b.activity;
    return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
  });
  std::vector<protocol::OnlineFriendView> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) sorted.push_back(*entry.view);
  return sorted;
}

std::vector<protocol::OnlineFriendView> filterFriends(const std::vector<protocol::OnlineFriendView>& sorted,
                                                      const QString& query, const FriendNicknameLookup& nickname) {
  if (query.isEmpty()) return sorted;
  std::vector<protocol::OnlineFriendView> kept;
  for (const auto& friendView : sorted) {
    if (QString::fromStdString(friendView.username).toLower().contains(query)) {
      kept.push_back(friendView);
      continue;
    }
    const auto nick = nickname ? nickname(friendView.accountId) : std::nullopt;
    if (nick && nick->toLower().contains(query)) kept.push_back(friendView);
  }
  return kept;
}

QString friendPresenceLabel(const protocol::OnlineFriendView& friendView, const QDateTime& now) {
  if (friendView.inBattle()) return QStringLiteral("In battle - click the avatar to spectate");
  if (friendView.online) return QStringLiteral("Online");
  if (!friendView.lastSeenAtUtc) return QStringLiteral("Last seen unavailable");
  const auto seen = toLocalDateTime(*friendView.lastSeenAtUtc);
  const auto days = seen.date().daysTo(now.toLocalTime().date());
  const auto time = hourAndMinute(seen);
  if (days == 0) return QStringLiteral("Last seen today at ") + time;
  if (days == 1) return QStringLiteral("Last seen yesterday at ") + time;
  const auto date = twoDigits(seen.date().day()) + QLatin1Char('/') + twoDigits(seen.date().month()) +
                    QLatin1Char('/') + QStringLiteral("%1").arg(seen.date().year(), 4, 10, QLatin1Char('0'));
  return QStringLiteral("Last seen ") + date + QStringLiteral(" at ") + time;
}

QString friendMessagePreview(const protocol::OnlineFriendMessageView* lastMessage,
                             const protocol::OnlineFriendView& friendView, const protocol::OnlineSocialView& social,
                             const std::optional<std::string>& selfAccountId, const QDateTime& now) {
  if (lastMessage == nullptr) return friendPresenceLabel(friendView, now);
  const auto& message = *lastMessage;
  if (message.deletedAtUtc) return {};
  const QString prefix =
      selfAccountId && message.fromAccountId == *selfAccountId ? QStringLiteral("You: ") : QString();
  if (message.deckShare) return prefix + QStringLiteral("Deck shared");
  if (message.replayShare)
    return message.messageType == "friendMatchReplay" ? QStringLiteral("Replay") : QStringLiteral("Replay shared");
  if (message.messageType == "gameInvite") {
    const auto invite = std::find_if(social.gameInvites.begin(), social.gameInvites.end(), [&](const auto& entry) {
      return message.gameInviteId && entry.inviteId == *message.gameInviteId;
    });
    const bool training = invite != social.gameInvites.end() && invite->matchMode == protocol::OnlineMatchMode::training;
    return prefix + (training ? QStringLiteral("Training invite") : QStringLiteral("Game invite"));
  }
  if (message.gameResult) {
    const auto& winner = message.gameResult->winnerAccountId;
    if (!winner) return QStringLiteral("Draw");
    return selfAccountId && *winner == *selfAccountId ? QStringLiteral("You won") : QStringLiteral("You lost");
  }
  return prefix + QString::fromStdString(message.body);
}

QString friendMessageTimeLabel(const protocol::OnlineFriendMessageView* message, const QDateTime& now) {
  if (message == nullptr) return {};
  const auto sent = toLocalDateTime(message->createdAtUtc);
  if (sent.date() == now.toLocalTime().date()) return hourAndMinute(sent);
  return twoDigits(sent.date().day()) + QLatin1Char('/') + twoDigits(sent.date().month());
}

QString friendRatingLine(const protocol::OnlineFriendView& friendView) {
  if (!friendView.bestRankedRating) return {};
  const auto& rating = *friendView.bestRankedRating;
  const auto format = rating.format == protocol::OnlineRankedFormat::extra ? QStringLiteral("EXTRA")
                                                                            : QStringLiteral("STANDARD");
  return QString::fromStdString(rating.leaderId) + QStringLiteral(" · ") + QString::number(rating.bounty) +
         QStringLiteral(" Pennicks · ") + format;
}

QString friendInitial(const QString& username) {
  if (username.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, username);
  const auto end = graphemes.toNextBoundary();
  return username.left(end > 0 ? end : 1).toUpper();
}

FriendsPageLayout friendsPageLayout(double width, double height, bool hasSelectedFriend) {
  if (width >= friendsTwoPaneMinimumWidth) return {.twoPanes = true, .showsConversation = true,
                                                   .listWidth = width / 4, .listHeight = height};
  if (!hasSelectedFriend) return {.twoPanes = false, .showsConversation = false, .listWidth = width,
                                  .listHeight = height};
  return {.twoPanes = false, .showsConversation = true, .listWidth = width,
          .listHeight = std::min(friendsNarrowListHeightFactor * height, friendsNarrowListMaximumHeight)};
}

int friendsLoadsPerFrame(const QString& loadingModeName) {
  if (loadingModeName == QStringLiteral("transitionPaused")) return 0;
  if (loadingModeName == QStringLiteral("backgroundWarm")) return 1;
  return 2;
}

std::vector<protocol::OnlineFriendView> friendSharePickerFriends(const std::vector<protocol::OnlineFriendView>& friends,
                                                                 const QString& search) {
  const auto query = search.trimmed().toLower();
  std::vector<std::pair<QString, const protocol::OnlineFriendView*>> listed;
  for (const auto& friendView : friends) {
    auto name = QString::fromStdString(friendView.username).toLower();
    if (query.isEmpty() || name.contains(query)) listed.emplace_back(std::move(name), &friendView);
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
  std::vector<protocol::OnlineFriendView> result;
  for (const auto& entry : listed) result.push_back(*entry.second);
  return result;
}

}  // namespace zelk::online::social
