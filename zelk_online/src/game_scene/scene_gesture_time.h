#pragma once

#include <algorithm>
#include <chrono>

namespace zelk::online::game_scene {

// How long a gesture took: by the pointer events' clock when it tells (at least a
// microsecond apart), else by the frame clock; never negative.
[[nodiscard]] inline std::chrono::microseconds sceneGestureElapsed(std::chrono::microseconds endEventTime,
                                                                   std::chrono::microseconds startEventTime,
                                                                   std::chrono::microseconds endFrameTime,
                                                                   std::chrono::microseconds startFrameTime) {
  std::chrono::microseconds elapsed = endEventTime - startEventTime;
  if (elapsed < std::chrono::microseconds{1}) elapsed = endFrameTime - startFrameTime;
  return std::max(elapsed, std::chrono::microseconds{0});
}

}  // namespace zelk::online::game_scene
