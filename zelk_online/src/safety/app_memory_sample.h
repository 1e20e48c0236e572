#pragma once

#include "safety/image_cache_control.h"

#include <QString>

namespace zelk::online {

inline constexpr qint64 memoryWarningBytes = 943'718'400;    // 900 MiB
inline constexpr qint64 memoryCriticalBytes = 1'468'006'400;  // 1,400 MiB

// One measurement of the process's memory and of the image cache.
struct AppMemorySample {
  qint64 residentSetSize = 0;
  qint64 imageCacheBytes = 0;
  qint64 imageCacheEntries = 0;
  qint64 liveImages = 0;
  ZelkImageCacheProfile profile = ZelkImageCacheProfile::normal;

  QString toLogLine() const;
};

}  // namespace zelk::online
