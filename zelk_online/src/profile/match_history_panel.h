#pragma once

// The match history panel's model: one match card per finished match of the
// client's replay list, in the client's order, followed live so a match that
// ends while the panel exists shows at once; each card's replay, deck and share
// actions.

#include "cards/tidewake_card.h"
#pragma push_macro("slots")
#undef slots
#include "replay_records.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#include "scheduler.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::profile {

// The date cell and each button of a card's actions row `rowWidth` wide.
struct MatchHistoryActionsLayout {
  double dateWidth = 0;
  double buttonWidth = 0;
};
[[nodiscard]] MatchHistoryActionsLayout matchHistoryActionsLayout(double rowWidth);

struct MatchHistoryPanelServices {
  std::function<std::vector<protocol::OnlineReplaySummary>()> replays{};
  // The friend share picker: the chosen friend's account id, or none.
  std::function<Future<std::optional<std::string>>()> pickFriend{};
  std::function<Future<void>(std::string friendAccountId, protocol::OnlineReplaySummary summary)> sendReplay{};
  std::function<void(const QString&)> log{};
  // The clock of the snack bar; none: the event loop's.
  Scheduler* scheduler = nullptr;
};

class MatchHistoryPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The online client whose replay list the panel follows.
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY inputsChanged)
  Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY inputsChanged)
  // The id of the replay being opened, whose card's Replay button is disabled.
  Q_PROPERTY(QString openingReplayId READ openingReplayId WRITE setOpeningReplayId NOTIFY inputsChanged)
  Q_PROPERTY(double rowWidth READ rowWidth WRITE setRowWidth NOTIFY inputsChanged)
  // Each card: the match card's values, opening, dateWidth, buttonWidth.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)

 public:
  explicit MatchHistoryPanelModel(QObject* parent = nullptr);
  MatchHistoryPanelModel(MatchHistoryPanelServices services, QObject* parent = nullptr);
  ~MatchHistoryPanelModel() override;

  QObject* client() const { return client_; }
  void setClient(QObject* client);
  QString displayName() const { return displayName_; }
  void setDisplayName(const QString& name);
  QString openingReplayId() const { return openingReplayId_; }
  void setOpeningReplayId(const QString& replayId);
  double rowWidth() const { return rowWidth_; }
  void setRowWidth(double width);
  QVariantList cards() const;
  QString emptyText() const { return QStringLiteral("No replay yet."); }
  QString snackText() const { return snackText_; }

  // The summary of a card, for the open-replay and open-deck actions.
  Q_INVOKABLE QVariantMap summaryOf(const QString& replayId) const;
  Q_INVOKABLE void share(const QString& replayId);
  Future<void> shareReplaySummary(protocol::OnlineReplaySummary summary);
  // Re-reads the replay list; the client's change signal calls it.
  void refresh();

 Q_SIGNALS:
  void inputsChanged();
  void cardsChanged();
  void snackChanged();
  // The panel's open actions, for its host (the profile window).
  void openReplayRequested(const QString& replayId);
  void openDeckRequested(const QString& replayId, const QString& playerId);

 private:
  MatchHistoryPanelServices services_;
  QPointer<QObject> client_;
  QMetaObject::Connection clientListener_;
  QString displayName_;
  QString openingReplayId_;
  double rowWidth_ = 0;
  std::vector<protocol::OnlineReplaySummary> replays_;
  QString snackText_;
  // One snack bar at a time: a later share shows its own for the whole 4 seconds.
  ScheduledTask snackTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::profile
