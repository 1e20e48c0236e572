#pragma once

#include <boost/json.hpp>

#include <QDateTime>
#include <QList>
#include <QString>

namespace zelk::online {

// One file of a release, as the incremental installer fetches it.
struct DownloadManifestFile {
  QString path;  // relative to the install folder, always in normalised form
  qint64 sizeBytes = 0;
  QString sha256;  // lower-case hex
  QString downloadPath;

  // Throws protocol::FormatException for a field of the wrong type or an unsafe path.
  static DownloadManifestFile fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const DownloadManifestFile&, const DownloadManifestFile&) = default;
};

// A release as the content server describes it, after its signature was checked.
struct DownloadManifest {
  QString version;
  QString displayVersion;
  QString platform;
  QString fileName;
  QString downloadPath;
  QString fullZipPath;
  QString serverUrl;
  qint64 sizeBytes = 0;
  QString sha256;
  QDateTime publishedAtUtc = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  qint64 versionCode = 0;
  QList<DownloadManifestFile> files;

  // Throws protocol::FormatException for a field of the wrong type, an unsafe
  // file path or two files that would land on the same installed file.
  static DownloadManifest fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  [[nodiscard]] bool supportsIncrementalUpdate() const { return !files.isEmpty(); }
  // The label players see for this release.
  [[nodiscard]] QString visibleVersion() const;

  friend bool operator==(const DownloadManifest&, const DownloadManifest&) = default;
};

// The path with backslashes turned into slashes, or protocol::FormatException
// "Unsafe manifest file path: " when it could leave the install folder or name
// something other than an ordinary file on Windows.
QString normalizeManifestFilePath(const QString& path);

// ISO-8601 with milliseconds and "Z", as manifests write their times.
QString formatManifestTime(const QDateTime& time);
// An ISO-8601 date-time in UTC, or an invalid QDateTime when the text does not
// parse; a time without a zone designator is read as local time.
QDateTime parseManifestTime(const QString& text);

}  // namespace zelk::online
