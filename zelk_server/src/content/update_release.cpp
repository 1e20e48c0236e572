/*
 * Describes a release as a list of files with their sizes and SHA-256 hashes, reads byte ranges of
 * them and writes the unsigned manifest. A file either carries its bytes in memory or names a
 * source on disk, and reading picks between the two by whether the source path is empty. The list
 * is sorted when a folder is scanned, since the manifest's overall digest depends on its order.
 */
#include "content/update_release.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace zelk::server {

namespace {

namespace json = boost::json;

QString hashOfFile(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The device is hashed as a stream, so a large file is not loaded whole; a failed open and a
  // failed read both throw.
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
    throw std::runtime_error("Cannot read the release file " + path.toStdString());
  }
  return QString::fromLatin1(hash.result().toHex());
}

qint64 buildNumberOf(const QString& version) {
  bool ok = false;
  // The part after the plus is taken before the cut at the hyphen, so hyphens in front of it do no
  // harm: "1.2-beta+42-rc" gives 42, and "1.2" gives 0.
  const qint64 build = version.section(QLatin1Char('+'), 1, 1).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
  return ok ? build : 0;
}

}  // namespace

UpdateReleaseFile UpdateReleaseFile::fromBytes(QString path, QByteArray content) {
  UpdateReleaseFile file;
  file.path = std::move(path);
  // Size and hash are taken before the content is moved away below.
  file.sizeBytes = content.size();
  file.sha256 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
  file.content = std::move(content);
  return file;
}

QByteArray UpdateReleaseFile::read(qint64 offset, qint64 length) const {
  if (sourcePath.isEmpty()) return content.mid(offset, length);
  QFile file(sourcePath);
  // A failed open or seek gives empty bytes rather than an exception.
  if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return {};
  return file.read(length);
}

UpdateRelease UpdateRelease::fromDirectory(const QString& directory, QString version) {
  UpdateRelease release;
  release.version = std::move(version);
  release.versionCode = buildNumberOf(release.version);
  release.publishedAtUtc = QDateTime::currentDateTimeUtc();
  // Paths are relative to the folder however it is named, also by a relative path.
  const QDir root(QDir(directory).absolutePath());
  if (!root.exists()) throw std::runtime_error("The release folder " + directory.toStdString() + " does not exist");
  QDirIterator entries(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString source = entries.next();
    UpdateReleaseFile file;
    file.path = root.relativeFilePath(source);
    // The content stays empty for these files: each read opens the source again, so it must stay
    // unchanged for its recorded size and hash to hold.
    file.sourcePath = source;
    file.sizeBytes = QFileInfo(source).size();
    file.sha256 = hashOfFile(source);
    release.files.append(std::move(file));
  }
  // The directory iterator promises no order; sorting lets the same files give the same digest on
  // every scan.
  std::sort(release.files.begin(), release.files.end(),
            [](const UpdateReleaseFile& a, const UpdateReleaseFile& b) { return a.path < b.path; });
  return release;
}

const UpdateReleaseFile* UpdateRelease::file(const QString& path) const {
  for (const auto& candidate : files) {
    // Points into the list, so it is valid only until the list changes; the path must match
    // exactly, case included.
    if (candidate.path == path) return &candidate;
  }
  return nullptr;
}

json::object UpdateRelease::manifest() const {
  json::array fileList;
  qint64 totalBytes = 0;
  // Stands for the release's content, so that a changed file names a new staging folder.
  QCryptographicHash digest(QCryptographicHash::Sha256);
  for (const auto& file : files) {
    fileList.push_back(json::object{{"path", file.path.toStdString()},
                                    {"sizeBytes", file.sizeBytes},
                                    {"sha256", file.sha256.toStdString()},
                                    {"downloadPath", ""}});
    totalBytes += file.sizeBytes;
    // The newlines keep path and hash apart from their neighbours. A rename changes the digest as
    // an edit does, but a new version or date alone does not.
    digest.addData((file.path + QLatin1Char('\n') + file.sha256 + QLatin1Char('\n')).toUtf8());
  }
  return json::object{
      {"version", version.toStdString()},
      {"displayVersion", displayVersion.toStdString()},
      {"platform", "windows"},
      {"fileName", ""},
      {"downloadPath", "/download/windows"},
      {"serverUrl", ""},
      {"sizeBytes", totalBytes},
      {"sha256", QString::fromLatin1(digest.result().toHex()).toStdString()},
      {"publishedAtUtc",
       (publishedAtUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z')).toStdString()},
      {"versionCode", versionCode},
      {"files", std::move(fileList)},
  };
}

}  // namespace zelk::server
