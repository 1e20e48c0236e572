/*
 * Keeps the open overlays in opening order and decides whether a pointer's release counts as an
 * outside click.
 */
#include "widgets/overlay_dismiss.h"

#include <algorithm>

namespace zelk::online {

OverlayDismissStack& OverlayDismissStack::instance() {
  static OverlayDismissStack stack;
  return stack;
}

void OverlayDismissStack::registerToken(const void* token) {
  // Registering again moves the token to the top instead of listing it twice.
  unregisterToken(token);
  tokens_.push_back(token);
}

void OverlayDismissStack::unregisterToken(const void* token) {
  tokens_.erase(std::remove(tokens_.begin(), tokens_.end(), token), tokens_.end());
}

bool OverlayDismissStack::isTop(const void* token) const { return !tokens_.empty() && tokens_.back() == token; }

void OutsideClickTracker::press(int pointer, bool isTop, bool outside) {
  if (isTop && outside) outsidePointers_.insert(pointer);
}

bool OutsideClickTracker::release(int pointer, bool isTop, bool outside) {
  // Forgotten even when the release does not dismiss, so a pointer id used again starts afresh.
  const bool pressedOutside = outsidePointers_.remove(pointer);
  return isTop && pressedOutside && outside;
}

}  // namespace zelk::online
