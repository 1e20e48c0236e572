/*
 * Selects and orders one player's ranked ratings and progression, and presents them as lists of
 * maps for a view. The model stores the profile, the cards, the format and the chosen leader; its
 * getters derive the rest anew on each read, so there are no cached results to keep in step. The
 * leader shown is worked out from the format's ratings and the choice, and the figures, the
 * highlighted tile and the progression all follow from it. Changes of state are announced through
 * the one signal, changed().
 */
#include "profile/ranked_statistics.h"

#include "localization/number_texts.h"

#include "profile/ranked_profile_portrait.h"

#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zelk::online::profile {

namespace {

QString statsText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// With games and bounties of 4 and 900, 7 and 100, 7 and 300, the order is 7 and 300, 7 and 100, 4
// and 900. Full ties keep the profile's order. The first element matters beyond display: it is the
// leader shown when none is chosen.
std::vector<protocol::OnlineRankedLeaderRating> rankedRatingsOfFormat(const protocol::OnlineRankedProfile& profile,
                                                                      protocol::OnlineRankedFormat format) {
  std::vector<protocol::OnlineRankedLeaderRating> ratings;
  for (const auto& rating : profile.ratings) {
    if (rating.format == format) ratings.push_back(rating);
  }
  std::stable_sort(ratings.begin(), ratings.end(), [](const auto& a, const auto& b) {
    if (a.games != b.games) return a.games > b.games;
    return a.bounty > b.bounty;
  });
  return ratings;
}

// Expects ratings already narrowed to one format and sorted, because the fallback is simply the
// front element. Without ratings there is no leader, even if one was selected.
std::optional<std::string> effectiveRankedLeaderId(const std::vector<protocol::OnlineRankedLeaderRating>& ratings,
                                                   const std::optional<std::string>& selected) {
  if (selected && std::any_of(ratings.begin(), ratings.end(), [&](const auto& r) { return r.leaderId == *selected; })) {
    return selected;
  }
  if (ratings.empty()) return std::nullopt;
  return ratings.front().leaderId;
}

std::vector<protocol::OnlineRankedProgressPoint> rankedProgressionOf(const protocol::OnlineRankedProfile& profile,
                                                                     protocol::OnlineRankedFormat format,
                                                                     const std::string& leaderId) {
  std::vector<protocol::OnlineRankedProgressPoint> points;
  for (const auto& point : profile.progression) {
    if (point.format == format && point.leaderId == leaderId) points.push_back(point);
  }
  // The chart points are ordered by game number, not by time; points with the same number keep the
  // order of the profile.
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.game < b.game; });
  return points;
}

// 2 wins in 3 games are 200.0 / 3 = 66.67, shown with one decimal. The test for zero games avoids
// a division by zero.
std::string profileWinRateText(std::int64_t wins, std::int64_t games) {
  const double rate = games == 0 ? 0.0 : static_cast<double>(wins) * 100.0 / static_cast<double>(games);
  return percentText(rate, 1);
}

// For 10 games with 7 wins the values are 10, 7, 3 and 70.0%. Losses are derived as games less
// wins, and the average duration is a dash even when there are figures.
std::vector<std::pair<std::string, std::string>> profileOverallStatLines(
    const std::optional<ProfileMatchupStats>& figures) {
  // Calls the given formatter only when figures exist, so the lambdas below may use them without a
  // test of their own.
  const auto value = [&](auto make) { return figures ? make(*figures) : std::string("-"); };
  return {
      {"Games", value([](const auto& f) { return std::to_string(f.games); })},
      {"Wins", value([](const auto& f) { return std::to_string(f.wins); })},
      {"Losses", value([](const auto& f) { return std::to_string(f.games - f.wins); })},
      {"Win rate", value([](const auto& f) { return profileWinRateText(f.wins, f.games); })},
      {"Avg. duration", "-"},
  };
}

ProfileStatsModel::ProfileStatsModel(QObject* parent) : QObject(parent) {}

// Keeps the format and the chosen leader. If the new profile has no rating for that leader, the
// fallback is shown while the choice itself stays stored.
void ProfileStatsModel::setProfile(protocol::OnlineRankedProfile profile) {
  profile_ = std::move(profile);
  Q_EMIT changed();
}

