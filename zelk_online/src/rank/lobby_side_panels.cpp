/*
 * Supplies the lobby's leaderboard preview and profile preview with rows, figures and a layout
 * fitted to the space. The free functions do the choosing and measuring on plain data; the model
 * gathers that data from the lobby's controller and the ranked client it leads to. Signals from
 * both are passed on as changed(), and the getters read the sources afresh instead of keeping
 * copies. Own rows and board rows are fitted together, because an own row already visible in the
 * board is not repeated below it.
 */
#include "rank/lobby_side_panels.h"

#include "battle/battle_screen.h"
#include "profile/ranked_statistics.h"
#include "rank/rank_screen.h"
#include "rank/ranked_read_client.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk::online::rank {

namespace {

QString panelText(const std::string& text) { return QString::fromStdString(text); }

// Orders by bounty alone, unlike the statistics view, which puts the most played leader first.
// Equal bounties keep the order of the profile.
std::vector<protocol::OnlineRankedLeaderRating> ratingsByBounty(const protocol::OnlineRankedProfile& profile,
                                                                protocol::OnlineRankedFormat format) {
  std::vector<protocol::OnlineRankedLeaderRating> ratings;
  for (const auto& rating : profile.ratings) {
    if (rating.format == format) ratings.push_back(rating);
  }
  std::stable_sort(ratings.begin(), ratings.end(), [](const auto& a, const auto& b) { return a.bounty > b.bounty; });
  return ratings;
}

}  // namespace

// Heights are computed in design units and turned into pixels only for panelHeight. The header,
// the footer and the own rows take their space first, and board rows get what is left.
LeaderboardPreviewFit leaderboardPreviewFit(double width, double height, double maxHeight, int boardEntries,
                                            int ownRows) {
  LeaderboardPreviewFit fit;
  // Without a positive width a small scale stands in, so that the division by scale below stays
  // defined.
  fit.scale = width > 0 ? width / previewDesignWidth : 0.01;
  const double h = std::min(height, maxHeight);
  // With row height R, n own rows take n * R, n - 1 for the gaps between them and 1 more, which is
  // n * (R + 1); two rows take 2R + 2.
  fit.ownBlock = ownRows <= 0 ? 0 : ownRows * previewRowHeight + (ownRows - 1) + 1;
  fit.room = std::max(h / fit.scale - previewHeaderHeight - fit.ownBlock - previewFooterHeight, 0.0);
  // n board rows need n * R + (n - 1) units, as the last one has no gap after it. Adding 1 to the
  // room makes up for that gap: a room of 3R + 2 gives (3R + 3) / (R + 1) = 3 rows, and slightly
  // less gives 2.
  fit.fitting = std::max(static_cast<int>(std::floor((fit.room + 1) / (previewRowHeight + 1))), 0);
  // Never more than boardEntries, which lets leaderboardPreviewLayout use it as an offset into the
  // board.
  fit.shown = std::min(std::max(boardEntries, 0), fit.fitting);
  // Counts the rows really shown, so a short board makes the panel lower than the height offered.
  // Without rows there is no gap either, hence the test against -1 gaps.
  const double rows = fit.shown * previewRowHeight + (fit.shown > 0 ? fit.shown - 1 : 0);
  fit.panelHeight = (rows + previewHeaderHeight + fit.ownBlock + previewFooterHeight) * fit.scale;
  return fit;
}

// Dropping an own row changes the fit, which can bring further board rows into view, so the two
// are worked out in turns until nothing changes. If two own rows leave 5 board rows and the fifth
// is one of them, that row goes, its R + 1 units make room for a sixth, and the sixth is then
// checked against the remaining own row.
LeaderboardPreviewLayout leaderboardPreviewLayout(double width, double height, double maxHeight,
                                                  const std::vector<protocol::OnlineRankedLeaderboardEntry>& board,
                                                  const std::vector<protocol::OnlineRankedLeaderboardEntry>& own) {
  LeaderboardPreviewLayout layout;
  for (std::size_t i = 0; i < own.size(); ++i) layout.ownShown.push_back(i);
  const auto boardCount = static_cast<int>(board.size());
  while (true) {
    layout.fit = leaderboardPreviewFit(width, height, maxHeight, boardCount, static_cast<int>(layout.ownShown.size()));
    // Looks only at the board rows that fit, since an entry further down is not visible and its
    // own row is still needed. Account and leader must both match, because one account can be on
    // the board with several leaders.
    const auto listed = [&](std::size_t index) {
      return std::any_of(board.begin(), board.begin() + layout.fit.shown, [&](const auto& entry) {
        return entry.accountId == own[index].accountId && entry.leaderId == own[index].leaderId;
      });
    };
    const auto before = layout.ownShown.size();
    std::erase_if(layout.ownShown, listed);
    // Returns only when no row was removed, so the fit belongs to the final own rows. Each other
    // pass removes at least one row, so the loop ends after at most own.size() + 1 passes.
    if (layout.ownShown.size() == before) return layout;
  }
}

