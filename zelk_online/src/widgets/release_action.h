#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zelk::online {

using RectGetter = std::function<std::optional<QRectF>()>;
using ReleaseAction = std::function<void()>;

// The one scope of a screen whose rows may be rebuilt during a press: a
// release still runs the action armed at the press when it lands on the
// id's new holder or on the place the pressed control had.
class ReleaseActionTracker;

class ReleaseActionScopeState {
 public:
  ReleaseActionScopeState() = default;
  ReleaseActionScopeState(const ReleaseActionScopeState&) = delete;
  ReleaseActionScopeState& operator=(const ReleaseActionScopeState&) = delete;
  // Controls still registered forget the scope, which may go before them.
  ~ReleaseActionScopeState();

  void registerTarget(const QString& id, const void* owner, RectGetter rect);
  // Only the control that holds the id may give it up.
  void unregisterTarget(const QString& id, const void* owner);
  void arm(const QString& id, ReleaseAction callback, QRectF pressRect, int pointer);
  ReleaseAction takePointerUpCallback(int pointer, QPointF position);
  bool handlePointerUp(int pointer, QPointF position);
  void cancelPointer(int pointer);

  bool hasTarget(const QString& id) const { return targets_.contains(id); }

 private:
  struct Target {
    const void* owner;
    RectGetter rect;
  };
  struct Armed {
    QString id;
    QRectF pressRect;
    ReleaseAction callback;
  };
  friend class ReleaseActionTracker;
  QHash<QString, Target> targets_;
  QHash<int, Armed> armed_;
  QSet<ReleaseActionTracker*> members_;
};

// The press, hover and release state of one release-action control: its
// action runs when the pointer that pressed it is released over it (its
// current place or the place it had at the press), never on the press.
class ReleaseActionTracker {
 public:
  struct Hooks {
    RectGetter globalRect;
    // The actions as of the latest rebuild; none when absent.
    std::function<ReleaseAction()> primaryAction;
    std::function<ReleaseAction()> secondaryAction;
    std::function<void()> changed;
  };

  explicit ReleaseActionTracker(Hooks hooks);
  ~ReleaseActionTracker();
  ReleaseActionTracker(const ReleaseActionTracker&) = delete;
  ReleaseActionTracker& operator=(const ReleaseActionTracker&) = delete;

  void syncScopeRegistration(ReleaseActionScopeState* scope, const std::optional<QString>& id);
  void pointerDown(int pointer, int buttons, QPointF position);
  void pointerMove(int pointer, QPointF position);
  void pointerUp(int pointer, QPointF position);
  void pointerCancel(int pointer);
  // Drops the press without withdrawing what it armed in the scope.
  void forgetPointer();
  void hoverEnter();
  void hoverExit();

  bool enabled() const;
  bool tracking() const { return trackedPointer_.has_value(); }
  std::optional<int> trackedPointer() const { return trackedPointer_; }
  bool armedInside() const { return armedInside_; }
  bool hovered() const { return hovered_; }
  bool showArmedFeedback(bool showFeedback) const { return showFeedback && enabled() && tracking() && armedInside_; }
  bool showHoverFeedback(bool showFeedback) const { return showFeedback && enabled() && hovered_ && !tracking(); }

 private:
  friend class ReleaseActionScopeState;
  bool containsReleasePosition(QPointF position) const;
  void resetPointerState();
  void notify() const;

  Hooks hooks_;
  std::optional<int> trackedPointer_;
  bool secondaryPress_ = false;
  bool hovered_ = false;
  bool armedInside_ = false;
  std::optional<QRectF> pressRect_;
  ReleaseActionScopeState* scope_ = nullptr;
  std::optional<QString> registeredId_;
};

// The tint of a control: alpha 0.16 while armed, 0.08 while hovered, else none.
std::optional<QColor> zelkReleaseActionFeedbackColor(QColor base, bool armed, bool hovered);

enum class ReleaseActionHitDisposition { empty, blocked, counterEmptyChain };

struct ReleaseActionHitMarker {
  bool active = false;
  bool countsAsEmptyChain = false;
  std::optional<int> pointer;
};

// Markers of a hit path, innermost hit first: the first active one decides.
ReleaseActionHitDisposition releaseActionHitDisposition(const std::vector<ReleaseActionHitMarker>& path);
bool hitPathContainsActiveReleaseActionTarget(const std::vector<ReleaseActionHitMarker>& path, int pointer);

}  // namespace zelk::online
