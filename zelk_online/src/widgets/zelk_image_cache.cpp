/*
 * Keeps decoded pictures in a list ordered by last use, with a hash from key to list position for
 * direct lookup. A hit moves its entry to the front, and eviction takes from the back until both
 * limits hold. List, index and byte total must change together, so every public method of the
 * cache holds the one mutex while it touches them.
 */
#include "widgets/zelk_image_cache.h"

#include <QMutexLocker>

namespace zelk::online {

ZelkImageCacheLimits imageCacheLimitsFor(ZelkImageCacheProfile profile) {
  switch (profile) {
    case ZelkImageCacheProfile::normal:
      // The byte limits of the three profiles are 96, 32 and 12 MiB.
      return {300, 100'663'296};
    case ZelkImageCacheProfile::constrainedMatch:
      return {80, 33'554'432};
    case ZelkImageCacheProfile::minimal:
      return {24, 12'582'912};
  }
  return {300, 100'663'296};
}

ZelkImageCache::ZelkImageCache() : limits_(imageCacheLimitsFor(ZelkImageCacheProfile::normal)) {}

ZelkImageCache& ZelkImageCache::instance() {
  static ZelkImageCache cache;
  return cache;
}

ZelkImageCacheLimits ZelkImageCache::limits() const {
  QMutexLocker lock(&mutex_);
  return limits_;
}

void ZelkImageCache::setLimits(ZelkImageCacheLimits limits) {
  QMutexLocker lock(&mutex_);
  limits_ = limits;
  evictLocked();
}

void ZelkImageCache::insert(const QString& key, const QImage& image) {
  QMutexLocker lock(&mutex_);
  // The old picture goes before the size check, so a replacement that is too large leaves the key
  // absent rather than outdated.
  if (auto existing = index_.find(key); existing != index_.end()) removeLocked(existing.value());
  const qint64 bytes = image.sizeInBytes();
  if (bytes > limits_.maximumBytes || limits_.maximumImages <= 0) return;
  entries_.push_front({key, image, bytes});
  index_.insert(key, entries_.begin());
  currentBytes_ += bytes;
  evictLocked();
}

std::optional<QImage> ZelkImageCache::find(const QString& key) {
  QMutexLocker lock(&mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return std::nullopt;
  // Splicing relinks the node without copying the picture, and the iterator held in the index
  // stays valid.
  entries_.splice(entries_.begin(), entries_, found.value());
  return entries_.front().image;
}

bool ZelkImageCache::contains(const QString& key) const {
  QMutexLocker lock(&mutex_);
  return index_.contains(key);
}

void ZelkImageCache::clear() {
  QMutexLocker lock(&mutex_);
  entries_.clear();
  index_.clear();
  currentBytes_ = 0;
}

int ZelkImageCache::count() const {
  QMutexLocker lock(&mutex_);
  return static_cast<int>(index_.size());
}

qint64 ZelkImageCache::currentBytes() const {
  QMutexLocker lock(&mutex_);
  return currentBytes_;
}

int ZelkImageCache::liveImageCount() const {
  QMutexLocker lock(&mutex_);
  int live = 0;
  for (const auto& entry : entries_) {
    // QImage shares its pixels between copies, so an entry that is not detached has another
    // holder.
    if (!entry.image.isDetached()) ++live;
  }
  return live;
}

// The caller holds the mutex, which is not recursive; calling a public method from here would
// deadlock.
void ZelkImageCache::evictLocked() {
  while (!entries_.empty() &&
         (static_cast<int>(entries_.size()) > limits_.maximumImages || currentBytes_ > limits_.maximumBytes)) {
    removeLocked(std::prev(entries_.end()));
  }
}

void ZelkImageCache::removeLocked(std::list<Entry>::iterator entry) {
  currentBytes_ -= entry->bytes;
  // Must precede the erase, which destroys the key being read.
  index_.remove(entry->key);
  entries_.erase(entry);
}

void configureZelkImageCache(ZelkImageCacheProfile profile) {
  ZelkImageCache::instance().setLimits(imageCacheLimitsFor(profile));
}

void resetZelkImageCache() { ZelkImageCache::instance().clear(); }

}  // namespace zelk::online
