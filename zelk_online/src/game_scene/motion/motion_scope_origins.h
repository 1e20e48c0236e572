#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/motion/motion_snapshot.h"

namespace zelk::online::game_scene::motion {

// Where a card's slide into its own lane starts: the player let it go there a moment ago.
struct SceneMotionLaneOrigin {
  std::string cardId{};
  // A newer origin of the same card restarts its positioned animation.
  std::int64_t ordinal = 0;
  SceneMotionZone zone = SceneMotionZone::hand;
  SceneRect sourceRect{};
  SceneDuration recordedAt{};

  friend bool operator==(const SceneMotionLaneOrigin&, const SceneMotionLaneOrigin&) = default;
};

// The rectangles of each DON!! card of a released group, from the group's left edge to its right
// edge, all at the group's top and height.
[[nodiscard]] std::vector<SceneRect> sceneDonGroupCardRects(const SceneRect& group, std::size_t count);

// The flight duration the screen hands the motion layer: none during a motion reset (undo,
// redo, history steps, training rewinds) or on a replay frame reached by a jump.
[[nodiscard]] std::chrono::microseconds sceneEffectiveCardFlightDuration(bool motionResetActive,
                                                                        bool replayFrameFromJump);

// Whether a released card stays lifted for one frame.
struct SceneReleaseLiftQuestion {
  bool mouse = true;
  bool drop = false;
  bool costDon = false;
  bool handCard = false;
  SceneDuration held{};
  bool leftOrReorderedLane = false;
  // The preview protection rule's answer for other cards.
  bool previewProtected = false;
};
[[nodiscard]] bool sceneShouldStartReleaseLift(const SceneReleaseLiftQuestion& question);

// The match screen's lane origins and the rectangles the lane views report for sliding cards.
// Everything runs on the UI thread.
class SceneMotionLaneOrigins {
 public:
  static constexpr double grabSlop = 6;
  static constexpr std::chrono::milliseconds cardFlightDuration{230};

  struct Candidate {
    std::string cardId{};
    SceneRect sourceRect{};
    // The card's slot in its lane; none: no origin.
    std::optional<SceneRect> target{};
  };

  // The origins of one released drag: none when its visual never became active (a plain click)
  // or every candidate lies within 0.5 px of its slot. The ordinal moves once per recording.
  std::vector<SceneMotionLaneOrigin> record(bool visualActive, SceneMotionZone zone,
                                            const std::vector<Candidate>& candidates, SceneDuration now);

  // One origin that needs no slot to compare with (a card leaving the prepared-hand strip);
  // it takes an ordinal of its own.
  SceneMotionLaneOrigin add(const std::string& cardId, SceneMotionZone zone, const SceneRect& sourceRect,
                            SceneDuration now);

  // A lane view reports where it draws a sliding card.
  void recordCurrentRect(const std::string& cardId, const SceneRect& rect);
  // The lane views took the origins over; true when one was held.
  bool consume(const std::vector<std::string>& ids);
  void discard(const std::vector<std::string>& ids);
  // A new match starts without lane origins, current or pending hover rectangles.
  void syncMatchId(const std::string& matchId);

  // Where the card is drawn now: the lane's report, else the eased way from the origin to the slot.
  [[nodiscard]] SceneRect currentRect(const SceneMotionLaneOrigin& origin, const SceneRect& target,
                                      SceneDuration now) const;
  // The sliding card under the pointer, grown by the grab slop on every side, with its current rectangle.
  [[nodiscard]] std::optional<std::pair<std::string, SceneRect>> originAt(
      double x, double y, SceneDuration now,
      const std::function<std::optional<SceneRect>(const SceneMotionLaneOrigin&)>& target) const;

  // Where a card entering the revealed or prepared strip starts: one per card, taking the
  // next ordinal, so a newer entrance of the card restarts its movement.
  SceneMotionLaneOrigin addEntrance(const std::string& cardId, SceneMotionZone zone, const SceneRect& sourceRect,
                                    SceneDuration now);
  // A strip took the entrances over; true when one was held.
  bool consumeEntrances(const std::vector<std::string>& ids);
  // Keeps the entrances of the cards `keep` answers yes for; true when one was dropped.
  bool keepEntrances(const std::function<bool(const std::string&)>& keep);
  [[nodiscard]] const std::vector<SceneMotionLaneOrigin>& entrances() const { return entrances_; }
  [[nodiscard]] const SceneMotionLaneOrigin* entrance(const std::string& cardId) const;

  // The reports waiting for the next-frame hover reconcile, taken once.
  [[nodiscard]] std::vector<std::pair<std::string, SceneRect>> takePendingHoverRects();

  [[nodiscard]] const std::vector<SceneMotionLaneOrigin>& origins() const { return origins_; }
  [[nodiscard]] const SceneMotionLaneOrigin* origin(const std::string& cardId) const;
  [[nodiscard]] std::optional<SceneRect> reportedRect(const std::string& cardId) const;
  // Live: the motion layer reads it on every build.
  [[nodiscard]] const engine::OrderedMap<std::string, SceneRect>& currentRects() const { return currentRects_; }
  [[nodiscard]] std::int64_t ordinal() const { return ordinal_; }

 private:
  std::vector<SceneMotionLaneOrigin> origins_{};
  std::vector<SceneMotionLaneOrigin> entrances_{};
  engine::OrderedMap<std::string, SceneRect> currentRects_{};
  std::vector<std::pair<std::string, SceneRect>> pendingHoverRects_{};
  std::int64_t ordinal_ = 0;
  std::optional<std::string> matchId_{};
};

}  // namespace zelk::online::game_scene::motion
