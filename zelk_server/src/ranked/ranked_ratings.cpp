/*
 * Keeps a bounty for each account, format and leader in one SQLite table and appends every change
 * to a second table as history. Recording a game reads both ratings, computes one shared move and
 * writes both results in a single transaction, through the service's own connection or one opened
 * for the recording thread. The read requests build profiles and leaderboards from these tables,
 * some of them after a hook that may add ratings first. Bounties are whole numbers, with 100,000
 * units to one point of the older scale.
 */
#include "ranked/ranked_ratings.h"

#include <QThread>

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineRankedFormat;

QString rankedRatingsQText(const std::string& text) { return QString::fromStdString(text); }
// Formats are stored by their enumerator's name, so renaming one would cut existing rows off from
// the queries that filter by format.
QString formatName(OnlineRankedFormat format) { return rankedRatingsQText(std::string(engine::enumName(format))); }

// A stored name that matches no format is read as Standard rather than failing the whole profile.
OnlineRankedFormat formatOf(const QVariant& value) {
  return engine::enumFromName<OnlineRankedFormat>(value.toString().toStdString()).value_or(OnlineRankedFormat::standard);
}

}  // namespace

RankedRatingService::RankedRatingService(const QString& databasePath, const AccountService& accounts)
    : accounts_(accounts), path_(databasePath), database_(databasePath, QStringLiteral("ranked")) {
  // The loop reads while a game's end is recorded on another thread: in write-ahead
  // logging a reader never waits for the writer.
  if (recordsOnAnyThread()) database_.run(QStringLiteral("PRAGMA journal_mode = WAL"));
  // The primary key allows one row per account, format and leader, and the upsert in recordGameIn
  // depends on it. An existing table is left as it is, so a column added here would not reach a
  // database that already has the table.
  database_.run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS ranked_ratings (account_id TEXT NOT NULL, format TEXT NOT NULL, leader_id TEXT NOT NULL, "
      "bounty INTEGER NOT NULL, games INTEGER NOT NULL, wins INTEGER NOT NULL, losses INTEGER NOT NULL, "
      "PRIMARY KEY (account_id, format, leader_id))"));
  // There is no key here: rows are appended, and profileOf uses their rowid as the order of
  // events.
  database_.run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS ranked_progress (account_id TEXT NOT NULL, format TEXT NOT NULL, "
      "leader_id TEXT NOT NULL, game INTEGER NOT NULL, bounty INTEGER NOT NULL, occurred_at TEXT NOT NULL)"));
}

// Reads through the connection it is given, so that a recording thread stays on its own. A leader
// without a row gets the starting bounty, and nothing is stored until a game is recorded.
protocol::OnlineRankedLeaderRating RankedRatingService::ratingOf(const ServiceDatabase& database,
                                                                 const std::string& accountId, OnlineRankedFormat format,
                                                                 const std::string& leaderId) {
  auto query = database.run(QStringLiteral("SELECT bounty, games, wins, losses FROM ranked_ratings "
                                            "WHERE account_id = ? AND format = ? AND leader_id = ?"),
                             {rankedRatingsQText(accountId), formatName(format), rankedRatingsQText(leaderId)});
  protocol::OnlineRankedLeaderRating rating{.format = format, .leaderId = leaderId, .bounty = startingBounty};
  if (query.next()) {
    rating.bounty = query.value(0).toLongLong();
    rating.games = query.value(1).toLongLong();
    rating.wins = query.value(2).toLongLong();
    rating.losses = query.value(3).toLongLong();
  }
  return rating;
}

// The usual expected-score rule: beating a higher bounty moves both ratings further.
std::vector<protocol::OnlineRankedRatingChange> RankedRatingService::recordGame(OnlineRankedFormat format,
                                                                                const Side& winner, const Side& loser) {
  // The service's connection may be used only on the thread that created it, which is the one that
  // constructed the service.
  if (QThread::currentThread() == thread_) return recordGameIn(database_, format, winner, loser);
  // An in-memory SQLite database belongs to its connection, so a second one would open a separate,
  // empty database.
  if (!recordsOnAnyThread()) throw std::logic_error("Ratings kept in memory are recorded on their own thread only.");
  // A connection for this game alone: opening one costs the recording thread, not the loop.
  // Named as every connection of another thread than the loop's is.
  const ServiceDatabase here(path_, QStringLiteral("storage_thread_ranked"));
  // The connection name above is written to fit this prefix; changing the prefix stops the build
  // here until the two are brought back in line.
  static_assert(std::string_view(storageThreadConnectionPrefix) == "zelk_storage_thread_");
  // For tests: it refuses writes as the loop's connections do.
  if (storageFullForTesting()) here.run(QStringLiteral("PRAGMA query_only = ON"));
  return recordGameIn(here, format, winner, loser);
}

