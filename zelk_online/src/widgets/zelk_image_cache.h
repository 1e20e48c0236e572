#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>
#include <optional>

namespace zelk::online {

// The limits of the in-memory picture cache. The program runs under `normal`
// and drops to `constrainedMatch` while a match is short of memory; `minimal`
// is the smallest step, kept for a harder squeeze.
enum class ZelkImageCacheProfile { normal, constrainedMatch, minimal };

struct ZelkImageCacheLimits {
  int maximumImages = 0;
  qint64 maximumBytes = 0;

  friend bool operator==(const ZelkImageCacheLimits&, const ZelkImageCacheLimits&) = default;
};

ZelkImageCacheLimits imageCacheLimitsFor(ZelkImageCacheProfile profile);

// Decoded pictures by key, least recently used first out, bounded by a count
// and a byte total. Safe to use from decoding threads.
class ZelkImageCache {
 public:
  ZelkImageCache();

  // The one cache of the process.
  static ZelkImageCache& instance();

  [[nodiscard]] ZelkImageCacheLimits limits() const;
  // Evicts at once down to the new limits.
  void setLimits(ZelkImageCacheLimits limits);

  // A picture larger than the whole byte limit is not kept.
  void insert(const QString& key, const QImage& image);
  // Marks the picture as just used.
  [[nodiscard]] std::optional<QImage> find(const QString& key);
  [[nodiscard]] bool contains(const QString& key) const;
  void clear();

  [[nodiscard]] int count() const;
  [[nodiscard]] qint64 currentBytes() const;
  // Cached pictures that a view also still holds.
  [[nodiscard]] int liveImageCount() const;

 private:
  struct Entry {
    QString key;
    QImage image;
    qint64 bytes = 0;
  };

  void evictLocked();
  void removeLocked(std::list<Entry>::iterator entry);

  mutable QMutex mutex_;
  ZelkImageCacheLimits limits_;
  std::list<Entry> entries_;  // most recently used first
  QHash<QString, std::list<Entry>::iterator> index_;
  qint64 currentBytes_ = 0;
};

// Applies a profile's limits to the process-wide cache.
void configureZelkImageCache(ZelkImageCacheProfile profile = ZelkImageCacheProfile::normal);
// Empties the process-wide cache. Pictures still held by views stay alive
// through their own references and are released with them.
void resetZelkImageCache();

}  // namespace zelk::online
