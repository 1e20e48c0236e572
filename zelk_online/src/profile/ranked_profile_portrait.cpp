/*
 * Chooses the leader that stands for a player and builds the texts shown beside the portrait.
 * Ratings are summed per leader over the formats, the winner's id is looked up among the cards,
 * and the card found supplies id, set and name together. The functions keep no state, so the
 * result depends only on the ratings and cards passed in.
 */
#include "profile/ranked_profile_portrait.h"

#include "battle/battle_bounty_poster.h"
#include "localization/number_texts.h"

#include <QStringView>

#include <algorithm>
#include <map>

namespace zelk::online::profile {

namespace {

// Text of nothing but whitespace gives an empty string, which the leader choice then skips.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

}  // namespace

// With A at 5 games and bounty 100 in one format, 4 games and 300 in the other, and B at 9 games
// and 200, both have 9 games; A wins by its best bounty, 300 against 200. The id returned is the
// trimmed one.
std::optional<std::string> rankedProfilePortraitLeaderId(
    const std::vector<protocol::OnlineRankedLeaderRating>& ratings) {
  struct Totals {
    std::int64_t games = 0;
    std::int64_t bestBounty = 0;
  };
  std::vector<std::string> order;
  std::map<std::string, Totals> totals;
  for (const auto& rating : ratings) {
    const auto id = trimmed(rating.leaderId);
    if (id.empty() || rating.games <= 0) continue;
    // The first rating of a leader sets its totals and its place in the order; later ones add
    // their games but only raise the best bounty, so bounties are not summed.
    const auto [entry, first] = totals.try_emplace(id, Totals{rating.games, rating.bounty});
    if (first) {
      order.push_back(id);
    } else {
      entry->second.games += rating.games;
      entry->second.bestBounty = std::max(entry->second.bestBounty, rating.bounty);
    }
  }
  std::optional<std::string> best;
  for (const auto& id : order) {
    if (!best) {
      best = id;
      continue;
    }
    const auto& candidate = totals.at(id);
    const auto& current = totals.at(*best);
    // Each criterion is looked at only when the one before is equal. As ids are unique here, the
    // last comparison settles the remaining ties and the result does not depend on the order of
    // the ratings.
    if (candidate.games != current.games) {
      if (candidate.games > current.games) best = id;
    } else if (candidate.bestBounty != current.bestBounty) {
      if (candidate.bestBounty > current.bestBounty) best = id;
    } else if (id < *best) {
      best = id;
    }
  }
  return best;
}

std::string formatNumber(std::int64_t value) { return groupedNumberText(value); }

std::string rankedBountyLine(const std::optional<protocol::OnlineRankedLeaderRating>& rating) {
  if (!rating) return "No bounty yet";
  const char* format = rating->format == protocol::OnlineRankedFormat::standard ? "Standard" : "Extra";
  return formatNumber(rating->bounty) + " Pennicks (" + format + ")";
}

QString portraitInitial(const QString& publicName) {
  const QString name = publicName.trimmed();
  if (name.isEmpty()) return QStringLiteral("?");
  // A letter outside the basic plane is one character of two code units.
  const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return name.left(length).toUpper();
}

// Rebuilds a rating from the loose values so that views get the same wording as rankedBountyLine.
// A format other than "extra" counts as standard.
QString RankedProfileText::bountyLine(bool hasRating, qint64 bounty, const QString& format) const {
  if (!hasRating) return QString::fromStdString(rankedBountyLine(std::nullopt));
  protocol::OnlineRankedLeaderRating rating;
  rating.bounty = bounty;
  rating.format = format == QLatin1String("extra") ? protocol::OnlineRankedFormat::extra
                                                    : protocol::OnlineRankedFormat::standard;
  return QString::fromStdString(rankedBountyLine(rating));
}

// The leader is chosen before the catalogue is consulted: if its card is missing or null the
// result is empty, and the next most played leader is not tried.
RankedPortraitCard rankedPortraitCard(const std::vector<protocol::OnlineRankedLeaderRating>& ratings,
                                      const cards::TidewakeCardsById& cardsById) {
  const auto leader = rankedProfilePortraitLeaderId(ratings);
  if (!leader) return {};
  const auto card = cardsById.find(*leader);
  if (card == cardsById.end() || !card->second) return {};
  return {QString::fromStdString(card->second->id()), QString::fromStdString(card->second->set()),
          QString::fromStdString(card->second->name())};
}

QString rankedFormatKey(const std::optional<protocol::OnlineRankedLeaderRating>& rating) {
  return rating && rating->format == protocol::OnlineRankedFormat::extra ? QStringLiteral("extra")
                                                                        : QStringLiteral("standard");
}

}  // namespace zelk::online::profile