std::vector<protocol::OnlineRankedRatingChange> RankedRatingService::recordGameIn(const ServiceDatabase& database,
                                                                                  OnlineRankedFormat format,
                                                                                  const Side& winner, const Side& loser) {
  // Both ratings are read before either is written, so the move rests on the values from before
  // the game. The reads also come before the transaction opens, which is why games have to be
  // recorded in turn: two at once could start from the same bounty.
  auto won = ratingOf(database, winner.accountId, format, winner.leaderId);
  auto lost = ratingOf(database, loser.accountId, format, loser.leaderId);
  const double scale = 100'000.0;
  // The difference is brought back to points before the division by 400. Equal bounties give 0.5;
  // a winner who was 400 points behind had an expected score of 1/11, about 0.09.
  const double expected = 1.0 / (1.0 + std::pow(10.0, (static_cast<double>(lost.bounty - won.bounty) / scale) / 400.0));
  // Equal bounties move 32 * 0.5 * 100,000 = 1,600,000 units, or 16 points. A winner 400 points
  // behind gains 2,909,091 units, one 400 points ahead 290,909. The lower bound of 1 keeps a win
  // from rounding to no move at all.
  const auto move = std::max<std::int64_t>(1, std::llround(gameWeight * (1.0 - expected) * scale));
  std::vector<protocol::OnlineRankedRatingChange> changes;
  const auto when = QString::fromStdString(utcNowText());
  ServiceTransaction transaction(database);
  // The winner is handled first, which gives the returned changes their order.
  for (auto* rating : {&won, &lost}) {
    const bool winning = rating == &won;
    const auto& side = winning ? winner : loser;
    // The values from before the game are captured here, ahead of the updates to the rating below;
    // bountyAfter is filled in once it is known.
    protocol::OnlineRankedRatingChange change{.playerId = side.accountId, .leaderId = side.leaderId,
                                              .bountyBefore = rating->bounty, .bountyAfter = 0,
                                              .gamesBefore = rating->games, .gamesAfter = rating->games + 1};
    // The floor can make a loss smaller than the matching gain. In a first game between two
    // unrated leaders the winner goes from 0 to 1,600,000 while the loser stays at 0.
    rating->bounty = std::max<std::int64_t>(0, rating->bounty + (winning ? move : -move));
    rating->games += 1;
    (winning ? rating->wins : rating->losses) += 1;
    change.bountyAfter = rating->bounty;
    // Writes the totals computed above rather than increments, so the row ends up as the rating
    // held in memory, whether or not it existed.
    database.run(QStringLiteral("INSERT INTO ranked_ratings (account_id, format, leader_id, bounty, games, wins, losses) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, format, leader_id) DO UPDATE SET "
                                 "bounty = excluded.bounty, games = excluded.games, wins = excluded.wins, "
                                 "losses = excluded.losses"),
                  {rankedRatingsQText(side.accountId), formatName(format), rankedRatingsQText(side.leaderId), QVariant(static_cast<qlonglong>(rating->bounty)),
                   QVariant(static_cast<qlonglong>(rating->games)), QVariant(static_cast<qlonglong>(rating->wins)),
                   QVariant(static_cast<qlonglong>(rating->losses))});
    // The game number is the count after this game, so the first recorded game of a new leader is
    // number 1.
    database.run(QStringLiteral("INSERT INTO ranked_progress (account_id, format, leader_id, game, bounty, occurred_at) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {rankedRatingsQText(side.accountId), formatName(format), rankedRatingsQText(side.leaderId), QVariant(static_cast<qlonglong>(rating->games)),
                   QVariant(static_cast<qlonglong>(rating->bounty)), when});
    changes.push_back(change);
  }
  // The two ratings and two history rows take effect together, and the changes are returned only
  // after that.
  transaction.commit();
  return changes;
}

