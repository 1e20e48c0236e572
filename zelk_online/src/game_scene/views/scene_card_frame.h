#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <optional>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

using std::chrono::microseconds;
using std::chrono::milliseconds;

inline constexpr QSizeF sceneReferenceCardSize{99.46, 138.25};
inline constexpr milliseconds sceneCardSlideDuration{110};
inline constexpr milliseconds sceneCardRestDuration{190};
inline constexpr double sceneCardShadowOpacity = 0.34;
inline constexpr double sceneCardShadowBlur = 7;
inline constexpr double sceneCardShadowOffset = 4;

enum class SceneCardRestAnimationDirection { toRested, toActive };

// One timed rest turn: 0 is upright, 1 a quarter turn.
struct SceneCardRestAnimation {
  std::int64_t id = 0;
  SceneCardRestAnimationDirection direction = SceneCardRestAnimationDirection::toRested;
  microseconds startedAt{};
  std::optional<double> startValue{};

  [[nodiscard]] double target() const { return direction == SceneCardRestAnimationDirection::toRested ? 1 : 0; }
  // Clamped to 0..1; none starts from the opposite end of the target.
  [[nodiscard]] double start() const;
  [[nodiscard]] bool sameAs(const SceneCardRestAnimation& other) const {
    return id == other.id && direction == other.direction && startedAt == other.startedAt;
  }

  friend bool operator==(const SceneCardRestAnimation&, const SceneCardRestAnimation&) = default;
};

// A partial turn takes the same share of the full duration as of the quarter turn.
[[nodiscard]] double sceneCardRestProgress(const SceneCardRestAnimation& animation, microseconds duration,
                                           microseconds now);
[[nodiscard]] double sceneCardRestTurnAt(const SceneCardRestAnimation& animation, microseconds duration,
                                         microseconds now);
[[nodiscard]] double easeInOutCubic(double t);
[[nodiscard]] double easeOutCubic(double t);

// A box that is unbounded or not a number takes the reference card size in
// that direction; a rested card in a turned box is drawn portrait.
[[nodiscard]] QSizeF sceneCardBoxSize(QSizeF box);
[[nodiscard]] QSizeF sceneCardDrawnSize(QSizeF box, std::optional<QSizeF> visualSize, bool rested, bool turnedBox);

struct SceneCardLiftInput {
  QSizeF drawnSize{};
  SceneHoverDirection direction = SceneHoverDirection::up;
  bool selected = false;
  bool liftWhenSelected = true;
  bool dragging = false;
  bool elevated = false;
  bool rested = false;
  bool hovered = false;
  bool pressed = false;
  bool releaseLifting = false;
  bool hoverEnabled = true;
};

struct SceneCardLift {
  // In pixels, applied to the whole drawn card.
  QPointF offset{};
  bool shadowShown = false;
  QPointF shadowOffset{};
  double shadowOpacity = 0;
  double shadowBlur = 0;
};

[[nodiscard]] SceneCardLift sceneCardLift(const SceneCardLiftInput& input);

// The painted rect travels to the drag start only when it stands visibly apart.
[[nodiscard]] std::optional<QRectF> sceneCardDistinctVisualRect(const QRectF& rect, const std::optional<QRectF>& visual);

// The id under which the screen tracks the card; empty for none.
[[nodiscard]] QString sceneCardInteractionId(const QString& interactionId, const QString& previewCardId,
                                             const QString& hoverKey);
// The preview data of a card (sceneCardId, cardId, label), or an empty map
// when the card is face down or unknown to the viewer: the one test of
// whether a table card may be previewed.
[[nodiscard]] QVariantMap sceneVisibleCardPreview(const QString& cardId, const QString& label,
                                                  const QString& sceneCardId, bool faceDown = false,
                                                  bool unknown = false);
[[nodiscard]] QString sceneCardSelectionOrderKey(const QString& interactionId, int selectionOrder);

// The direct tap of one frame: the press that armed it must come back as the
// same pointer, inside the tap rect, before the time limit.
class SceneCardTapTracker {
 public:
  void press(int pointer, QPointF position, QRectF tapRect, std::optional<milliseconds> eventTime, microseconds clock);
  // Answers whether the release is a tap, and forgets the press either way.
  [[nodiscard]] bool release(int pointer, QPointF position, std::optional<milliseconds> eventTime, microseconds clock,
                             std::optional<milliseconds> tapTimeout);
  void cancel(int pointer);
  void forget() { pending_.reset(); }
  [[nodiscard]] bool pending() const { return pending_.has_value(); }
  [[nodiscard]] std::optional<QRectF> tapRect() const;

 private:
  struct Pending {
    int pointer;
    QPointF position;
    QRectF tapRect;
    std::optional<milliseconds> eventTime;
    microseconds clock;
  };
  std::optional<Pending> pending_;
};

}  // namespace zelk::online::game_scene::views
