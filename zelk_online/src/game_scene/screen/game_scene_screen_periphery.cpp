// The mobile panels: at most one is open, and a panel asked for while another is open
// waits for the other's drawer to close (or for the close delay) and then one frame.
#include "game_scene/screen/game_scene_screen.h"

namespace zelk::online::game_scene {

// The token is tested before screen_ is read, so a delayed callback whose token has expired or
// turned false stops without touching the screen.
bool GameSceneScreenPeriphery::alive(const std::weak_ptr<bool>& token) const {
  const auto held = token.lock();
  return held && *held && screen_.shown();
}

void GameSceneScreenPeriphery::changed() {
  if (screen_.shown()) screen_.requestRebuild();
}

bool GameSceneScreenPeriphery::bottomUtilityAvailable() const {
  return screen_.composition().bottomUtilityAvailable;
}

void GameSceneScreenPeriphery::openMenu() { requestMobilePanelOpen(SceneMobilePanelSide::menu); }
void GameSceneScreenPeriphery::openHistory() { requestMobilePanelOpen(SceneMobilePanelSide::history); }
void GameSceneScreenPeriphery::openReveal() { requestMobilePanelOpen(SceneMobilePanelSide::reveal); }

void GameSceneScreenPeriphery::openBottomUtility() {
  if (bottomUtilityAvailable()) requestMobilePanelOpen(SceneMobilePanelSide::bottomUtility);
}

// The drawer flag is lowered even when the menu is not the tracked panel, a case in which
// beginMobilePanelClose does nothing.
void GameSceneScreenPeriphery::closeMenu() {
  beginMobilePanelClose(SceneMobilePanelSide::menu);
  setDrawer(SceneMobilePanelSide::menu, false);
}

void GameSceneScreenPeriphery::closeHistory() {
  beginMobilePanelClose(SceneMobilePanelSide::history);
  setDrawer(SceneMobilePanelSide::history, false);
}

void GameSceneScreenPeriphery::closeMobilePanel(SceneMobilePanelSide side) {
  switch (side) {
    case SceneMobilePanelSide::history: closeHistory(); return;
    case SceneMobilePanelSide::menu: closeMenu(); return;
    case SceneMobilePanelSide::reveal:
    case SceneMobilePanelSide::bottomUtility:
      // These two sides have no drawer flag in setDrawer, so their close ends through
      // handleMobilePanelChanged or the close timer.
      screen_.environment_.hideKeyboard();
      beginMobilePanelClose(side);
      return;
  }
}

void GameSceneScreenPeriphery::setDrawer(SceneMobilePanelSide side, bool open) {
  if (side == SceneMobilePanelSide::history) screen_.setStartDrawerOpen(open);
  if (side == SceneMobilePanelSide::menu) screen_.setEndDrawerOpen(open);
}

void GameSceneScreenPeriphery::requestMobilePanelOpen(SceneMobilePanelSide side) {
  auto& state = screen_.state_;
  // Checked here too because a queued request arrives a frame later, when the bottom utility may
  // no longer be available; it is then dropped.
  if (side == SceneMobilePanelSide::bottomUtility && !bottomUtilityAvailable()) return;
  const auto open = state.mobilePanelSide;
  if (open && *open != side) {
    // The last request wins. With history open, asking for the menu queues it and closes history;
    // asking for reveal before that ends replaces the menu in the queue.
    state.queuedMobilePanelSide = side;
    changed();
    if (state.mobilePanelClosing) {
      // The drawer has already reported closed and only the delay is left, so the waiting panel
      // need not sit it out.
      if (state.mobilePanelDrawerClosed) completeMobilePanelClose(*open);
    } else {
      closeMobilePanel(*open);
    }
    return;
  }
  // Asking again for a panel that is closing goes on instead: the queue is emptied and the close
  // is called off.
  if (open && !state.mobilePanelClosing) return;
  state.queuedMobilePanelSide.reset();
  retainMobilePanelSide(side);
  setDrawer(side, true);
}

void GameSceneScreenPeriphery::retainMobilePanelSide(SceneMobilePanelSide side) {
  auto& state = screen_.state_;
  // A close timer left running would still find its own side here and end the panel just reopened.
  state.mobilePanelCloseTimer.cancel();
  state.mobilePanelCloseTimer = {};
  state.mobilePanelSide = side;
  state.mobilePanelClosing = false;
  state.mobilePanelDrawerClosed = false;
  changed();
}

void GameSceneScreenPeriphery::beginMobilePanelClose(SceneMobilePanelSide side) {
  auto& state = screen_.state_;
  // With no panel tracked the empty optional differs from every side, so this returns as well.
  if (state.mobilePanelSide != side) return;
  state.mobilePanelClosing = true;
  // A repeated call starts the delay afresh, as when the drawer reports closed after closeMenu has
  // already begun the close.
  state.mobilePanelCloseTimer.cancel();
  state.mobilePanelCloseTimer = screen_.environment_.scheduler().singleShot(
      sceneMobilePanelCloseDelay, [this, side, token = screen_.aliveToken()] {
        if (!alive(token) || screen_.state_.mobilePanelSide != side) return;
        completeMobilePanelClose(side);
      });
  changed();
}

void GameSceneScreenPeriphery::completeMobilePanelClose(SceneMobilePanelSide side) {
  auto& state = screen_.state_;
  if (state.mobilePanelSide != side) return;
  state.mobilePanelCloseTimer.cancel();
  state.mobilePanelCloseTimer = {};
  // Copied before the reset below. The tracked side must be empty when the queued request runs, or
  // that request would queue itself again.
  const auto queued = state.queuedMobilePanelSide;
  state.mobilePanelSide.reset();
  state.queuedMobilePanelSide.reset();
  state.mobilePanelClosing = false;
  state.mobilePanelDrawerClosed = true;
  changed();
  if (queued) screen_.afterFrame([this, queued] { requestMobilePanelOpen(*queued); });
}

void GameSceneScreenPeriphery::handleMobilePanelChanged(SceneMobilePanelSide side, bool opened) {
  auto& state = screen_.state_;
  const bool isOpenPanel = state.mobilePanelSide == side;
  if (opened) {
    if (isOpenPanel && state.mobilePanelClosing) {
      // The drawer opened again while the screen was closing it.
      state.mobilePanelDrawerClosed = false;
      changed();
      // Lowering the flag waits a frame and checks again, since a new request may have kept the
      // panel open by then.
      screen_.afterFrame([this, side] {
        if (screen_.state_.mobilePanelSide == side && screen_.state_.mobilePanelClosing) setDrawer(side, false);
      });
    } else if (!isOpenPanel || state.mobilePanelClosing || state.mobilePanelDrawerClosed) {
      retainMobilePanelSide(side);
    }
    return;
  }
  // A late report from a panel no longer tracked must not close its successor.
  if (!isOpenPanel) return;
  state.mobilePanelDrawerClosed = true;
  if (state.queuedMobilePanelSide) {
    completeMobilePanelClose(side);
  } else {
    beginMobilePanelClose(side);
  }
}

}  // namespace zelk::online::game_scene
