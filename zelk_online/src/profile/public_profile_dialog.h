#pragma once

// Another player's ranked profile in a modal dialog: the header over the
// statistics view, fetched from the server every time the dialog opens.

#include "cards/tidewake_card.h"
#include "profile/ranked_statistics.h"
#include "ranked_records.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::rank {
class RankedReadClient;
}

namespace zelk::online::profile {

struct PublicProfileDialogGeometry {
  double width = 0;
  double height = 0;
  // Design units to logical pixels.
  double scale = 1;
  // The design canvas is 1500 wide and this high.
  double canvasHeight = 0;
};
inline constexpr double publicProfileDesignWidth = 1500;
// 0.7 of the window's width, its height less 48 (never below 0).
[[nodiscard]] PublicProfileDialogGeometry publicProfileDialogGeometry(QSizeF window);
// The header's rating: the highest bounty of all ratings.
[[nodiscard]] std::optional<protocol::OnlineRankedLeaderRating> publicProfileHeaderRating(
    const std::vector<protocol::OnlineRankedLeaderRating>& ratings);

class PublicProfileDialogModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The ranked reads, or an object that leads to them; none uses the program's client.
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QString accountId MEMBER accountId_ NOTIFY identityChanged)
  Q_PROPERTY(QString username MEMBER username_ NOTIFY identityChanged)
  Q_PROPERTY(QString countryCode MEMBER countryCode_ NOTIFY identityChanged)
  // "idle", "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY stateChanged)
  Q_PROPERTY(QString publicName READ publicName NOTIFY identityChanged)
  Q_PROPERTY(QString portraitCardId READ portraitCardId NOTIFY stateChanged)
  Q_PROPERTY(QString portraitCardSet READ portraitCardSet NOTIFY stateChanged)
  Q_PROPERTY(QString portraitCardName READ portraitCardName NOTIFY stateChanged)
  Q_PROPERTY(bool hasRating READ hasRating NOTIFY stateChanged)
  Q_PROPERTY(qint64 bounty READ bounty NOTIFY stateChanged)
  Q_PROPERTY(QString ratingFormat READ ratingFormat NOTIFY stateChanged)
  Q_PROPERTY(zelk::online::profile::ProfileStatsModel* stats READ stats CONSTANT)

 public:
  explicit PublicProfileDialogModel(QObject* parent = nullptr);

  QObject* clientObject() const { return clientObject_; }
  void setClient(QObject* client);
  QString state() const;
  QString publicName() const;
  QString portraitCardId() const;
  QString portraitCardSet() const;
  QString portraitCardName() const;
  bool hasRating() const { return headerRating().has_value(); }
  qint64 bounty() const;
  QString ratingFormat() const;
  ProfileStatsModel* stats() { return &stats_; }
  [[nodiscard]] std::optional<protocol::OnlineRankedLeaderRating> headerRating() const;

  // The dialog has opened: fetches the profile.
  Q_INVOKABLE void open();
  // After a failure: fetches it again.
  Q_INVOKABLE void retry();
  Q_INVOKABLE QVariantMap geometry(double windowWidth, double windowHeight) const;

 Q_SIGNALS:
  void clientChanged();
  void identityChanged();
  void stateChanged();

 private:
  enum class FetchState { idle, loading, failed, ready };
  void fetch();

  QPointer<QObject> clientObject_;
  QString accountId_;
  QString username_;
  QString countryCode_ = QStringLiteral("un");
  FetchState state_ = FetchState::idle;
  protocol::OnlineRankedProfile profile_;
  cards::TidewakeCardsById cardsById_;
  ProfileStatsModel stats_;
  int fetchGeneration_ = 0;
};

}  // namespace zelk::online::profile
