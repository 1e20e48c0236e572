#pragma once

#include "deck_records.h"
#include "localization/failure_texts.h"
#include "online/online_future.h"
#include "room_records.h"
#include "ranked_records.h"
#include "social_records.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace zelk::online {
class OnlineGameClient;
}  // namespace zelk::online
namespace zelk::online::settings {
class UiPreferencesController;
}  // namespace zelk::online::settings

namespace zelk::online::overlays {

inline constexpr int pendingOverlayMaintenanceOffset = 72;
inline constexpr int pendingOverlayMargin = 10;
inline constexpr int pendingOverlayStackedInviteOffset = 76;
inline constexpr int pendingOverlayNarrowWindow = 900;
inline constexpr int pendingOverlayBandLeft = 149;
inline constexpr int pendingOverlayFadeMs = 160;
inline constexpr int incomingInviteMaxWidth = 520;

enum class PendingBannerKind { none, privateRoom, ranked, friendBattle };

// What the overlay reads of the client at one moment.
struct PendingBattleInputs {
  bool hasAccount = false;
  bool requiresUsername = false;
  bool connectionSuperseded = false;
  bool maintenanceWarns = false;
  bool newBattlesBlocked = false;
  bool inRoom = false;
  std::optional<protocol::OnlineRoomView> waitingPrivateRoom{};
  std::optional<protocol::OnlinePendingBattleView> pendingBattle{};
  protocol::OnlineRankedQueueStatus rankedQueue{};
  // Newest first.
  std::vector<protocol::OnlineGameInviteView> incomingInvites{};
  protocol::UtcDateTime now{};
};

struct PendingBattleOverlayState {
  PendingBannerKind pending = PendingBannerKind::none;
  // English; each piece already looked up.
  QString pendingLabel;
  QString pendingBannerId;
  QString pendingCancelId;
  std::optional<protocol::OnlineGameInviteView> invite{};
  int furtherInvites = 0;
  QString inviteLabel;
  int topOffset = 0;
  bool acceptAllowed = false;

  [[nodiscard]] bool visible() const { return pending != PendingBannerKind::none || invite.has_value(); }
  // The top edge of the invite banner in a window of that width.
  [[nodiscard]] int inviteTop(double windowWidth) const;
  [[nodiscard]] int pendingTop() const { return topOffset + pendingOverlayMargin; }
};

[[nodiscard]] PendingBattleOverlayState decidePendingBattleOverlay(const PendingBattleInputs& inputs);
[[nodiscard]] double incomingInviteWidth(double windowWidth);

// The deck an accepted invite plays: the stored battle deck when it still exists and has
// a leader, else the first deck with a leader; none without such a deck.
[[nodiscard]] std::optional<protocol::OnlineSavedDeck> inviteDeck(const std::vector<protocol::OnlineSavedDeck>& decks,
                                                                 const std::optional<QString>& storedDeckId);

inline const QString noLeaderDeckText = QStringLiteral("Choose a deck with a leader in Battle first.");

// The floating banners over every page: the battle the player waits for, with Cancel, and
// the newest invite from a friend, with Decline and Accept.
class PendingBattleOverlayModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QObject* preferences READ preferences WRITE setPreferences NOTIFY clientChanged)
  Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY rebuilt)
  Q_PROPERTY(int pendingKind READ pendingKind NOTIFY rebuilt)
  Q_PROPERTY(QString pendingLabel READ pendingLabel NOTIFY rebuilt)
  Q_PROPERTY(QString pendingBannerId READ pendingBannerId NOTIFY rebuilt)
  Q_PROPERTY(QString pendingCancelId READ pendingCancelId NOTIFY rebuilt)
  Q_PROPERTY(int pendingTop READ pendingTop NOTIFY rebuilt)
  Q_PROPERTY(bool inviteShown READ inviteShown NOTIFY rebuilt)
  Q_PROPERTY(QString inviteBannerId READ inviteBannerId NOTIFY rebuilt)
  Q_PROPERTY(QString inviteLabel READ inviteLabel NOTIFY rebuilt)
  Q_PROPERTY(bool busy READ busy NOTIFY rebuilt)
  Q_PROPERTY(bool acceptEnabled READ acceptEnabled NOTIFY rebuilt)
  // Why the last answer to the invitation, or the last cancel, was refused; shown on
  // its banner in place of the banner's words, empty while none was.
  Q_PROPERTY(QString inviteRefusal READ inviteRefusal NOTIFY rebuilt)
  Q_PROPERTY(QString pendingRefusal READ pendingRefusal NOTIFY rebuilt)
  Q_PROPERTY(int bandLeft READ bandLeft CONSTANT)
  Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)

 public:
  explicit PendingBattleOverlayModel(QObject* parent = nullptr);
  PendingBattleOverlayModel(Scheduler& scheduler, QObject* parent = nullptr);
  ~PendingBattleOverlayModel() override;

  QObject* client() const;
  void setClient(QObject* client);
  QObject* preferences() const;
  void setPreferences(QObject* preferences);

  [[nodiscard]] const PendingBattleOverlayState& state() const { return state_; }
  bool overlayVisible() const { return state_.visible(); }
  int pendingKind() const { return static_cast<int>(state_.pending); }
  QString pendingLabel() const { return state_.pendingLabel; }
  QString pendingBannerId() const { return state_.pendingBannerId; }
  QString pendingCancelId() const { return state_.pendingCancelId; }
  int pendingTop() const { return state_.pendingTop(); }
  bool inviteShown() const { return state_.invite.has_value(); }
  QString inviteBannerId() const;
  QString inviteLabel() const { return state_.inviteLabel; }
  bool busy() const { return busy_; }
  bool acceptEnabled() const { return !busy_ && state_.acceptAllowed; }
  QString inviteRefusal() const { return inviteShown() ? shownRefusalText(inviteRefusal_) : QString(); }
  QString pendingRefusal() const { return state_.pending != PendingBannerKind::none ? shownRefusalText(pendingRefusal_) : QString(); }
  int bandLeft() const { return pendingOverlayBandLeft; }
  int fadeMs() const { return pendingOverlayFadeMs; }

  Q_INVOKABLE int inviteTop(double windowWidth) const { return state_.inviteTop(windowWidth); }
  Q_INVOKABLE double inviteWidth(double windowWidth) const { return incomingInviteWidth(windowWidth); }
  // Cancel on the pending banner.
  Q_INVOKABLE void cancelPending();
  // Decline (false) or Accept (true) on the invite banner; ignored while an answer runs.
  Q_INVOKABLE void respond(bool accept);

 Q_SIGNALS:
  void clientChanged();
  void rebuilt();

 private:
  void rebuild();
  Future<void> answer(bool accept, std::string inviteId);

  Scheduler* scheduler_;
  QPointer<OnlineGameClient> client_;
  QPointer<settings::UiPreferencesController> preferences_;
  QMetaObject::Connection listener_;
  PendingBattleOverlayState state_;
  bool busy_ = false;
  std::optional<FailureText> inviteRefusal_;
  std::optional<FailureText> pendingRefusal_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::overlays
