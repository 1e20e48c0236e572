#pragma once

#include "safety/image_cache_control.h"

namespace zelk::online {

// The memory-safety service's hold on the process-wide picture cache.
class ZelkImageCacheControl final : public ImageCacheControl {
 public:
  [[nodiscard]] ImageCacheFigures figures() const override;
  void reset() override;
  void configure(ZelkImageCacheProfile profile) override;

  static ZelkImageCacheControl& instance();
};

}  // namespace zelk::online