void ProfileStatsModel::setCardsById(cards::TidewakeCardsById cards) {
  cardsById_ = std::move(cards);
  Q_EMIT changed();
}

std::optional<std::string> ProfileStatsModel::effectiveLeaderId() const {
  return effectiveRankedLeaderId(rankedRatingsOfFormat(profile_, format_), selectedLeaderId_);
}

// Looks the leader up in the same filtered ratings it was derived from, so a leader that exists
// also has its rating here. No figures therefore means that the format has no ratings.
std::optional<ProfileMatchupStats> ProfileStatsModel::figures() const {
  const auto leader = effectiveLeaderId();
  if (!leader) return std::nullopt;
  for (const auto& rating : rankedRatingsOfFormat(profile_, format_)) {
    if (rating.leaderId == *leader) return ProfileMatchupStats{rating.leaderId, rating.games, rating.wins};
  }
  return std::nullopt;
}

QString ProfileStatsModel::formatName() const {
  return format_ == protocol::OnlineRankedFormat::extra ? QStringLiteral("extra") : QStringLiteral("standard");
}

QString ProfileStatsModel::effectiveLeaderIdText() const { return statsText(effectiveLeaderId().value_or("")); }

bool ProfileStatsModel::hasRatings() const { return !rankedRatingsOfFormat(profile_, format_).empty(); }

// Tiles come in the order of rankedRatingsOfFormat, so without a choice the first tile is the
// highlighted one. A leader whose card is missing still gets a tile, with hasCard false and empty
// card texts.
QVariantList ProfileStatsModel::leaderTiles() const {
  QVariantList tiles;
  const auto effective = effectiveLeaderId();
  for (const auto& rating : rankedRatingsOfFormat(profile_, format_)) {
    const auto card = cardsById_.find(rating.leaderId);
    const bool known = card != cardsById_.end() && card->second;
    tiles.push_back(QVariantMap{
        {QStringLiteral("leaderId"), statsText(rating.leaderId)},
        {QStringLiteral("hasCard"), known},
        {QStringLiteral("cardSet"), known ? statsText(card->second->set()) : QString()},
        {QStringLiteral("cardName"), known ? statsText(card->second->name()) : QString()},
        {QStringLiteral("bountyText"), statsText(formatNumber(rating.bounty))},
        {QStringLiteral("highlighted"), effective && *effective == rating.leaderId},
    });
  }
  return tiles;
}

QVariantList ProfileStatsModel::overallLines() const {
  QVariantList lines;
  for (const auto& [label, value] : profileOverallStatLines(figures())) {
    lines.push_back(QVariantMap{{QStringLiteral("label"), statsText(label)}, {QStringLiteral("value"), statsText(value)}});
  }
  return lines;
}

QVariantList ProfileStatsModel::progressPoints() const {
  QVariantList points;
  const auto leader = effectiveLeaderId();
  if (!leader) return points;
  for (const auto& point : rankedProgressionOf(profile_, format_, *leader)) {
    // The time becomes whole milliseconds since the clock's epoch, and fractions of a millisecond
    // are dropped.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(point.occurredAtUtc.time_since_epoch()).count();
    points.push_back(QVariantMap{{QStringLiteral("game"), static_cast<qlonglong>(point.game)},
                                 {QStringLiteral("bounty"), static_cast<qlonglong>(point.bounty)},
                                 {QStringLiteral("occurredAtMs"), static_cast<qlonglong>(ms)}});
  }
  return points;
}

// Choosing the current format again also clears the leader and sends the signal. Text other than
// "extra" selects standard.
void ProfileStatsModel::selectFormat(const QString& format) {
  format_ = format == QLatin1String("extra") ? protocol::OnlineRankedFormat::extra
                                              : protocol::OnlineRankedFormat::standard;
  selectedLeaderId_.reset();
  Q_EMIT changed();
}

// The id is stored without checking that it has a rating; effectiveRankedLeaderId falls back to
// the first leader when it has none. Repeating the stored choice sends no signal.
void ProfileStatsModel::selectLeader(const QString& leaderId) {
  const auto id = leaderId.toStdString();
  if (selectedLeaderId_ == id) return;
  selectedLeaderId_ = id;
  Q_EMIT changed();
}

}  // namespace zelk::online::profile
