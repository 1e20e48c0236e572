#pragma once

#include <QtGlobal>

#include "widgets/zelk_image_cache.h"

namespace zelk::online {

const char* imageCacheProfileName(ZelkImageCacheProfile profile);

struct ImageCacheFigures {
  qint64 bytes = 0;
  qint64 entries = 0;
  qint64 liveImages = 0;
};

// What the safety service needs of the image cache; ZelkImageCacheControl
// serves it over the process-wide picture cache. The default does nothing and
// reports an empty cache.
class ImageCacheControl {
 public:
  virtual ~ImageCacheControl() = default;
  virtual ImageCacheFigures figures() const { return {}; }
  // Empties the cache and drops its live images.
  virtual void reset() {}
  virtual void configure(ZelkImageCacheProfile profile) { (void)profile; }

  static ImageCacheControl& none();
};

}  // namespace zelk::online
