/*
 * Fetches one account's ranked profile for a dialog and turns it into header values, a portrait
 * card and statistics. Opening or retrying leads to fetch(), which moves the state to loading and
 * then to ready or failed as the reply comes in. The reply fills profile_ and cardsById_, from
 * which the getters compute their values on demand, and passes both on to stats_. A generation
 * counter ties a reply to the request that is still current.
 */
#include "profile/public_profile_dialog.h"

#include "battle/battle_screen.h"
#include "profile/ranked_profile_portrait.h"
#include "rank/ranked_read_client.h"

#include <algorithm>

namespace zelk::online::profile {

namespace {

// Without a list the map is empty, and null entries are left out, so a missing card shows up as a
// failed lookup.
cards::TidewakeCardsById catalogCardsById() {
  cards::TidewakeCardsById byId;
  const auto list = battle::BattleScreenController::sharedCardCatalog().activeCards();
  if (!list) return byId;
  for (const auto& card : *list) {
    if (card) byId.emplace(card->id(), card);
  }
  return byId;
}

}  // namespace

// A window of 1500 by 1098 gives width 1050, height 1050, scale 1050 / 1500 = 0.7 and a canvas
// height of 1050 / 0.7 = 1500.
PublicProfileDialogGeometry publicProfileDialogGeometry(QSizeF window) {
  PublicProfileDialogGeometry geometry;
  geometry.width = 0.7 * window.width();
  geometry.height = std::max(0.0, window.height() - 48);
  geometry.scale = geometry.width / publicProfileDesignWidth;
  // A window of zero width has scale 0, so the height is taken undivided instead of dividing by
  // zero.
  geometry.canvasHeight = geometry.scale > 0 ? geometry.height / geometry.scale : geometry.height;
  return geometry;
}

// Of several ratings with the same highest bounty the first in the list wins, since max_element
// keeps the earliest maximum.
std::optional<protocol::OnlineRankedLeaderRating> publicProfileHeaderRating(
    const std::vector<protocol::OnlineRankedLeaderRating>& ratings) {
  if (ratings.empty()) return std::nullopt;
  return *std::max_element(ratings.begin(), ratings.end(),
                           [](const auto& a, const auto& b) { return a.bounty < b.bounty; });
}

PublicProfileDialogModel::PublicProfileDialogModel(QObject* parent) : QObject(parent) {}

void PublicProfileDialogModel::setClient(QObject* client) {
  if (clientObject_ == client) return;
  clientObject_ = client;
  Q_EMIT clientChanged();
}

QString PublicProfileDialogModel::state() const {
  switch (state_) {
    case FetchState::idle: return QStringLiteral("idle");
    case FetchState::loading: return QStringLiteral("loading");
    case FetchState::failed: return QStringLiteral("failed");
    case FetchState::ready: return QStringLiteral("ready");
  }
  return {};
}

// Fills a temporary account view so that the name follows the same publicName() rule as other
// account views.
QString PublicProfileDialogModel::publicName() const {
  protocol::OnlineAccountView view;
  view.accountId = accountId_.toStdString();
  view.username = username_.toStdString();
  view.countryCode = countryCode_.toStdString();
  return QString::fromStdString(view.publicName());
}

QString PublicProfileDialogModel::portraitCardId() const { return rankedPortraitCard(profile_.ratings, cardsById_).id; }

QString PublicProfileDialogModel::portraitCardSet() const { return rankedPortraitCard(profile_.ratings, cardsById_).set; }

QString PublicProfileDialogModel::portraitCardName() const { return rankedPortraitCard(profile_.ratings, cardsById_).name; }

std::optional<protocol::OnlineRankedLeaderRating> PublicProfileDialogModel::headerRating() const {
  return publicProfileHeaderRating(profile_.ratings);
}

qint64 PublicProfileDialogModel::bounty() const {
  const auto rating = headerRating();
  return rating ? rating->bounty : 0;
}

QString PublicProfileDialogModel::ratingFormat() const { return rankedFormatKey(headerRating()); }

void PublicProfileDialogModel::open() { fetch(); }

// Acts only after a failure, so a press while a request is loading does not start a second one.
void PublicProfileDialogModel::retry() {
  if (state_ != FetchState::failed) return;
  fetch();
}

void PublicProfileDialogModel::fetch() {
  // Raising the counter first makes replies to earlier requests stale: if a second fetch makes it
  // 2, the reply that captured 1 is dropped.
  const int generation = ++fetchGeneration_;
  state_ = FetchState::loading;
  Q_EMIT stateChanged();
  auto* client = rank::rankedReadClientFor(clientObject_);
  if (client == nullptr) {
    state_ = FetchState::failed;
    Q_EMIT stateChanged();
    return;
  }
  QPointer<PublicProfileDialogModel> self(this);
  client->getPublicRankedProfile(accountId_.toStdString())
      .then([self, generation](const Future<protocol::OnlineRankedProfile>& done) {
        // The model may be gone or a newer fetch under way by now; self has to be tested before
        // its counter is read.
        if (!self || generation != self->fetchGeneration_) return;
        try {
          // get() throws if the request failed, which leads to the failed state before profile_ or
          // the statistics are touched.
          self->profile_ = done.get();
          self->cardsById_ = catalogCardsById();
          self->stats_.setCardsById(self->cardsById_);
          self->stats_.setProfile(self->profile_);
          self->state_ = FetchState::ready;
        } catch (...) {
          // The dialog offers only "Retry"; the text goes to the debug log's readers.
          self->state_ = FetchState::failed;
        }
        // Sent after the data is in place, because the portrait and rating properties are read
        // again on this signal.
        Q_EMIT self->stateChanged();
      });
}

QVariantMap PublicProfileDialogModel::geometry(double windowWidth, double windowHeight) const {
  const auto g = publicProfileDialogGeometry(QSizeF(windowWidth, windowHeight));
  return {{QStringLiteral("width"), g.width},
          {QStringLiteral("height"), g.height},
          {QStringLiteral("scale"), g.scale},
          {QStringLiteral("canvasHeight"), g.canvasHeight}};
}

}  // namespace zelk::online::profile
