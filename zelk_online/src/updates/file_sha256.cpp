/*
 * Hands the opened file to Qt's hash object, which reads it to the end; a failed open or read
 * becomes an exception with the path and the device's error text.
 */
#include "updates/file_sha256.h"

#include <QCryptographicHash>
#include <QFile>

#include <stdexcept>

namespace zelk::online {

QString sha256ForFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) {
    throw std::runtime_error("Cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace zelk::online
