/*
 * Runs a control's action when the pointer that pressed it is released over it, even if the
 * control was rebuilt in between. A tracker handles the pointer events of one control, while a
 * scope keeps the action armed at the press for each pointer, so that it can outlive the tracker.
 * The tracker takes the action back in pointerUp(); handlePointerUp() runs what is still armed
 * without needing a tracker. Scope and trackers point at each other, so each destructor has to
 * undo the link from its side.
 */
#include "widgets/release_action.h"

namespace zelk::online {

ReleaseActionScopeState::~ReleaseActionScopeState() {
  // With both fields cleared, a tracker destroyed or synced later does not call into the destroyed
  // scope.
  for (ReleaseActionTracker* member : std::as_const(members_)) {
    member->scope_ = nullptr;
    member->registeredId_.reset();
  }
}

void ReleaseActionScopeState::registerTarget(const QString& id, const void* owner, RectGetter rect) {
  // Replaces an entry with the same id, so a rebuilt row may register before the old one goes; the
  // owner check in unregisterTarget() then keeps the new entry.
  targets_.insert(id, Target{owner, std::move(rect)});
}

void ReleaseActionScopeState::unregisterTarget(const QString& id, const void* owner) {
  const auto found = targets_.constFind(id);
  if (found != targets_.cend() && found->owner == owner) targets_.erase(found);
}

void ReleaseActionScopeState::arm(const QString& id, ReleaseAction callback, QRectF pressRect, int pointer) {
  armed_.insert(pointer, Armed{id, pressRect, std::move(callback)});
}

ReleaseAction ReleaseActionScopeState::takePointerUpCallback(int pointer, QPointF position) {
  const auto found = armed_.find(pointer);
  if (found == armed_.end()) return nullptr;
  // Copied because erasing invalidates the iterator, and erased before the hit test so that a
  // release uses up the entry even when it misses.
  const Armed entry = *found;
  armed_.erase(found);
  // Pressed at x 0, y 0, 100 wide and 40 high, with the id's new holder just below at y 40 and the
  // same size: releases at (50, 20) and (50, 60) both run the action, one at (50, 100) does not.
  // The action is the one from the press, not the new holder's.
  const auto holder = targets_.constFind(entry.id);
  if (holder != targets_.cend() && holder->rect) {
    const std::optional<QRectF> current = holder->rect();
    if (current && current->contains(position)) return entry.callback;
  }
  return entry.pressRect.contains(position) ? entry.callback : nullptr;
}

bool ReleaseActionScopeState::handlePointerUp(int pointer, QPointF position) {
  const ReleaseAction callback = takePointerUpCallback(pointer, position);
  if (!callback) return false;
  callback();
  return true;
}

void ReleaseActionScopeState::cancelPointer(int pointer) { armed_.remove(pointer); }

ReleaseActionTracker::ReleaseActionTracker(Hooks hooks) : hooks_(std::move(hooks)) {}

ReleaseActionTracker::~ReleaseActionTracker() {
  // Gives up the id but leaves the armed action in the scope, so a release after a rebuild still
  // finds it.
  if (scope_ != nullptr && registeredId_) scope_->unregisterTarget(*registeredId_, this);
  if (scope_ != nullptr) scope_->members_.remove(this);
}

bool ReleaseActionTracker::enabled() const {
  return (hooks_.primaryAction && hooks_.primaryAction()) || (hooks_.secondaryAction && hooks_.secondaryAction());
}

void ReleaseActionTracker::notify() const {
  if (hooks_.changed) hooks_.changed();
}

void ReleaseActionTracker::syncScopeRegistration(ReleaseActionScopeState* scope, const std::optional<QString>& id) {
  if (scope == scope_ && id == registeredId_) return;
  if (scope_ != nullptr && registeredId_) scope_->unregisterTarget(*registeredId_, this);
  if (scope_ != nullptr) scope_->members_.remove(this);
  scope_ = scope;
  registeredId_ = id;
  if (scope_ != nullptr) scope_->members_.insert(this);
  if (scope_ != nullptr && registeredId_) scope_->registerTarget(*registeredId_, this, hooks_.globalRect);
}

bool ReleaseActionTracker::containsReleasePosition(QPointF position) const {
  const std::optional<QRectF> current = hooks_.globalRect ? hooks_.globalRect() : std::nullopt;
  return (current && current->contains(position)) || (pressRect_ && pressRect_->contains(position));
}

void ReleaseActionTracker::pointerDown(int pointer, int buttons, QPointF position) {
  const bool primary = (buttons & 1) != 0;
  const bool secondary = (buttons & 2) != 0;
  const ReleaseAction onPressed = hooks_.primaryAction ? hooks_.primaryAction() : nullptr;
  const ReleaseAction onSecondaryPressed = hooks_.secondaryAction ? hooks_.secondaryAction() : nullptr;
  if (!((primary && onPressed) || (secondary && onSecondaryPressed))) return;
  // A new press takes over the tracker, so the action armed for the earlier pointer is withdrawn.
  if (trackedPointer_ && scope_ != nullptr) scope_->cancelPointer(*trackedPointer_);
  trackedPointer_ = pointer;
  // With both bits set, as in buttons 3, the press counts as secondary.
  secondaryPress_ = secondary;
  pressRect_ = hooks_.globalRect ? hooks_.globalRect() : std::nullopt;
  armedInside_ = containsReleasePosition(position);
  hovered_ = armedInside_;
  notify();
  const ReleaseAction action = secondary ? onSecondaryPressed : onPressed;
  // Without an id or a press rectangle nothing is armed; pointerUp() tests for the same and then
  // falls back on the control's own action.
  if (scope_ != nullptr && registeredId_ && action && pressRect_) scope_->arm(*registeredId_, action, *pressRect_, pointer);
}

void ReleaseActionTracker::pointerMove(int pointer, QPointF position) {
  if (trackedPointer_ != pointer) return;
  const bool inside = containsReleasePosition(position);
  if (inside == armedInside_ && inside == hovered_) return;
  armedInside_ = inside;
  hovered_ = inside;
  notify();
}

void ReleaseActionTracker::pointerUp(int pointer, QPointF position) {
  if (trackedPointer_ != pointer) return;
  const bool inside = containsReleasePosition(position);
  const bool byScope = scope_ != nullptr && registeredId_ && pressRect_;
  // Must come before resetPointerState(), which would withdraw the armed action from the scope.
  ReleaseAction scoped = byScope ? scope_->takePointerUpCallback(pointer, position) : nullptr;
  const bool wasSecondary = secondaryPress_;
  resetPointerState();
  hovered_ = inside;
  notify();
  // The scope's answer is final: when it returns nothing, the control's own action is not tried.
  if (byScope) {
    if (scoped) scoped();
    return;
  }
  if (!inside) return;
  // Asked for anew, so without a scope the release runs the action of the latest rebuild, not the
  // one from the press.
  const ReleaseAction action = wasSecondary ? (hooks_.secondaryAction ? hooks_.secondaryAction() : nullptr)
                                            : (hooks_.primaryAction ? hooks_.primaryAction() : nullptr);
  if (action) action();
}

void ReleaseActionTracker::pointerCancel(int pointer) {
  (void)pointer;
  resetPointerState();
  notify();
}

void ReleaseActionTracker::forgetPointer() {
  trackedPointer_.reset();
  secondaryPress_ = false;
  armedInside_ = false;
  pressRect_.reset();
  notify();
}

void ReleaseActionTracker::resetPointerState() {
  // Here the armed action goes too, unlike in forgetPointer(). The hover state is left to the
  // callers.
  if (trackedPointer_ && scope_ != nullptr) scope_->cancelPointer(*trackedPointer_);
  trackedPointer_.reset();
  secondaryPress_ = false;
  armedInside_ = false;
  pressRect_.reset();
}

void ReleaseActionTracker::hoverEnter() {
  if (hovered_) return;
  hovered_ = true;
  notify();
}

void ReleaseActionTracker::hoverExit() {
  if (!hovered_ && !(tracking() && armedInside_)) return;
  hovered_ = false;
  // Ends the armed look but not the press: pointerUp() tests the position itself, so a release
  // inside can still run the action.
  if (tracking()) armedInside_ = false;
  notify();
}

std::optional<QColor> zelkReleaseActionFeedbackColor(QColor base, bool armed, bool hovered) {
  if (!armed && !hovered) return std::nullopt;
  // Armed wins over hovered, and the alpha replaces whatever alpha the base colour had.
  base.setAlphaF(armed ? 0.16f : 0.08f);
  return base;
}

ReleaseActionHitDisposition releaseActionHitDisposition(const std::vector<ReleaseActionHitMarker>& path) {
  for (const ReleaseActionHitMarker& marker : path) {
    // Inactive markers are passed over: for an inactive marker followed by an active one that
    // counts as empty chain, the answer is counterEmptyChain, whatever lies further out.
    if (!marker.active) continue;
    return marker.countsAsEmptyChain ? ReleaseActionHitDisposition::counterEmptyChain
                                     : ReleaseActionHitDisposition::blocked;
  }
  return ReleaseActionHitDisposition::empty;
}

bool hitPathContainsActiveReleaseActionTarget(const std::vector<ReleaseActionHitMarker>& path, int pointer) {
  for (const ReleaseActionHitMarker& marker : path) {
    // A marker without a pointer does not match, since an empty optional equals no number.
    if (marker.active && marker.pointer == pointer) return true;
  }
  return false;
}

}  // namespace zelk::online
