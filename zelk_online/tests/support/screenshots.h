#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

namespace zelk::test {

// Pictures of the views are kept beside the test program, in "screenshots",
// to be looked at after a run.
inline QString screenshotPath(const QString& fileName) {
  const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
  folder.mkpath(QStringLiteral("."));
  return folder.filePath(fileName);
}

inline bool saveScreenshot(const QImage& picture, const QString& fileName) {
  return !picture.isNull() && picture.save(screenshotPath(fileName));
}

}  // namespace zelk::test
