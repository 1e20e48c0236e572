#pragma once

#include <QtGlobal>

namespace zelk::online {

// The image-cache limits the program switches between; the first is the
// generous one it runs under, the second the reduced one under memory pressure.
enum class ZelkImageCacheProfile { normal, constrainedMatch, minimal };

const char* imageCacheProfileName(ZelkImageCacheProfile profile);

struct ImageCacheFigures {
  qint64 bytes = 0;
  qint64 entries = 0;
  qint64 liveImages = 0;
};

// What the safety service needs of the image cache. Stand-in seam until the
// image cache of the card pictures lands; the default does nothing and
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
