/*
 * Decides which pending-battle and invite banners to show and carries out their buttons. Each
 * change of the client gathers a fresh set of inputs, a function without side effects turns them
 * into a state, and the view is told to read it again. Cancelling and answering act on that last
 * state, then wait for the client's future and keep a failure as text. Those waits can outlast the
 * model, so the continuations hold only a weak pointer to its life mark.
 */
#include "overlays/pending_battle_overlay.h"

#include "localization/application_localization_controller.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"
#include "wire_text.h"

#include <algorithm>
#include <exception>

namespace zelk::online::overlays {
namespace {

using protocol::OnlineMatchMode;

QString privateFormatLabel(protocol::OnlinePrivateRoomFormat format) {
  switch (format) {
    case protocol::OnlinePrivateRoomFormat::standard:
      return appTr(QStringLiteral("Standard"));
    case protocol::OnlinePrivateRoomFormat::extra:
      return appTr(QStringLiteral("Extra"));
    case protocol::OnlinePrivateRoomFormat::unlimited:
      return appTr(QStringLiteral("Unlimited"));
  }
  // Reached only by a value outside the enumeration, which gets an empty label.
  return {};
}

QString modeLabel(OnlineMatchMode mode) {
  return mode == OnlineMatchMode::training ? appTr(QStringLiteral("Training")) : appTr(QStringLiteral("Friend"));
}

// A user name is the player's own text: never looked up.
QString separated(const QString& first, const std::string& name) {
  return first + appTr(QStringLiteral(" · ")) + QString::fromStdString(name);
}

// The order of the tests is the rule: a waiting private room is shown although it may be the
// client's room, any other room hides everything pending, and a battle counts only while its
// expiry lies after now. An expiry equal to now is already over, but a ranked search still keeps
// the banner.
bool pendingShown(const PendingBattleInputs& inputs) {
  if (inputs.waitingPrivateRoom) return true;
  if (inputs.inRoom) return false;
  if (!inputs.pendingBattle) return inputs.rankedQueue.searching;
  if (inputs.pendingBattle->expiresAtUtc > inputs.now) return true;
  return inputs.rankedQueue.searching;
}

}  // namespace

int PendingBattleOverlayState::inviteTop(double windowWidth) const {
  // Only a narrow window with a pending banner moves the invite down; otherwise it keeps the
  // ordinary margin.
  const bool stacked = pending != PendingBannerKind::none && windowWidth < pendingOverlayNarrowWindow;
  return topOffset + (stacked ? pendingOverlayStackedInviteOffset : pendingOverlayMargin);
}

double incomingInviteWidth(double windowWidth) {
  // Leaves 20 in all beside the banner up to its greatest width: a window of 300 gives 280 if the
  // maximum allows it, and one of 10 gives 0, not -10.
  return std::max(0.0, std::min(windowWidth - 20.0, static_cast<double>(incomingInviteMaxWidth)));
}

PendingBattleOverlayState decidePendingBattleOverlay(const PendingBattleInputs& inputs) {
  PendingBattleOverlayState state;
  // Set before the eligibility test, so that the offset and the accept flag are right even when no
  // banner is shown.
  state.topOffset = inputs.maintenanceWarns ? pendingOverlayMaintenanceOffset : 0;
  state.acceptAllowed = !inputs.newBattlesBlocked;
  const bool eligible = inputs.hasAccount && !inputs.requiresUsername && !inputs.connectionSuperseded;
  if (!eligible) return state;
  if (pendingShown(inputs)) {
    if (inputs.waitingPrivateRoom) {
      // A room without private settings is labelled as standard.
      const auto format = inputs.waitingPrivateRoom->privateSettings
                              ? inputs.waitingPrivateRoom->privateSettings->format
                              : protocol::OnlinePrivateRoomFormat::standard;
      state.pending = PendingBannerKind::privateRoom;
      state.pendingLabel = appTr(QStringLiteral("Private · ")) + privateFormatLabel(format);
      state.pendingBannerId = QStringLiteral("global-pending-private-battle");
      state.pendingCancelId = QStringLiteral("global-pending-private-cancel");
    } else if (inputs.rankedQueue.searching) {
      // A search without a known format reads as standard. Searching is tested before the friend
      // battle, so it takes the banner when both exist.
      const bool standard = inputs.rankedQueue.format.value_or(protocol::OnlineRankedFormat::standard) ==
                            protocol::OnlineRankedFormat::standard;
      state.pending = PendingBannerKind::ranked;
      state.pendingLabel = appTr(QStringLiteral("Ranked · ")) +
                           (standard ? appTr(QStringLiteral("Standard")) : appTr(QStringLiteral("Extra")));
      state.pendingBannerId = QStringLiteral("global-pending-ranked-battle");
      state.pendingCancelId = QStringLiteral("global-pending-ranked-cancel");
    } else if (inputs.pendingBattle) {
      // No expiry test is needed here: without a waiting room or a search, pendingShown was true
      // only because this battle has not expired.
      state.pending = PendingBannerKind::friendBattle;
      state.pendingLabel = separated(modeLabel(inputs.pendingBattle->matchMode), inputs.pendingBattle->friendUsername);
      state.pendingBannerId = QStringLiteral("global-pending-battle");
      state.pendingCancelId = QStringLiteral("global-pending-battle-cancel");
    }
  }
  if (!inputs.incomingInvites.empty()) {
    const auto& invite = inputs.incomingInvites.front();
    state.invite = invite;
    // Only the first invite is shown in full. With three waiting this is 2 and the label ends in "
    // +2".
    state.furtherInvites = static_cast<int>(inputs.incomingInvites.size()) - 1;
    state.inviteLabel = separated(modeLabel(invite.matchMode), invite.fromUsername);
    if (state.furtherInvites > 0) state.inviteLabel += QStringLiteral(" +") + QString::number(state.furtherInvites);
  }
  return state;
}

// Only decks with a leader that is not blank qualify. The stored choice wins if it is among them;
// a deleted deck or one without a leader falls back to the first that qualifies, and with none the
// result is empty.
std::optional<protocol::OnlineSavedDeck> inviteDeck(const std::vector<protocol::OnlineSavedDeck>& decks,
                                                    const std::optional<QString>& storedDeckId) {
  std::vector<const protocol::OnlineSavedDeck*> withLeader;
  for (const auto& deck : decks) {
    if (!protocol::trimWhiteSpace(deck.leaderId).empty()) withLeader.push_back(&deck);
  }
  if (withLeader.empty()) return std::nullopt;
  if (storedDeckId) {
    const auto stored = storedDeckId->toStdString();
    for (const auto* deck : withLeader) {
      if (deck->id == stored) return *deck;
    }
  }
  return *withLeader.front();
}

PendingBattleOverlayModel::PendingBattleOverlayModel(QObject* parent)
    : PendingBattleOverlayModel(QtEventLoopScheduler::instance(), parent) {}

PendingBattleOverlayModel::PendingBattleOverlayModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(&scheduler) {}

PendingBattleOverlayModel::~PendingBattleOverlayModel() {
  *alive_ = false;
  QObject::disconnect(listener_);
}

QObject* PendingBattleOverlayModel::client() const { return client_; }
QObject* PendingBattleOverlayModel::preferences() const { return preferences_; }

void PendingBattleOverlayModel::setClient(QObject* client) {
  // An object of another type becomes null here, which has the same effect as taking the client
  // away.
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online == client_) return;
  // The old client must be let go first, or its changes would go on rebuilding this model.
  QObject::disconnect(listener_);
  client_ = online;
  if (online != nullptr) listener_ = connect(online, &OnlineGameClient::changed, this, [this] { rebuild(); });
  Q_EMIT clientChanged();
  // Shows the new client's state at once instead of waiting for its next change.
  rebuild();
}

