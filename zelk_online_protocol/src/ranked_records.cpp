/*
 * Converts the records of ranked play (game results, clocks, series, queue, leaderboards and
 * profiles) between structs and JSON. Each fromJson builds its struct in one braced return, whose
 * members are evaluated in the order written, and the larger records call the smaller ones' codecs
 * for their lists. The helpers at the top hold the lenient rules: maps that skip unsuitable
 * entries and bounties that may come under an older key. Writers use the newer bounty keys only,
 * so reading an older record and writing it again brings it to the current form.
 */
#include "ranked_records.h"

#include "record_json_support.h"
#include "state_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

using detail::countOr;
using detail::optionalStandardEnum;
using detail::requiredStandardEnum;

// Ranked maps never fail: a container that is no object reads as empty, and entries of
// another kind are skipped.
OnlineCountMap intMap(const boost::json::value& value) {
  // Entries are gathered as pairs first and moved into the map at the end, so a container that is
  // no object simply leaves the vector empty.
  std::vector<std::pair<std::string, std::int64_t>> entries;
  if (value.is_object()) {
    for (const auto& entry : value.get_object()) {
      // The kind is tested before the conversion, so {"p1": 2, "p2": "x"} keeps p1 with 2 and
      // drops p2.
      if (entry.value().is_number()) {
        entries.emplace_back(std::string(entry.key()), detail::integerFromNumber(entry.value(), entry.key()));
      }
    }
  }
  return OnlineCountMap(std::move(entries));
}

// Follows the same rules as intMap, but keeps strings: {"p1": "deckA", "p2": 7} gives p1 alone. It
// returns a finished map, unlike detail::stringMap.
OnlineTextMap stringMap(const boost::json::value& value) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (value.is_object()) {
    for (const auto& entry : value.get_object()) {
      if (entry.value().is_string()) entries.emplace_back(std::string(entry.key()), std::string(entry.value().get_string()));
    }
  }
  return OnlineTextMap(std::move(entries));
}

// The bounty key, else the older key times 100,000, else 0; a value of another kind
// than a number fails under either key.
std::int64_t bountyOf(const boost::json::object& json, std::string_view key, std::string_view olderKey) {
  // The test is for null, not for zero, so a bounty of 0 under the newer key is final and the
  // older key is not consulted.
  if (const auto& bounty = detail::member(json, key); !bounty.is_null()) return detail::integerFromNumber(bounty, key);
  if (const auto& older = detail::member(json, olderKey); !older.is_null()) {
    // The older key holds the smaller unit: 12 becomes 1,200,000.
    return detail::scaledToBounty(detail::integerFromNumber(older, olderKey));
  }
  return 0;
}

// Used for times that the writers leave out when unset, such as deadlineUtc and joinedAtUtc.
std::optional<UtcDateTime> optionalTime(const boost::json::object& json, std::string_view key) {
  return detail::nullableDateTime(detail::member(json, key));
}

}  // namespace

// Before and after are resolved independently, so a record may mix the keys: bountyBefore 300000
// with after 4 gives 300,000 and 400,000.
OnlineRankedRatingChange OnlineRankedRatingChange::fromJson(const boost::json::object& json) {
  return {.playerId = detail::requiredString(json, "playerId"),
          .leaderId = detail::requiredString(json, "leaderId"),
          .bountyBefore = bountyOf(json, "bountyBefore", "before"),
          .bountyAfter = bountyOf(json, "bountyAfter", "after"),
          .gamesBefore = detail::requiredInteger(json, "gamesBefore"),
          .gamesAfter = detail::requiredInteger(json, "gamesAfter")};
}

// All six members are written every time, and the bounties go out under bountyBefore and
// bountyAfter even if they were read from before and after.
boost::json::object OnlineRankedRatingChange::toJson() const {
  return {{"playerId", playerId},         {"leaderId", leaderId},     {"bountyBefore", bountyBefore},
          {"bountyAfter", bountyAfter},   {"gamesBefore", gamesBefore}, {"gamesAfter", gamesAfter}};
}

// The ids, game number, format and reason are required, so a result cannot be read without knowing
// who won and how it ended. seriesWinsByPlayerId is lenient: if it is missing or malformed as a
// whole, the map is empty.
OnlineRankedGameResult OnlineRankedGameResult::fromJson(const boost::json::object& json) {
  return {.matchId = detail::requiredString(json, "matchId"),
          .seriesId = detail::requiredString(json, "seriesId"),
          .gameNumber = detail::requiredInteger(json, "gameNumber"),
          .format = requiredStandardEnum<OnlineRankedFormat>(json, "format"),
          .winnerPlayerId = detail::requiredString(json, "winnerPlayerId"),
          .loserPlayerId = detail::requiredString(json, "loserPlayerId"),
          .reason = requiredStandardEnum<OnlineRankedEndReason>(json, "reason"),
          .ratingChanges = detail::recordList(json, "ratingChanges", &OnlineRankedRatingChange::fromJson),
          .seriesWinsByPlayerId = intMap(detail::member(json, "seriesWinsByPlayerId"))};
}

