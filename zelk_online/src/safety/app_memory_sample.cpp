/*
 * Formats a memory sample as one line of key=value pairs for the safety log.
 */
#include "safety/app_memory_sample.h"

namespace zelk::online {
namespace {

// Divides by 1,048,576 (1024 * 1024) and keeps one decimal: 943,718,400 bytes become "900.0MiB".
QString formatBytes(qint64 bytes) {
  return QString::number(static_cast<double>(bytes) / 1'048'576.0, 'f', 1) + QStringLiteral("MiB");
}

}  // namespace

QString AppMemorySample::toLogLine() const {
  return QStringLiteral("rss=") + formatBytes(residentSetSize) + QStringLiteral(" imageCache=") +
         formatBytes(imageCacheBytes) + QStringLiteral(" imageEntries=") + QString::number(imageCacheEntries) +
         QStringLiteral(" liveImages=") + QString::number(liveImages) + QStringLiteral(" profile=") +
         QString::fromLatin1(imageCacheProfileName(profile));
}

}  // namespace zelk::online