void PendingBattleOverlayModel::setPreferences(QObject* preferences) {
  preferences_ = qobject_cast<settings::UiPreferencesController*>(preferences);
  // No rebuild is needed: the preferences are read only when an invite is accepted.
  Q_EMIT clientChanged();
}

QString PendingBattleOverlayModel::inviteBannerId() const {
  return state_.invite ? QStringLiteral("incoming-battle-invite-") + QString::fromStdString(state_.invite->inviteId)
                       : QString();
}

void PendingBattleOverlayModel::rebuild() {
  // Starts from defaults each time, so nothing of a former client is left over when there is none
  // now.
  PendingBattleInputs inputs;
  inputs.now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler_->now());
  if (client_ != nullptr) {
    const auto& account = client_->account();
    inputs.hasAccount = account.has_value();
    inputs.requiresUsername = account && account->requiresUsername;
    inputs.connectionSuperseded = client_->connectionSuperseded();
    inputs.maintenanceWarns = client_->maintenanceState().shouldWarn();
    inputs.newBattlesBlocked = client_->newBattlesBlocked();
    inputs.inRoom = client_->room().has_value();
    inputs.waitingPrivateRoom = client_->waitingPrivateRoom();
    inputs.pendingBattle = client_->social().pendingBattle;
    inputs.rankedQueue = client_->rankedQueue();
    inputs.incomingInvites = client_->presentableIncomingGameInvites();
  }
  state_ = decidePendingBattleOverlay(inputs);
  Q_EMIT rebuilt();
}

