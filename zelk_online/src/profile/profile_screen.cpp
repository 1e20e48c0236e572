/*
 * Supplies the profile screen with its tabs and with the account, bounty and leader portrait it
 * shows. A new client, a change signal from it or a refilled card catalogue all lead to the same
 * refresh, which copies the account, ranked profile and cards into members, hands the last two to
 * the statistics model and then emits one signal. The header getters compute from those copies, so
 * they describe the same state until the next refresh. A single table defines the tabs for the
 * name lookups and for the list given to QML.
 */
#include "profile/profile_screen.h"

#include "battle/battle_screen.h"
#include "profile/public_profile_dialog.h"
#include "profile/ranked_profile_portrait.h"
#include "rank/ranked_read_client.h"

#include <QVariantMap>

#include <array>
#include <cmath>

namespace zelk::online::profile {

namespace profile_screen_detail {

// The name is the key used in lookups and in QML, the label is the text shown, and the icon is a
// file name without its extension, which may differ from the name.
struct TabRow {
  ProfileActivityTab tab;
  const char* name;
  const char* label;
  const char* icon;
};

// Icons: pictures of our own under resources/assets/ui/profile/, tinted by the button.
constexpr std::array<TabRow, 4> tabRows{{{ProfileActivityTab::history, "history", "History", "history"},
                                         {ProfileActivityTab::stats, "stats", "Stats", "stats"},
                                         {ProfileActivityTab::personalization, "personalization", "Personalization", "brush"},
                                         {ProfileActivityTab::account, "account", "Account", "manage-accounts"}}};

// Builds a new map at each call. It is empty while the catalogue has no list; the revision signal
// connected in the constructor brings a later refresh.
cards::TidewakeCardsById lobbyCatalogue() {
  cards::TidewakeCardsById byId;
  const auto list = battle::BattleScreenController::sharedCardCatalog().activeCards();
  if (!list) return byId;
  for (const auto& card : *list) {
    if (card) byId.emplace(card->id(), card);
  }
  return byId;
}

}  // namespace profile_screen_detail

QString profileActivityTabName(ProfileActivityTab tab) {
  for (const auto& row : profile_screen_detail::tabRows) {
    if (row.tab == tab) return QString::fromLatin1(row.name);
  }
  return {};
}

// The match is exact and case-sensitive: "stats" is found, the label "Stats" is not.
std::optional<ProfileActivityTab> profileActivityTabFromName(const QString& name) {
  for (const auto& row : profile_screen_detail::tabRows) {
    if (name == QLatin1String(row.name)) return row.tab;
  }
  return std::nullopt;
}

bool profileAccountScrolls(double availableHeight) {
  // An infinite or NaN height counts as unbounded and does not scroll; a height equal to the limit
  // does not scroll either.
  return std::isfinite(availableHeight) && availableHeight < profileAccountScrollHeight;
}

ProfileScreenModel::ProfileScreenModel(QObject* parent) : QObject(parent) {
  // The leader pictures follow the lobby's catalogue when it is refilled.
  connect(&battle::BattleScreenController::sharedCardCatalog(), &battle::BattleCardCatalog::revisionChanged, this,
          &ProfileScreenModel::refresh);
  refresh();
}

void ProfileScreenModel::setClient(QObject* client) {
  if (client == clientObject_) return;
  // The old connection has to go first, since clientListener_ holds only one and the new object
  // may have no read client to replace it with.
  QObject::disconnect(clientListener_);
  clientObject_ = client;
  client_ = rank::rankedReadClientFor(client);
  if (client_) clientListener_ = connect(client_, &rank::RankedReadClient::changed, this, &ProfileScreenModel::refresh);
  Q_EMIT clientChanged();
  refresh();
}

void ProfileScreenModel::refresh() {
  current_ = client_ ? client_->account() : std::nullopt;
  // Set once, from the first account seen, and kept through later refreshes and client changes, so
  // the header still has a name and country when the client reports no account.
  if (current_ && !fallback_) fallback_ = current_;
  profile_ = client_ ? client_->rankedProfile() : protocol::OnlineRankedProfile{};
  cardsById_ = profile_screen_detail::lobbyCatalogue();
  stats_.setCardsById(cardsById_);
  stats_.setProfile(profile_);
  // Emitted after every member is updated, so that a listener reading several getters does not mix
  // old and new values.
  Q_EMIT changed();
}

QVariantList ProfileScreenModel::tabs() const {
  QVariantList list;
  for (const auto& row : profile_screen_detail::tabRows) {
    const auto name = QString::fromLatin1(row.name);
    list.push_back(QVariantMap{{QStringLiteral("tab"), name},
                               {QStringLiteral("label"), QString::fromLatin1(row.label)},
                               {QStringLiteral("icon"), QStringLiteral("qrc:/ZelkOnline/resources/assets/ui/profile/%1.svg")
                                                              .arg(QString::fromLatin1(row.icon))},
                               {QStringLiteral("key"), QStringLiteral("profile-tab-") + name}});
  }
  return list;
}

void ProfileScreenModel::selectTab(const QString& name) {
  const auto tab = profileActivityTabFromName(name);
  // An unknown name leaves the current tab in place, and selecting the current tab again sends no
  // signal.
  if (!tab || *tab == tab_) return;
  tab_ = *tab;
  Q_EMIT tabChanged();
}

// Prefers the live account; the result is empty only until a first account has been seen.
std::optional<protocol::OnlineAccountView> ProfileScreenModel::account() const { return current_ ? current_ : fallback_; }

QString ProfileScreenModel::publicName() const {
  const auto shown = account();
  return QString::fromStdString(shown ? shown->publicName() : std::string("Player"));
}

QString ProfileScreenModel::countryCode() const {
  const auto shown = account();
  return QString::fromStdString(shown ? shown->countryCode : std::string("un"));
}

// The bounty and the format both take their rating from here, so they belong to the same leader.
std::optional<protocol::OnlineRankedLeaderRating> ProfileScreenModel::headerRating() const {
  return publicProfileHeaderRating(profile_.ratings);
}

qint64 ProfileScreenModel::bounty() const {
  const auto rating = headerRating();
  // Without a rating the bounty reads as 0, the same as a rating whose bounty is 0.
  return rating ? rating->bounty : 0;
}

QString ProfileScreenModel::ratingFormat() const { return rankedFormatKey(headerRating()); }

// The id, set and name come from the same choice over the same stored ratings and cards, so the
// three getters describe one card.
QString ProfileScreenModel::portraitCardId() const { return rankedPortraitCard(profile_.ratings, cardsById_).id; }

QString ProfileScreenModel::portraitCardSet() const { return rankedPortraitCard(profile_.ratings, cardsById_).set; }

QString ProfileScreenModel::portraitCardName() const { return rankedPortraitCard(profile_.ratings, cardsById_).name; }

}  // namespace zelk::online::profile
