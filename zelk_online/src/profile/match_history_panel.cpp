/*
 * Turns the client's list of finished replays into card values for QML and carries out the share
 * action of a card. Reading the list, picking a friend, sending and logging go through replaceable
 * functions, whose defaults look up the connected client. Setters and the client's change signal
 * store new inputs and emit signals, while the card list is built anew at each read. Sharing is a
 * coroutine that may still be waiting when the model is destroyed, so it tests a shared alive flag
 * after each wait.
 */
#include "profile/match_history_panel.h"

#include "decks/decks_screen_state.h"
#include "online/online_game_client.h"
#include "social/friend_share_picker.h"
#include "social/friends_replay_share.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>

namespace zelk::online::profile {

MatchHistoryActionsLayout matchHistoryActionsLayout(double rowWidth) {
  const auto bar = social::matchCardBarLayout(rowWidth, true);
  return {bar.dateWidth, bar.buttonWidth};
}

MatchHistoryPanelModel::MatchHistoryPanelModel(QObject* parent) : MatchHistoryPanelModel({}, parent) {}

MatchHistoryPanelModel::MatchHistoryPanelModel(MatchHistoryPanelServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Looks the client up at each call instead of capturing it, so the defaults below follow later
  // setClient calls. It yields null when no client is set, when the client has been destroyed or
  // when the object is of another type.
  const auto client = [this] { return qobject_cast<OnlineGameClient*>(client_.data()); };
  if (!services_.replays) {
    services_.replays = [client] { return client() ? client()->replays() : std::vector<protocol::OnlineReplaySummary>{}; };
  }
  if (!services_.pickFriend) {
    services_.pickFriend = [client] {
      std::vector<decks::FriendShareChoice> friends;
      if (client() != nullptr) {
        for (const auto& friendView : client()->social().friends) friends.push_back({friendView.accountId, friendView.username});
      }
      return social::showFriendSharePicker(nullptr, std::move(friends), QStringLiteral("replay-friend"),
                                           QStringLiteral("Share replay"));
    };
  }
  if (!services_.sendReplay) {
    services_.sendReplay = [client](std::string friendId, protocol::OnlineReplaySummary summary) {
      // The missing client is reported as a failed future, so it reaches the same catch block as a
      // failed send.
      if (client() == nullptr) return Future<void>::failed(std::make_exception_ptr(std::runtime_error("Not signed in.")));
      return client()->sendFriendMessage(std::move(friendId), {}, std::nullopt, std::move(summary));
    };
  }
  // A failed share is only written to the debug log: the player is shown nothing.
  if (!services_.log) services_.log = [](const QString& text) { qDebug().noquote() << text; };
  // No client is set yet, so the default source gives an empty list and no signal; a source passed
  // in by the caller fills the cards here.
  refresh();
}

MatchHistoryPanelModel::~MatchHistoryPanelModel() { *alive_ = false; }

void MatchHistoryPanelModel::setClient(QObject* client) {
  if (client_ == client) return;
  // Without this the previous client would go on triggering refreshes after the switch.
  QObject::disconnect(clientListener_);
  client_ = client;
  if (auto* online = qobject_cast<OnlineGameClient*>(client)) {
    clientListener_ = connect(online, &OnlineGameClient::changed, this, &MatchHistoryPanelModel::refresh);
  }
  Q_EMIT inputsChanged();
  refresh();
}

void MatchHistoryPanelModel::setDisplayName(const QString& name) {
  if (name == displayName_) return;
  displayName_ = name;
  Q_EMIT inputsChanged();
  Q_EMIT cardsChanged();
}

void MatchHistoryPanelModel::setOpeningReplayId(const QString& replayId) {
  if (replayId == openingReplayId_) return;
  openingReplayId_ = replayId;
  Q_EMIT inputsChanged();
  Q_EMIT cardsChanged();
}

void MatchHistoryPanelModel::setRowWidth(double width) {
  if (width == rowWidth_) return;
  rowWidth_ = width;
  Q_EMIT inputsChanged();
  Q_EMIT cardsChanged();
}

void MatchHistoryPanelModel::refresh() {
  auto next = services_.replays();
  // The client's signal is not specific to replays; comparing the lists keeps other changes from
  // making QML rebuild the cards.
  if (next == replays_) return;
  replays_ = std::move(next);
  Q_EMIT cardsChanged();
}

QVariantList MatchHistoryPanelModel::cards() const {
  const auto layout = matchHistoryActionsLayout(rowWidth_);
  QVariantList cards;
  for (const auto& summary : replays_) {
    auto values = social::matchCardValues(summary, displayName_);
    values.insert(QStringLiteral("opening"), QString::fromStdString(summary.replayId) == openingReplayId_);
    values.insert(QStringLiteral("dateWidth"), layout.dateWidth);
    values.insert(QStringLiteral("buttonWidth"), layout.buttonWidth);
    cards.push_back(values);
  }
  return cards;
}

// Carries the match card values only, without the opening flag and the widths that cards() adds.
// An unknown id gives an empty map.
QVariantMap MatchHistoryPanelModel::summaryOf(const QString& replayId) const {
  for (const auto& summary : replays_) {
    if (QString::fromStdString(summary.replayId) == replayId) return social::matchCardValues(summary, displayName_);
  }
  return {};
}

void MatchHistoryPanelModel::share(const QString& replayId) {
  for (const auto& summary : replays_) {
    if (QString::fromStdString(summary.replayId) == replayId) {
      // The summary is passed by value, so a refresh that replaces replays_ during the share does
      // not affect it.
      auto running = shareReplaySummary(summary);
      (void)running;
      return;
    }
  }
}

Future<void> MatchHistoryPanelModel::shareReplaySummary(protocol::OnlineReplaySummary summary) {
  // This copy belongs to the coroutine and keeps the flag readable after the model is gone, when
  // alive_ itself no longer exists.
  auto alive = alive_;
  try {
    const auto chosen = co_await services_.pickFriend();
    // The flag has to be tested before services_ is used again, as that is a member too. Closing
    // the picker without a choice ends the share with no message.
    if (!*alive || !chosen) co_return;
    co_await services_.sendReplay(*chosen, std::move(summary));
    if (!*alive) co_return;
    snackText_ = QStringLiteral("Replay shared.");
    Q_EMIT snackChanged();
    Scheduler& clock = services_.scheduler != nullptr ? *services_.scheduler : QtEventLoopScheduler::instance();
    snackTimer_ = clock.singleShot(std::chrono::seconds(4), [this] {
      snackText_.clear();
      Q_EMIT snackChanged();
    });
  } catch (...) {
    // A failure that arrives after the model's destruction is dropped, because the log function
    // went with it.
    if (*alive) services_.log(QStringLiteral("Unable to share replay: ") + decks::detail::failureText(std::current_exception()));
  }
}

}  // namespace zelk::online::profile