// An account without ranked games gets empty lists, not an error. The history comes in the order
// it was written, so games with different leaders are interleaved rather than grouped.
protocol::OnlineRankedProfile RankedRatingService::profileOf(const std::string& accountId) const {
  protocol::OnlineRankedProfile profile;
  auto ratings = database_.run(QStringLiteral("SELECT format, leader_id, bounty, games, wins, losses FROM ranked_ratings "
                                              "WHERE account_id = ? ORDER BY format, leader_id"),
                               {rankedRatingsQText(accountId)});
  while (ratings.next()) {
    profile.ratings.push_back({.format = formatOf(ratings.value(0)),
                               .leaderId = ratings.value(1).toString().toStdString(),
                               .bounty = ratings.value(2).toLongLong(),
                               .games = ratings.value(3).toLongLong(),
                               .wins = ratings.value(4).toLongLong(),
                               .losses = ratings.value(5).toLongLong()});
  }
  auto progress = database_.run(QStringLiteral("SELECT format, leader_id, game, bounty, occurred_at FROM ranked_progress "
                                               "WHERE account_id = ? ORDER BY rowid"),
                                {rankedRatingsQText(accountId)});
  while (progress.next()) {
    profile.progression.push_back({.format = formatOf(progress.value(0)),
                                   .leaderId = progress.value(1).toString().toStdString(),
                                   .game = progress.value(2).toLongLong(),
                                   .bounty = progress.value(3).toLongLong(),
                                   .occurredAtUtc = protocol::parseIsoDateTime(progress.value(4).toString().toStdString())});
  }
  return profile;
}

// The hook may store ratings, so a handler has to call this before it queries, or the reply would
// lack what the hook has just added.
void RankedRatingService::noteRead(const std::string& accountId) const {
  if (beforeRead) beforeRead(accountId);
}

bool RankedRatingService::hasRatings(const std::string& accountId) const {
  auto query = database_.run(QStringLiteral("SELECT 1 FROM ranked_ratings WHERE account_id = ? LIMIT 1"), {rankedRatingsQText(accountId)});
  return query.next();
}

// Replaces the rating row but appends the history, so a second call for the same leader would
// store its points twice. The development seed checks hasRatings first. It writes through the
// service's own connection and therefore belongs on the service's thread.
void RankedRatingService::storeRating(const std::string& accountId, const protocol::OnlineRankedLeaderRating& rating,
                                      const std::vector<protocol::OnlineRankedProgressPoint>& progression) {
  const auto number = [](std::int64_t value) { return QVariant(static_cast<qlonglong>(value)); };
  ServiceTransaction transaction(database_);
  database_.run(QStringLiteral("INSERT OR REPLACE INTO ranked_ratings (account_id, format, leader_id, bounty, games, wins, "
                               "losses) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {rankedRatingsQText(accountId), formatName(rating.format), rankedRatingsQText(rating.leaderId), number(rating.bounty),
                 number(rating.games), number(rating.wins), number(rating.losses)});
  // Each point is stored under its own format and leader, not those of the rating, so the caller
  // must keep them in agreement.
  for (const auto& point : progression) {
    database_.run(QStringLiteral("INSERT INTO ranked_progress (account_id, format, leader_id, game, bounty, occurred_at) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {rankedRatingsQText(accountId), formatName(point.format), rankedRatingsQText(point.leaderId), number(point.game),
                   number(point.bounty), rankedRatingsQText(protocol::formatUtcDateTime(point.occurredAtUtc))});
  }
  transaction.commit();
}

