#pragma once

#include <boost/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zelk::server {

// One file the content server publishes for the incremental updater.
struct UpdateReleaseFile {
  QString path;        // relative to the install folder, "/"-separated
  QString sourcePath;  // where the bytes are on disk; empty when `content` holds them
  QByteArray content;
  qint64 sizeBytes = 0;
  QString sha256;

  static UpdateReleaseFile fromBytes(QString path, QByteArray content);

  // length bytes from offset, or fewer at the end of the file.
  [[nodiscard]] QByteArray read(qint64 offset, qint64 length) const;
};

// The Windows release the content server offers.
struct UpdateRelease {
  QString version;
  QString displayVersion;
  qint64 versionCode = 0;
  QDateTime publishedAtUtc;
  QList<UpdateReleaseFile> files;

  // Every file below directory (links not followed), in path order.
  static UpdateRelease fromDirectory(const QString& directory, QString version);

  [[nodiscard]] const UpdateReleaseFile* file(const QString& path) const;
  // The manifest before it is signed.
  [[nodiscard]] boost::json::object manifest() const;
};

}  // namespace zelk::server
