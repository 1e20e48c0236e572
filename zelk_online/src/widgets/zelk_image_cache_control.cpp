/*
 * Forwards the control interface to the process-wide picture cache and holds no state.
 */
#include "widgets/zelk_image_cache_control.h"

namespace zelk::online {

ImageCacheFigures ZelkImageCacheControl::figures() const {
  const auto& cache = ZelkImageCache::instance();
  // Each figure is read under its own lock, so the three may differ by a concurrent insert.
  return {cache.currentBytes(), cache.count(), cache.liveImageCount()};
}

void ZelkImageCacheControl::reset() { resetZelkImageCache(); }

void ZelkImageCacheControl::configure(ZelkImageCacheProfile profile) { configureZelkImageCache(profile); }

ZelkImageCacheControl& ZelkImageCacheControl::instance() {
  static ZelkImageCacheControl control;
  return control;
}

}  // namespace zelk::online