// The selected leader comes first and is listed even without a rating. The best leader of the
// board's format follows unless it is the same leader, so there are at most two rows.
std::vector<PreviewOwnRow> leaderboardPreviewOwnRows(const protocol::OnlineRankedProfile& profile,
                                                     protocol::OnlineRankedFormat format,
                                                     const std::optional<std::string>& selectedLeader,
                                                     protocol::OnlineRankedFormat selectedFormat) {
  std::vector<PreviewOwnRow> rows;
  if (selectedLeader) rows.push_back({*selectedLeader, selectedFormat, profile.ratingFor(selectedFormat, *selectedLeader)});
  const auto best = ratingsByBounty(profile, format);
  // Compares leaders only, not formats: with X selected for standard and X also best on an extra
  // board, just the standard row is listed.
  if (!best.empty() && (!selectedLeader || best.front().leaderId != *selectedLeader)) {
    rows.push_back({best.front().leaderId, format, best.front()});
  }
  return rows;
}

// A board of another format or one that is not global counts as no board, so its entries do not
// appear under the wrong heading.
std::vector<protocol::OnlineRankedLeaderboardEntry> leaderboardPreviewEntries(
    const std::optional<protocol::OnlineRankedLeaderboard>& board, protocol::OnlineRankedFormat format) {
  if (!board || board->format != format || !board->global) return {};
  return board->entries;
}

// Considers both formats together. Bounty decides, then the number of games: 500 with 20 games
// beats 500 with 8. The sort works on a copy and leaves the profile's order alone.
std::optional<protocol::OnlineRankedLeaderRating> profilePreviewBestRating(const protocol::OnlineRankedProfile& profile) {
  auto ratings = profile.ratings;
  std::stable_sort(ratings.begin(), ratings.end(), [](const auto& a, const auto& b) {
    if (a.bounty != b.bounty) return a.bounty > b.bounty;
    return a.games > b.games;
  });
  if (ratings.empty()) return std::nullopt;
  return ratings.front();
}

// Shows the selected leader in the given format, not the best one. A record without games is
// treated like no record, so the win rate is a dash and not 0.0%. Losses are the record's own
// count here.
std::vector<std::pair<std::string, std::string>> profilePreviewMetrics(const protocol::OnlineRankedProfile& profile,
                                                                       protocol::OnlineRankedFormat format,
                                                                       const std::optional<std::string>& selectedLeader) {
  std::optional<protocol::OnlineRankedLeaderRating> record;
  if (selectedLeader) record = profile.ratingFor(format, *selectedLeader);
  const bool counts = record && record->games > 0;
  const auto value = [&](auto make) { return counts ? make(*record) : std::string("-"); };
  return {
      {"Games", value([](const auto& r) { return std::to_string(r.games); })},
      {"Wins", value([](const auto& r) { return std::to_string(r.wins); })},
      {"Losses", value([](const auto& r) { return std::to_string(r.losses); })},
      {"Win rate", value([](const auto& r) { return profile::profileWinRateText(r.wins, r.games); })},
  };
}

LobbySidePanelsModel::LobbySidePanelsModel(QObject* parent) : QObject(parent) {
  // Connected in the constructor, ahead of outside listeners. Slots run in the order of
  // connection, so those listeners find revision_ already raised.
  connect(this, &LobbySidePanelsModel::changed, this, [this] { ++revision_; });
}

void LobbySidePanelsModel::setLobby(QObject* lobby) {
  if (lobby_ == lobby) return;
  lobby_ = lobby;
  // The new sources are connected before the signals go out, as listeners may read the getters at
  // once.
  follow();
  Q_EMIT lobbyChanged();
  Q_EMIT changed();
}

void LobbySidePanelsModel::setRankedClientForTesting(RankedReadClient* client) {
  testClient_ = client;
  follow();
  Q_EMIT changed();
}

