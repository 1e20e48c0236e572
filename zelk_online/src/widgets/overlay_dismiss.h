#pragma once

#include <QPointF>
#include <QSet>

#include <vector>

namespace zelk::online {

// The open dismissable overlays of the process in the order they opened:
// only the newest one reacts to an outside click.
class OverlayDismissStack {
 public:
  static OverlayDismissStack& instance();

  void registerToken(const void* token);
  void unregisterToken(const void* token);
  bool isTop(const void* token) const;
  bool empty() const { return tokens_.empty(); }

 private:
  std::vector<const void*> tokens_;
};

// An outside click closes on its release, and only when its press was outside
// too and the overlay was the top one at the press and at the release.
class OutsideClickTracker {
 public:
  void press(int pointer, bool isTop, bool outside);
  // Whether the release dismisses.
  bool release(int pointer, bool isTop, bool outside);
  void cancel(int pointer) { outsidePointers_.remove(pointer); }

 private:
  QSet<int> outsidePointers_;
};

}  // namespace zelk::online
