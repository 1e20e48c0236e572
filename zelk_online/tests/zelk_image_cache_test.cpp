/*
 * Checks the picture cache at two levels: private caches with small limits show which pictures are
 * evicted, and the process-wide cache is driven through its profiles and its control object.
 * Pictures of a known size make the byte totals exact. The process cache is shared state, so the
 * tests that use it first reset it and then configure it before they insert.
 */
#include "widgets/zelk_image_cache.h"

#include "widgets/zelk_image_cache_control.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace zelk_image_cache_test {

// 16 x 16 ARGB32: 1,024 bytes.
QImage smallPicture() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return image;
}

TEST(ZelkImageCache, ProfilesCarryTheirLimits) {
  EXPECT_EQ(imageCacheLimitsFor(ZelkImageCacheProfile::normal), (ZelkImageCacheLimits{300, 100'663'296}));
  EXPECT_EQ(imageCacheLimitsFor(ZelkImageCacheProfile::constrainedMatch), (ZelkImageCacheLimits{80, 33'554'432}));
  EXPECT_EQ(imageCacheLimitsFor(ZelkImageCacheProfile::minimal), (ZelkImageCacheLimits{24, 12'582'912}));
}

// The lookup of a counts as a use, so b is the oldest when c exceeds the limit of two. Without
// that find, a would go instead.
TEST(ZelkImageCache, EvictsTheLeastRecentlyUsedPictureOverTheCountLimit) {
  ZelkImageCache cache;
  cache.setLimits({2, 1'000'000});
  cache.insert("a", smallPicture());
  cache.insert("b", smallPicture());
  ASSERT_TRUE(cache.find("a").has_value());
  cache.insert("c", smallPicture());
  EXPECT_TRUE(cache.contains("a"));
  EXPECT_FALSE(cache.contains("b"));
  EXPECT_TRUE(cache.contains("c"));
  EXPECT_EQ(cache.count(), 2);
}

// Three pictures would take 3,072 bytes against a limit of 2,500, so one leaves and 2,048 remain.
// The 64 x 64 picture needs 16,384 bytes by itself and is refused without pushing the others out.
TEST(ZelkImageCache, KeepsTheByteTotalWithinTheLimitAndRefusesOversizedPictures) {
  ZelkImageCache cache;
  cache.setLimits({10, 2'500});
  cache.insert("a", smallPicture());
  cache.insert("b", smallPicture());
  cache.insert("c", smallPicture());
  EXPECT_EQ(cache.count(), 2);
  EXPECT_EQ(cache.currentBytes(), 2'048);
  cache.insert("huge", QImage(64, 64, QImage::Format_ARGB32));
  EXPECT_FALSE(cache.contains("huge"));
  EXPECT_EQ(cache.count(), 2);
}

TEST(ZelkImageCache, ReplacingAKeyCountsItOnce) {
  ZelkImageCache cache;
  cache.insert("a", smallPicture());
  cache.insert("a", smallPicture());
  EXPECT_EQ(cache.count(), 1);
  EXPECT_EQ(cache.currentBytes(), 1'024);
}

TEST(ZelkImageCache, ConstrainingShrinksTheProcessCacheAndResetEmptiesIt) {
  resetZelkImageCache();
  configureZelkImageCache();
  for (int i = 0; i < 100; ++i) ZelkImageCache::instance().insert(QString::number(i), smallPicture());
  EXPECT_EQ(ZelkImageCache::instance().count(), 100);
  configureZelkImageCache(ZelkImageCacheProfile::constrainedMatch);
  // Asking for the same profile twice must not cost more pictures: the 20 oldest of 100 go and 80
  // stay.
  configureZelkImageCache(ZelkImageCacheProfile::constrainedMatch);
  EXPECT_EQ(ZelkImageCache::instance().count(), 80);
  EXPECT_TRUE(ZelkImageCache::instance().contains("99"));
  EXPECT_FALSE(ZelkImageCache::instance().contains("0"));
  resetZelkImageCache();
  configureZelkImageCache();
  EXPECT_EQ(ZelkImageCache::instance().count(), 0);
  EXPECT_EQ(ZelkImageCache::instance().limits(), imageCacheLimitsFor(ZelkImageCacheProfile::normal));
}

TEST(ZelkImageCache, TheSafetyServiceSeesTheProcessCacheAndThePicturesStillInUse) {
  resetZelkImageCache();
  configureZelkImageCache();
  ZelkImageCache::instance().insert("shown", smallPicture());
  ZelkImageCache::instance().insert("cached", smallPicture());
  // The returned picture stays in this variable, so one of the two cached pictures counts as live
  // when the figures are read.
  const auto shown = ZelkImageCache::instance().find("shown");
  auto& control = ZelkImageCacheControl::instance();
  const auto figures = control.figures();
  EXPECT_EQ(figures.entries, 2);
  EXPECT_EQ(figures.bytes, 2'048);
  EXPECT_EQ(figures.liveImages, 1);
  control.configure(ZelkImageCacheProfile::minimal);
  EXPECT_EQ(ZelkImageCache::instance().limits(), imageCacheLimitsFor(ZelkImageCacheProfile::minimal));
  control.reset();
  EXPECT_EQ(control.figures().entries, 0);
  // Puts the process cache back on the normal limits after the minimal profile.
  configureZelkImageCache();
}

}  // namespace zelk_image_cache_test
}  // namespace zelk::online
