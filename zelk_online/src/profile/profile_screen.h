#pragma once

// The player's own profile page: the ranked header over an activity area with
// four tabs (history, stats, personalization, account). It loads nothing
// itself; it follows the client's account and own ranked profile, and keeps
// the account it was opened with for while the client has none.

#include "cards/tidewake_card.h"
#include "profile/ranked_statistics.h"
#include "account_records.h"
#include "ranked_records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace zelk::online::rank {
class RankedReadClient;
}

namespace zelk::online::profile {

enum class ProfileActivityTab { history, stats, personalization, account };

// "history", "stats", "personalization", "account".
[[nodiscard]] QString profileActivityTabName(ProfileActivityTab tab);
[[nodiscard]] std::optional<ProfileActivityTab> profileActivityTabFromName(const QString& name);

// The account tab scrolls when the height it is given is finite and below this.
inline constexpr double profileAccountScrollHeight = 460;
inline constexpr double profileAccountMaxWidth = 920;
inline constexpr double profileHistoryWidthShare = 0.675;
[[nodiscard]] bool profileAccountScrolls(double availableHeight);

class ProfileScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The ranked reads, or an object that leads to them (the lobby's client).
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY tabChanged)
  // Maps of tab, label, icon and key, top to bottom.
  Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
  Q_PROPERTY(QString publicName READ publicName NOTIFY changed)
  Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
  Q_PROPERTY(bool hasRating READ hasRating NOTIFY changed)
  Q_PROPERTY(qint64 bounty READ bounty NOTIFY changed)
  Q_PROPERTY(QString ratingFormat READ ratingFormat NOTIFY changed)
  Q_PROPERTY(QString portraitCardId READ portraitCardId NOTIFY changed)
  Q_PROPERTY(QString portraitCardSet READ portraitCardSet NOTIFY changed)
  Q_PROPERTY(QString portraitCardName READ portraitCardName NOTIFY changed)
  Q_PROPERTY(zelk::online::profile::ProfileStatsModel* stats READ stats CONSTANT)
  Q_PROPERTY(QString emptyHistoryText READ emptyHistoryText CONSTANT)

 public:
  explicit ProfileScreenModel(QObject* parent = nullptr);

  QObject* clientObject() const { return clientObject_; }
  void setClient(QObject* client);
  [[nodiscard]] ProfileActivityTab tab() const { return tab_; }
  QString selectedTab() const { return profileActivityTabName(tab_); }
  QVariantList tabs() const;
  // The client's account, else the one kept from the opening.
  [[nodiscard]] std::optional<protocol::OnlineAccountView> account() const;
  bool hasAccount() const { return account().has_value(); }
  QString publicName() const;
  QString countryCode() const;
  [[nodiscard]] std::optional<protocol::OnlineRankedLeaderRating> headerRating() const;
  bool hasRating() const { return headerRating().has_value(); }
  qint64 bounty() const;
  QString ratingFormat() const;
  QString portraitCardId() const;
  QString portraitCardSet() const;
  QString portraitCardName() const;
  ProfileStatsModel* stats() { return &stats_; }
  QString emptyHistoryText() const { return QStringLiteral("No match history yet."); }

  // A tab button's press; the selected tab again changes nothing.
  Q_INVOKABLE void selectTab(const QString& tab);
  Q_INVOKABLE bool accountScrolls(double availableHeight) const { return profileAccountScrolls(availableHeight); }
  // Reads the client and the catalogue again; their change signals call it.
  void refresh();

 Q_SIGNALS:
  void clientChanged();
  void tabChanged();
  void changed();

 private:

  QPointer<QObject> clientObject_;
  QPointer<rank::RankedReadClient> client_;
  QMetaObject::Connection clientListener_;
  std::optional<protocol::OnlineAccountView> current_;
  std::optional<protocol::OnlineAccountView> fallback_;
  protocol::OnlineRankedProfile profile_;
  cards::TidewakeCardsById cardsById_;
  ProfileStatsModel stats_;
  ProfileActivityTab tab_ = ProfileActivityTab::history;
};

}  // namespace zelk::online::profile
