#pragma once

// The protocol's records come before any Qt header, whose keywords they use as names.
#include "match_snapshot.h"
#include "room_records.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/views/scene_keyed_list_model.h"

namespace zelk::online::game_scene::views {

inline constexpr double sceneMatchClockHeight = 44;
inline constexpr double sceneMatchClockMaxWidth = 440;
inline constexpr int sceneMatchClockColorDuration = 180;

// Whole minutes, ":", then two-digit seconds, the seconds rounded up.
[[nodiscard]] std::string sceneClockText(std::int64_t milliseconds);

// The snapshot's game clock, else its ranked clock, else the room's game clock, else its ranked clock.
[[nodiscard]] std::optional<protocol::OnlineRankedClockView> sceneMatchClock(
    const std::optional<protocol::OnlineMatchSnapshot>& snapshot, const std::optional<protocol::OnlineRoomView>& room);

struct SceneMatchClockLine {
  std::string playerId{};
  // Untrusted: shown as plain text only.
  std::string displayName{};
  std::int64_t remainingMilliseconds = 0;
  bool active = false;

  friend bool operator==(const SceneMatchClockLine&, const SceneMatchClockLine&) = default;
};

// At most two lines, the viewer first; the remaining time of each player
// comes from the screen's clock box.
[[nodiscard]] std::vector<SceneMatchClockLine> sceneMatchClockLines(
    const std::vector<protocol::OnlineRoomPlayerView>& players, const protocol::OnlineRankedClockView& clock,
    const std::optional<std::string>& viewerPlayerId,
    const std::function<std::int64_t(const std::string& playerId)>& remainingMilliseconds);

// The clock box's lines as the view binds them; the screen's clock box
// pushes new lines on every tick.
class SceneMatchClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* lines READ lines CONSTANT)

 public:
  explicit SceneMatchClock(QObject* parent = nullptr);

  void setLines(const std::vector<SceneMatchClockLine>& lines);
  [[nodiscard]] bool shown() const { return lines_.count() > 0; }
  [[nodiscard]] SceneKeyedListModel* lines() { return &lines_; }

 Q_SIGNALS:
  void changed();

 private:
  SceneKeyedListModel lines_;
};

}  // namespace zelk::online::game_scene::views
