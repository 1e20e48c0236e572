#pragma once

#include "widgets/zelk_image_cache.h"

#include <QtGlobal>

namespace zelk::online {

const char* imageCacheProfileName(ZelkImageCacheProfile profile);

struct ImageCacheFigures {
  qint64 bytes = 0;
  qint64 entries = 0;
  qint64 liveImages = 0;
};

// What the safety service needs of the image cache; tests count the calls.
class ImageCacheControl {
 public:
  virtual ~ImageCacheControl() = default;
  virtual ImageCacheFigures figures() const;
  // Empties the cache and drops its live images.
  virtual void reset();
  virtual void configure(ZelkImageCacheProfile profile);

  // The process-wide picture cache.
  static ImageCacheControl& process();
};

}  // namespace zelk::online