// Lists and maps are written even when empty, and the enums travel as the names that
// requiredStandardEnum looks up on the way back.
boost::json::object OnlineRankedGameResult::toJson() const {
  boost::json::object json(9);
  json.emplace("matchId", matchId);
  json.emplace("seriesId", seriesId);
  json.emplace("gameNumber", gameNumber);
  json.emplace("format", detail::nameOf(format));
  json.emplace("winnerPlayerId", winnerPlayerId);
  json.emplace("loserPlayerId", loserPlayerId);
  json.emplace("reason", detail::nameOf(reason));
  json.emplace("ratingChanges", detail::recordsToJson(ratingChanges));
  json.emplace("seriesWinsByPlayerId", detail::mapToJson(seriesWinsByPlayerId));
  return json;
}

// No member is required here. An empty object gives a clock with no times, no active player, no
// deadline and no setup phase.
OnlineRankedClockView OnlineRankedClockView::fromJson(const boost::json::object& json) {
  return {.remainingMillisecondsByPlayerId = intMap(detail::member(json, "remainingMillisecondsByPlayerId")),
          .activePlayerId = detail::optionalString(json, "activePlayerId"),
          .deadlineUtc = optionalTime(json, "deadlineUtc"),
          .setupPhase = optionalStandardEnum<OnlineRankedSetupPhase>(json, "setupPhase")};
}

boost::json::object OnlineRankedClockView::toJson() const {
  boost::json::object json(4);
  // The map is always present, while the three members after it appear only when set. An absent
  // deadline therefore means there is none, not a time of zero.
  json.emplace("remainingMillisecondsByPlayerId", detail::mapToJson(remainingMillisecondsByPlayerId));
  detail::putIfSet(json, "activePlayerId", activePlayerId);
  detail::putTimeIfSet(json, "deadlineUtc", deadlineUtc);
  if (setupPhase) json.emplace("setupPhase", detail::nameOf(*setupPhase));
  return json;
}

// A series without a game number counts as being in its first game, hence the fallback of 1 and
// not 0. Both maps skip entries of the wrong kind, so a player may be missing from either one.
OnlineRankedSeriesView OnlineRankedSeriesView::fromJson(const boost::json::object& json) {
  return {.seriesId = detail::requiredString(json, "seriesId"),
          .format = requiredStandardEnum<OnlineRankedFormat>(json, "format"),
          .gameNumber = countOr(json, "gameNumber", 1),
          .winsByPlayerId = intMap(detail::member(json, "winsByPlayerId")),
          .lockedDeckIdsByPlayerId = stringMap(detail::member(json, "lockedDeckIdsByPlayerId")),
          .firstPlayerChooserId = detail::optionalString(json, "firstPlayerChooserId")};
}

boost::json::object OnlineRankedSeriesView::toJson() const {
  boost::json::object json(6);
  json.emplace("seriesId", seriesId);
  json.emplace("format", detail::nameOf(format));
  json.emplace("gameNumber", gameNumber);
  json.emplace("winsByPlayerId", detail::mapToJson(winsByPlayerId));
  json.emplace("lockedDeckIdsByPlayerId", detail::mapToJson(lockedDeckIdsByPlayerId));
  // Left off when no chooser is set, and read back with optionalString to match.
  detail::putIfSet(json, "firstPlayerChooserId", firstPlayerChooserId);
  return json;
}

// An empty object reads as not searching with everything else unset, so an idle status needs no
// further members.
OnlineRankedQueueStatus OnlineRankedQueueStatus::fromJson(const boost::json::object& json) {
  return {.searching = detail::booleanOr(json, "searching", false),
          .format = optionalStandardEnum<OnlineRankedFormat>(json, "format"),
          .deckId = detail::optionalString(json, "deckId"),
          .leaderId = detail::optionalString(json, "leaderId"),
          .joinedAtUtc = optionalTime(json, "joinedAtUtc")};
}

// searching is always written. The other four depend only on whether they are set, not on
// searching, so nothing here clears a format or deck when the search is off.
boost::json::object OnlineRankedQueueStatus::toJson() const {
  boost::json::object json(5);
  json.emplace("searching", searching);
  if (format) json.emplace("format", detail::nameOf(*format));
  detail::putIfSet(json, "deckId", deckId);
  detail::putIfSet(json, "leaderId", leaderId);
  detail::putTimeIfSet(json, "joinedAtUtc", joinedAtUtc);
  return json;
}

// position, accountId and username must be there. The bounty may come from the older rating key,
// where 25 is read as 2,500,000, and the remaining members have fallbacks.
OnlineRankedLeaderboardEntry OnlineRankedLeaderboardEntry::fromJson(const boost::json::object& json) {
  return {.position = detail::requiredInteger(json, "position"),
          .accountId = detail::requiredString(json, "accountId"),
          .username = detail::requiredString(json, "username"),
          .bounty = bountyOf(json, "bounty", "rating"),
          .leaderId = detail::stringOr(json, "leaderId", ""),
          .countryCode = detail::stringOr(json, "countryCode", "un"),
          .isSelf = detail::booleanOr(json, "isSelf", false)};
}