// The query fixes the ranking: equal bounties are ordered by more games, then by account and
// leader id, so ties have a stable order and still get separate positions. On the global board a
// player appears once for each leader they have played.
protocol::OnlineRankedLeaderboard RankedRatingService::leaderboard(const std::string& readerId, OnlineRankedFormat format,
                                                                   bool global,
                                                                   const std::optional<std::string>& leaderId) const {
  protocol::OnlineRankedLeaderboard board{.format = format, .global = global, .leaderId = global ? std::nullopt : leaderId};
  auto query = global ? database_.run(QStringLiteral("SELECT account_id, leader_id, bounty FROM ranked_ratings "
                                                     "WHERE format = ? AND games > 0 "
                                                     "ORDER BY bounty DESC, games DESC, account_id, leader_id"),
                                      {formatName(format)})
                      : database_.run(QStringLiteral("SELECT account_id, leader_id, bounty FROM ranked_ratings "
                                                     "WHERE format = ? AND leader_id = ? AND games > 0 "
                                                     "ORDER BY bounty DESC, games DESC, account_id, leader_id"),
                                      {formatName(format), rankedRatingsQText(leaderId.value_or(""))});
  std::int64_t position = 0;
  while (query.next()) {
    const auto accountId = query.value(0).toString().toStdString();
    const auto account = accounts_.publicAccount(accountId);
    // Players without a public name are not listed.
    if (!account || account->username.empty()) continue;
    // The position advances only for listed rows, so skipped accounts leave no gap: if the second
    // row has no public name, the third takes position 2.
    protocol::OnlineRankedLeaderboardEntry entry{.position = ++position,
                                                 .accountId = accountId,
                                                 .username = account->username,
                                                 .bounty = query.value(2).toLongLong(),
                                                 .leaderId = query.value(1).toString().toStdString(),
                                                 .countryCode = account->countryCode.empty() ? "un" : account->countryCode,
                                                 .isSelf = accountId == readerId};
    // The loop runs on after the board is full so that the reader's lower places are found too. A
    // reader at position 137 is missing from the 100 entries but still appears here with that
    // position. The copy has to be made before the entry is moved below.
    if (entry.isSelf) board.selfEntries.push_back(entry);
    if (board.entries.size() < leaderboardSize) board.entries.push_back(std::move(entry));
  }
  // Rows arrive best first, so the front one is the reader's highest place.
  if (!board.selfEntries.empty()) board.selfEntry = board.selfEntries.front();
  return board;
}

void RankedRatingService::registerMessages(MessageRegistry& messages) {
  messages.add("getRankedLeaderboard", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto format = engine::enumFromName<OnlineRankedFormat>(requiredText(request.payload, "format"));
    if (!format) throw RequestRefused("invalid_format", "Unknown ranked format.");
    const auto* global = request.payload.if_contains("global");
    // A missing flag or one that isn't a boolean means the global board. Just an explicit false
    // selects a single leader's board, and then leaderId is required.
    const bool isGlobal = global == nullptr || !global->is_bool() || global->as_bool();
    std::optional<std::string> leaderId;
    if (!isGlobal) leaderId = requiredText(request.payload, "leaderId");
    // The count drops by one for each request that gets this far: set to 2, it lets two through
    // and refuses from the third on, since it stays at 0. Requests refused by the checks above
    // don't use it up, and a negative count is left untouched.
    if (leaderboardsBeforeFailing_ == 0) {
      throw RequestRefused("leaderboard_unavailable", "The leaderboard is unavailable right now.");
    }
    if (leaderboardsBeforeFailing_ > 0) --leaderboardsBeforeFailing_;
    noteRead(accountId);
    session.reply(request, "rankedLeaderboard", leaderboard(accountId, *format, isGlobal, leaderId).toJson());
  });
  messages.add("getRankedProfile", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    noteRead(accountId);
    session.reply(request, "rankedProfile", profileOf(accountId).toJson());
  });
  // Reading another player's profile doesn't run the hook, so looking at an account can't cause
  // ratings to be added to it.
  messages.add("getPublicRankedProfile", [this](Session& session, const OnlineEnvelope& request) {
    (void)accounts_.requireSignedIn(session);
    const auto accountId = requiredText(request.payload, "accountId");
    // Without this check an unknown id would be answered with an empty profile, just like a player
    // who has no ranked games.
    if (!accounts_.publicAccount(accountId)) throw RequestRefused("account_not_found", "No such player.");
    session.reply(request, "publicRankedProfile", profileOf(accountId).toJson());
  });
}

}  // namespace zelk::server