// Drops the old connections first, so it can be called repeatedly without changed() being sent
// twice for one event. A lobby object that is not a BattleScreenController is not listened to.
void LobbySidePanelsModel::follow() {
  disconnect(lobbyListener_);
  disconnect(clientListener_);
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  if (controller != nullptr) {
    // Calls follow() again only while no client connection exists and a client has become
    // available; once connected, a state change merely passes on changed().
    lobbyListener_ = connect(controller, &battle::BattleScreenController::stateChanged, this, [this] {
      // The lobby's client may have been given after the panels.
      if (!clientListener_ && client() != nullptr) follow();
      Q_EMIT changed();
    });
  }
  if (auto* ranked = client()) clientListener_ = connect(ranked, &RankedReadClient::changed, this, &LobbySidePanelsModel::changed);
}

// A client set for testing takes precedence over the lobby's. When the controller has no client
// object the answer is null, without asking rankedReadClientFor. Callers have to expect null, as
// before a lobby is set.
RankedReadClient* LobbySidePanelsModel::client() const {
  if (testClient_) return testClient_;
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  if (controller == nullptr || controller->clientObject() == nullptr) return nullptr;
  return rankedReadClientFor(controller->clientObject());
}

// Without a client an empty profile stands in, so the header and the metrics need no test of their
// own and show zero or dashes.
protocol::OnlineRankedProfile LobbySidePanelsModel::profile() const {
  auto* ranked = client();
  return ranked ? ranked->rankedProfile() : protocol::OnlineRankedProfile{};
}

// The format of the leaderboard on display. It can differ from ratedFormat(), which goes with the
// selected leader and the metrics.
protocol::OnlineRankedFormat LobbySidePanelsModel::format() const {
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  return controller ? controller->activeLeaderboardFormat() : protocol::OnlineRankedFormat::standard;
}

protocol::OnlineRankedFormat LobbySidePanelsModel::ratedFormat() const {
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  return controller ? controller->ratedFormat() : protocol::OnlineRankedFormat::standard;
}

// An empty id from the controller means no selection; passing it on would create an own row for a
// leader without a name.
std::optional<std::string> LobbySidePanelsModel::selectedLeader() const {
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  if (controller == nullptr) return std::nullopt;
  const auto id = controller->leaderId().toStdString();
  if (id.empty()) return std::nullopt;
  return id;
}

// Returns a reference, so the empty map is static and outlives the call.
const cards::TidewakeCardsById& LobbySidePanelsModel::cardsById() const {
  static const cards::TidewakeCardsById none;
  auto* controller = qobject_cast<battle::BattleScreenController*>(lobby_);
  return controller ? controller->cardsById() : none;
}

bool LobbySidePanelsModel::signedIn() const {
  auto* ranked = client();
  return ranked != nullptr && ranked->account().has_value();
}

QString LobbySidePanelsModel::boardFormat() const {
  return format() == protocol::OnlineRankedFormat::extra ? QStringLiteral("extra") : QStringLiteral("standard");
}

QVariantList LobbySidePanelsModel::boardRows() const {
  QVariantList rows;
  auto* ranked = client();
  if (ranked == nullptr) return rows;
  for (const auto& entry : leaderboardPreviewEntries(ranked->rankedLeaderboard(), format())) {
    rows.push_back(rankLeaderboardRowMap(entry, cardsById()));
  }
  return rows;
}

// Keeps the order and number of ownEntries(), which leaderboardFit relies on when it picks rows by
// index.
QVariantList LobbySidePanelsModel::ownRows() const {
  QVariantList rows;
  for (const auto& [entry, positionShown] : ownEntries()) rows.push_back(rankLeaderboardRowMap(entry, cardsById(), positionShown));
  return rows;
}

// Turns the chosen own leaders into leaderboard entries, so that they go through the same row
// mapping as the board. The flag tells whether the position is known. Without a client or an
// account there are no own rows.
std::vector<std::pair<protocol::OnlineRankedLeaderboardEntry, bool>> LobbySidePanelsModel::ownEntries() const {
  std::vector<std::pair<protocol::OnlineRankedLeaderboardEntry, bool>> rows;
  auto* ranked = client();
  if (ranked == nullptr) return rows;
  const auto account = ranked->account();
  if (!account) return rows;
  const auto board = ranked->rankedLeaderboard();
  // The same conditions as in leaderboardPreviewEntries, so positions are taken only from a board
  // whose entries are shown.
  const bool boardCounts = board && board->format == format() && board->global;
  for (const auto& own : leaderboardPreviewOwnRows(ranked->rankedProfile(), format(), selectedLeader(), ratedFormat())) {
    std::optional<protocol::OnlineRankedLeaderboardEntry> ownEntry;
    // A position holds for one format only: on an extra board, a leader selected for standard gets
    // no position even if selfEntries names that leader.
    if (boardCounts && own.format == format()) {
      for (const auto& entry : board->selfEntries) {
        if (entry.leaderId == own.leaderId) {
          ownEntry = entry;
          break;
        }
      }
    }
    // The bounty comes from the profile's rating, not from the board's entry, and is 0 for an
    // unrated leader. Position 0 is a filler that goes with a false flag.
    protocol::OnlineRankedLeaderboardEntry entry{.position = ownEntry ? ownEntry->position : 0,
                                                 .accountId = account->accountId,
                                                 .username = account->publicName(),
                                                 .bounty = own.rating ? own.rating->bounty : 0,
                                                 .leaderId = own.leaderId,
                                                 .countryCode = account->countryCode,
                                                 .isSelf = true};
    rows.emplace_back(std::move(entry), ownEntry.has_value());
  }
  return rows;
}

