/*
 * Holds the arithmetic and small decisions behind one drawn card, with no drawing and no item
 * state. A rest turn goes from elapsed time to progress and from there to a turn between 0 and 1,
 * while lift and shadow are worked out from a plain input record. Further helpers choose the drawn
 * size, the tracking id and the preview data. The tap tracker is the one part with memory: a press
 * arms it, and the matching release or cancel clears it, so press must come before release.
 */
#include "game_scene/views/scene_card_frame.h"

#include <algorithm>
#include <cmath>

namespace zelk::online::game_scene::views {

double SceneCardRestAnimation::start() const {
  return std::clamp(startValue.value_or(direction == SceneCardRestAnimationDirection::toRested ? 0.0 : 1.0), 0.0, 1.0);
}

// Scales the duration by the distance left to turn, so partial turns keep the speed of a full one.
// With a start of 0.5 towards rested and 190 ms, the span is 95000 microseconds; after 47500 the
// progress is 0.5 and sceneCardRestTurnAt gives 0.75.
double sceneCardRestProgress(const SceneCardRestAnimation& animation, microseconds duration, microseconds now) {
  const double travel = std::abs(animation.target() - animation.start());
  // Nothing to turn or no duration counts as finished, which puts the card straight on its target.
  if (duration < microseconds(1) || travel == 0) return 1;
  const auto elapsed = now - animation.startedAt;
  if (elapsed < microseconds(1)) return 0;
  const double span = std::max(1.0, std::round(static_cast<double>(duration.count()) * travel));
  return std::clamp(static_cast<double>(elapsed.count()) / span, 0.0, 1.0);
}

double sceneCardRestTurnAt(const SceneCardRestAnimation& animation, microseconds duration, microseconds now) {
  const double progress = sceneCardRestProgress(animation, duration, now);
  const double start = animation.start();
  return animation.direction == SceneCardRestAnimationDirection::toRested ? start + (1 - start) * progress
                                                                          : start * (1 - progress);
}

// The two halves mirror each other around 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375.
double easeInOutCubic(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

double easeOutCubic(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return 1 - std::pow(1 - t, 3);
}

QSizeF sceneCardBoxSize(QSizeF box) {
  // Negative sides are replaced as well, but a side of zero is kept. Width and height are judged
  // separately, so one may be the reference value and the other the box's own.
  const auto usable = [](double value) { return std::isfinite(value) && value >= 0; };
  return {usable(box.width()) ? box.width() : sceneReferenceCardSize.width(),
          usable(box.height()) ? box.height() : sceneReferenceCardSize.height()};
}

QSizeF sceneCardDrawnSize(QSizeF box, std::optional<QSizeF> visualSize, bool rested, bool turnedBox) {
  if (visualSize) return *visualSize;
  const QSizeF size = sceneCardBoxSize(box);
  return rested && turnedBox ? size.transposed() : size;
}

SceneCardLift sceneCardLift(const SceneCardLiftInput& input) {
  const bool selectedLift = input.selected && input.liftWhenSelected;
  // Dragging suppresses the lift but not the shadow, which a dragged or elevated card gets even
  // with direction none.
  const bool lifted = !input.dragging && ((input.hovered && input.hoverEnabled) || selectedLift);
  const SceneSize size{input.drawnSize.width(), input.drawnSize.height()};
  const auto fraction =
      sceneCardHoverOffset(size, input.direction, input.hoverEnabled || selectedLift, lifted,
                           input.pressed || input.releaseLifting, sceneCardHoverLift(size));
  SceneCardLift lift;
  // The fractions are shares of the drawn size: -0.1 on a card 140 high moves it by -14 pixels.
  lift.offset = {fraction[0] * size.width, fraction[1] * size.height};
  const bool directed = input.direction != SceneHoverDirection::none;
  lift.shadowShown = input.dragging || input.elevated ||
                     (directed && (selectedLift || (input.hovered && input.hoverEnabled) || input.pressed ||
                                   input.releaseLifting));
  if (!lift.shadowShown) return lift;
  lift.shadowOpacity = sceneCardShadowOpacity;
  lift.shadowBlur = sceneCardShadowBlur;
  // A rested card's shadow falls to positive x whatever its hover direction.
  if (input.rested) {
    lift.shadowOffset = {sceneCardShadowOffset, 0};
  } else {
    switch (input.direction) {
      case SceneHoverDirection::up:
        lift.shadowOffset = {0, sceneCardShadowOffset};
        break;
      case SceneHoverDirection::right:
        lift.shadowOffset = {-sceneCardShadowOffset, 0};
        break;
      case SceneHoverDirection::left:
        lift.shadowOffset = {sceneCardShadowOffset, 0};
        break;
      case SceneHoverDirection::none:
        break;
    }
  }
  return lift;
}

std::optional<QRectF> sceneCardDistinctVisualRect(const QRectF& rect, const std::optional<QRectF>& visual) {
  if (!visual) return std::nullopt;
  const QPointF delta = visual->center() - rect.center();
  // Only the centres are compared, so a rect that merely grew around the same centre is not
  // distinct. A shift of (0.3, 0.3) is about 0.42 and is dropped; (3, 4) is 5 and is kept.
  if (std::hypot(delta.x(), delta.y()) < 0.5) return std::nullopt;
  return visual;
}

QString sceneCardInteractionId(const QString& interactionId, const QString& previewCardId, const QString& hoverKey) {
  if (!interactionId.isEmpty()) return interactionId;
  if (!previewCardId.isEmpty()) return previewCardId;
  if (!hoverKey.isEmpty()) return QStringLiteral("hover:") + hoverKey;
  return {};
}

QVariantMap sceneVisibleCardPreview(const QString& cardId, const QString& label, const QString& sceneCardId,
                                    bool faceDown, bool unknown) {
  if (faceDown || unknown) return {};
  return {{QStringLiteral("sceneCardId"), sceneCardId},
          {QStringLiteral("cardId"), cardId},
          {QStringLiteral("label"), label}};
}

QString sceneCardSelectionOrderKey(const QString& interactionId, int selectionOrder) {
  return QStringLiteral("game-scene-selection-order-") +
         (interactionId.isEmpty() ? QString::number(selectionOrder) : interactionId);
}

void SceneCardTapTracker::press(int pointer, QPointF position, QRectF tapRect, std::optional<milliseconds> eventTime,
                                microseconds clock) {
  pending_ = Pending{pointer, position, tapRect, eventTime, clock};
}

bool SceneCardTapTracker::release(int pointer, QPointF position, std::optional<milliseconds> eventTime,
                                  microseconds clock, std::optional<milliseconds> tapTimeout) {
  // Copied before the reset so that each return below leaves the tracker empty, even for a release
  // by another pointer.
  const auto pending = pending_;
  pending_.reset();
  if (!pending || pending->pointer != pointer) return false;
  if (tapTimeout) {
    microseconds held{};
    if (eventTime && pending->eventTime) held = std::max(microseconds(0), microseconds(*eventTime - *pending->eventTime));
    // Missing, equal or backward event times give no usable duration, so the frame clock decides
    // instead.
    if (held == microseconds(0)) held = std::max(microseconds(0), clock - pending->clock);
    // Reaching the limit is already too long: with 300 ms, 299 is still a tap and 300 is not.
    if (held >= *tapTimeout) return false;
  }
  // The rect is the one stored at the press, so a card that moves meanwhile does not shift the tap
  // area; its edges count as inside.
  const QRectF& r = pending->tapRect;
  return position.x() >= r.left() && position.x() <= r.right() && position.y() >= r.top() &&
         position.y() <= r.bottom();
}

void SceneCardTapTracker::cancel(int pointer) {
  if (pending_ && pending_->pointer == pointer) pending_.reset();
}

std::optional<QRectF> SceneCardTapTracker::tapRect() const {
  if (!pending_) return std::nullopt;
  return pending_->tapRect;
}

}  // namespace zelk::online::game_scene::views