boost::json::object OnlineRankedLeaderboardEntry::toJson() const {
  boost::json::object json(7);
  json.emplace("position", position);
  json.emplace("accountId", accountId);
  json.emplace("username", username);
  json.emplace("bounty", bounty);
  json.emplace("leaderId", leaderId);
  json.emplace("countryCode", countryCode);
  // Written only when true. Most rows can thus do without the key, and its absence reads back as
  // false.
  detail::putIfTrue(json, "isSelf", isSelf);
  return json;
}

// selfEntry and selfEntries are read separately, and neither is filled from the other or looked up
// in entries. A caller that needs them to agree has to see to it before writing.
OnlineRankedLeaderboard OnlineRankedLeaderboard::fromJson(const boost::json::object& json) {
  return {.format = requiredStandardEnum<OnlineRankedFormat>(json, "format"),
          .global = detail::booleanOr(json, "global", false),
          .leaderId = detail::optionalString(json, "leaderId"),
          .entries = detail::recordList(json, "entries", &OnlineRankedLeaderboardEntry::fromJson),
          .selfEntry = detail::optionalRecord(json, "selfEntry", &OnlineRankedLeaderboardEntry::fromJson),
          .selfEntries = detail::recordList(json, "selfEntries", &OnlineRankedLeaderboardEntry::fromJson)};
}

boost::json::object OnlineRankedLeaderboard::toJson() const {
  boost::json::object json(6);
  json.emplace("format", detail::nameOf(format));
  json.emplace("global", global);
  detail::putIfSet(json, "leaderId", leaderId);
  // entries is sent even when empty, whereas selfEntries below is dropped then; recordList reads
  // both, so it has to accept a missing list too.
  json.emplace("entries", detail::recordsToJson(entries));
  if (selfEntry) json.emplace("selfEntry", selfEntry->toJson());
  if (!selfEntries.empty()) json.emplace("selfEntries", detail::recordsToJson(selfEntries));
  return json;
}

// The time is required here, unlike the optional times of the clock and queue records, because a
// point is placed by when it occurred as well as by its game number.
OnlineRankedProgressPoint OnlineRankedProgressPoint::fromJson(const boost::json::object& json) {
  return {.format = requiredStandardEnum<OnlineRankedFormat>(json, "format"),
          .leaderId = detail::requiredString(json, "leaderId"),
          .game = detail::requiredInteger(json, "game"),
          .bounty = bountyOf(json, "bounty", "rating"),
          .occurredAtUtc = detail::requiredDateTime(json, "occurredAtUtc")};
}

// The braced list writes all five members. The time has to be turned into text by
// formatUtcDateTime, since JSON has no date type.
boost::json::object OnlineRankedProgressPoint::toJson() const {
  return {{"format", detail::nameOf(format)},
          {"leaderId", leaderId},
          {"game", game},
          {"bounty", bounty},
          {"occurredAtUtc", formatUtcDateTime(occurredAtUtc)}};
}

// format and leaderId identify the rating and are required; the four numbers fall back to 0.
OnlineRankedLeaderRating OnlineRankedLeaderRating::fromJson(const boost::json::object& json) {
  return {.format = requiredStandardEnum<OnlineRankedFormat>(json, "format"),
          .leaderId = detail::requiredString(json, "leaderId"),
          .bounty = countOr(json, "bounty", 0),
          .games = countOr(json, "games", 0),
          .wins = countOr(json, "wins", 0),
          .losses = countOr(json, "losses", 0)};
}

boost::json::object OnlineRankedLeaderRating::toJson() const {
  return {{"format", detail::nameOf(format)}, {"leaderId", leaderId}, {"bounty", bounty},
          {"games", games},                   {"wins", wins},         {"losses", losses}};
}

// Scans the ratings in order and returns a copy of the first match, or nullopt if there is none.
// Format and leader must both match, since one leader can have a separate rating in each format.
// Being a copy, the result stays valid when the profile changes, and editing it does not alter the
// profile.
std::optional<OnlineRankedLeaderRating> OnlineRankedProfile::ratingFor(OnlineRankedFormat format,
                                                                       std::string_view leaderId) const {
  for (const auto& rating : ratings) {
    if (rating.format == format && rating.leaderId == leaderId) return rating;
  }
  return std::nullopt;
}

// Both lists keep the order they have in the JSON. That matters for ratings, because ratingFor
// takes the first match should a format and leader occur twice.
OnlineRankedProfile OnlineRankedProfile::fromJson(const boost::json::object& json) {
  return {.ratings = detail::recordList(json, "ratings", &OnlineRankedLeaderRating::fromJson),
          .progression = detail::recordList(json, "progression", &OnlineRankedProgressPoint::fromJson)};
}

// Both lists are written even when empty, so a profile without ranked games still has its two
// keys.
boost::json::object OnlineRankedProfile::toJson() const {
  return {{"ratings", detail::recordsToJson(ratings)}, {"progression", detail::recordsToJson(progression)}};
}

}  // namespace zelk::protocol