void PendingBattleOverlayModel::cancelPending() {
  if (client_ == nullptr) return;
  pendingRefusal_.reset();
  const auto refused = [this](const std::exception_ptr& error) {
    pendingRefusal_ = failureText(error);
    Q_EMIT rebuilt();
  };
  try {
    Future<void> cancelling = Future<void>::ready();
    // Acts on the banner last shown, not on a new look at the client.
    switch (state_.pending) {
      case PendingBannerKind::none:
        return;
      case PendingBannerKind::privateRoom:
        // Leaving the room gives no future to follow, so this case ends here.
        client_->leaveRoom();
        return;
      case PendingBannerKind::ranked:
        cancelling = client_->leaveRankedQueue();
        break;
      case PendingBannerKind::friendBattle:
        cancelling = client_->cancelPendingBattle();
        break;
    }
    // The model may be destroyed before the future settles. refused uses it, so it runs only if
    // the life mark can still be locked.
    cancelling.then([refused, alive = std::weak_ptr<bool>(alive_)](const Future<void>& done) {
      if (done.hasError() && alive.lock()) refused(done.error());
    });
  } catch (...) {
    // An error thrown before there is a future is shown in the same way as a later one.
    refused(std::current_exception());
  }
}

Future<void> PendingBattleOverlayModel::answer(bool accept, std::string inviteId) {
  // Everything of this model is read before the first wait: the banner may be gone after it.
  QPointer<OnlineGameClient> client = client_;
  if (client == nullptr) co_return;
  if (!accept) {
    // Declining needs neither a deck nor preferences, so it goes out at once.
    co_await client->respondGameInvite(false, std::move(inviteId));
    co_return;
  }
  std::optional<QString> stored;
  std::optional<std::string> playmat;
  if (preferences_ != nullptr) {
    if (client->account()) {
      stored = preferences_->battleDeckIdForAccount(QString::fromStdString(client->account()->accountId));
    }
    playmat = preferences_->playmatId().toStdString();
  }
  auto decks = client->decks();
  // The server is asked for the decks only when the client holds none.
  if (decks.empty()) decks = co_await client->listDecks();
  const auto deck = inviteDeck(decks, stored);
  // The error travels through the returned future to respond, which shows it as the refusal.
  if (!deck) throw StateError(noLeaderDeckText.toStdString());
  // Tested again because the client may have been destroyed while the decks were loading; the
  // QPointer is null then.
  if (client == nullptr) co_return;
  co_await client->respondGameInvite(true, std::move(inviteId), deck->id, playmat);
}

void PendingBattleOverlayModel::respond(bool accept) {
  // One answer at a time: busy_ stays set until the current one has settled, so a double click
  // sends nothing twice.
  if (busy_ || !state_.invite) return;
  // Declining stays possible while new battles are blocked.
  if (accept && !state_.acceptAllowed) return;
  busy_ = true;
  inviteRefusal_.reset();
  Q_EMIT rebuilt();
  Future<void> answering = Future<void>::ready();
  try {
    answering = answer(accept, state_.invite->inviteId);
  } catch (...) {
    // Made into a failed future, so that the continuation below is the one place that clears
    // busy_.
    answering = Future<void>::failed(std::current_exception());
  }
  answering.then([this, alive = std::weak_ptr<bool>(alive_)](const Future<void>& done) {
    if (!alive.lock()) return;
    if (done.hasError()) inviteRefusal_ = failureText(done.error());
    busy_ = false;
    Q_EMIT rebuilt();
  });
}

}  // namespace zelk::online::overlays
