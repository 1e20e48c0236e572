/*
 * Picks the clock to show, builds up to two player lines from it and hands them to the view as
 * keyed rows. sceneMatchClock chooses the source, sceneMatchClockLines orders the players and
 * fills in their time, and SceneMatchClock::setLines formats the text and feeds the list model.
 * Since the player id is the row key, a tick that changes just the time updates values in place.
 */
#include "game_scene/views/scene_match_clock.h"

#include <algorithm>
#include <cstdio>

namespace zelk::online::game_scene::views {

std::string sceneClockText(std::int64_t milliseconds) {
  // Adding 999 rounds up: 59001 ms gives 60 and reads 1:00, 1 ms reads 0:01, and a negative time
  // is held at 0.
  const std::int64_t seconds = std::max<std::int64_t>(0, (milliseconds + 999) / 1000);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::optional<protocol::OnlineRankedClockView> sceneMatchClock(
    const std::optional<protocol::OnlineMatchSnapshot>& snapshot, const std::optional<protocol::OnlineRoomView>& room) {
  if (snapshot && snapshot->gameClock) return snapshot->gameClock;
  if (snapshot && snapshot->rankedClock) return snapshot->rankedClock;
  if (room && room->gameClock) return room->gameClock;
  if (room && room->rankedClock) return room->rankedClock;
  return std::nullopt;
}

std::vector<SceneMatchClockLine> sceneMatchClockLines(
    const std::vector<protocol::OnlineRoomPlayerView>& players, const protocol::OnlineRankedClockView& clock,
    const std::optional<std::string>& viewerPlayerId,
    const std::function<std::int64_t(const std::string& playerId)>& remainingMilliseconds) {
  std::vector<const protocol::OnlineRoomPlayerView*> ordered;
  for (const auto& player : players) {
    if (viewerPlayerId && player.playerId == *viewerPlayerId)
      ordered.insert(ordered.begin(), &player);
    else
      ordered.push_back(&player);
  }
  // Cut after the ordering, so the viewer survives from any place: A, V, B becomes V, A, B and
  // then V, A.
  if (ordered.size() > 2) ordered.resize(2);
  std::vector<SceneMatchClockLine> lines;
  for (const auto* player : ordered) {
    lines.push_back({.playerId = player->playerId,
                     .displayName = player->displayName,
                     .remainingMilliseconds = remainingMilliseconds ? remainingMilliseconds(player->playerId) : 0,
                     .active = clock.activePlayerId && *clock.activePlayerId == player->playerId});
  }
  return lines;
}

SceneMatchClock::SceneMatchClock(QObject* parent)
    : QObject(parent), lines_({"key", "playerId", "displayName", "timeText", "active", "first"}) {}

void SceneMatchClock::setLines(const std::vector<SceneMatchClockLine>& lines) {
  // Read before setRows, because shown() looks at the model's current count.
  const bool wasShown = shown();
  std::vector<QVariantMap> rows;
  for (const auto& line : lines) {
    const QString id = QString::fromStdString(line.playerId);
    // rows is still empty while the first map is built, so "first" is true there alone.
    rows.push_back({{QStringLiteral("key"), id},
                    {QStringLiteral("playerId"), id},
                    {QStringLiteral("displayName"), QString::fromStdString(line.displayName)},
                    {QStringLiteral("timeText"), QString::fromStdString(sceneClockText(line.remainingMilliseconds))},
                    {QStringLiteral("active"), line.active},
                    {QStringLiteral("first"), rows.empty()}});
  }
  lines_.setRows(rows);
  if (wasShown != shown()) Q_EMIT changed();
}

}  // namespace zelk::online::game_scene::views