QString LobbySidePanelsModel::publicName() const {
  auto* ranked = client();
  const auto account = ranked ? ranked->account() : std::nullopt;
  return account ? panelText(account->publicName()) : QString();
}

QString LobbySidePanelsModel::countryCode() const {
  auto* ranked = client();
  const auto account = ranked ? ranked->account() : std::nullopt;
  return account ? panelText(account->countryCode) : QStringLiteral("un");
}

// Uses the best rating, as do ratingFormat() and the portrait, so the header describes a single
// rating. The metrics follow the selected leader and may concern another one.
qint64 LobbySidePanelsModel::bounty() const {
  const auto best = profilePreviewBestRating(profile());
  return best ? best->bounty : 0;
}

QString LobbySidePanelsModel::ratingFormat() const {
  const auto best = profilePreviewBestRating(profile());
  return best && best->format == protocol::OnlineRankedFormat::extra ? QStringLiteral("extra")
                                                                    : QStringLiteral("standard");
}

// Null without a rating or when the cards lack the leader; the portrait getters then return empty
// strings.
cards::TidewakeCardPtr LobbySidePanelsModel::bestRatingCard() const {
  const auto best = profilePreviewBestRating(profile());
  if (!best) return nullptr;
  const auto card = cardsById().find(best->leaderId);
  // The iterator may only be compared with end() of the same map, so both cardsById() calls have
  // to reach the same one.
  return card == cardsById().end() ? nullptr : card->second;
}

QString LobbySidePanelsModel::portraitCardId() const {
  const auto card = bestRatingCard();
  return card ? panelText(card->id()) : QString();
}

QString LobbySidePanelsModel::portraitCardSet() const {
  const auto card = bestRatingCard();
  return card ? panelText(card->set()) : QString();
}

QString LobbySidePanelsModel::portraitCardName() const {
  const auto card = bestRatingCard();
  return card ? panelText(card->name()) : QString();
}

QVariantList LobbySidePanelsModel::metrics() const {
  QVariantList list;
  for (const auto& [label, value] : profilePreviewMetrics(profile(), ratedFormat(), selectedLeader())) {
    list.push_back(QVariantMap{{QStringLiteral("label"), panelText(label)}, {QStringLiteral("value"), panelText(value)}});
  }
  return list;
}

// Returns the own rows still needed together with the measurements, so a view gets both from the
// same fit. A missing client leaves the board and the own rows empty, and the fit then covers just
// the header and footer.
QVariantMap LobbySidePanelsModel::leaderboardFit(double width, double height) const {
  auto* ranked = client();
  const auto board = ranked != nullptr ? leaderboardPreviewEntries(ranked->rankedLeaderboard(), format())
                                       : std::vector<protocol::OnlineRankedLeaderboardEntry>{};
  std::vector<protocol::OnlineRankedLeaderboardEntry> ownRowEntries;
  for (const auto& row : ownEntries()) ownRowEntries.push_back(row.first);
  // An infinite maximum leaves the given height as the only limit.
  const auto layout = leaderboardPreviewLayout(width, height, std::numeric_limits<double>::infinity(), board, ownRowEntries);
  const auto& fit = layout.fit;
  const QVariantList own = ownRows();
  QVariantList shownOwn;
  // The indices in ownShown count positions in ownRowEntries. They fit the list from ownRows()
  // because both are built from ownEntries() in the same order.
  for (const auto index : layout.ownShown) shownOwn.push_back(own[static_cast<qsizetype>(index)]);
  return {{QStringLiteral("ownRows"), shownOwn},
          {QStringLiteral("scale"), fit.scale},
          {QStringLiteral("ownBlock"), fit.ownBlock},
          {QStringLiteral("room"), fit.room},
          {QStringLiteral("shown"), fit.shown},
          {QStringLiteral("panelHeight"), fit.panelHeight}};
}

}  // namespace zelk::online::rank
