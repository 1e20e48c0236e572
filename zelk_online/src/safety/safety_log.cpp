/*
 * Finds the folder of the safety log, appends stamped lines to it and strips user names from stack
 * traces. Each append prepares the folder, rotates a full log, refuses a link in the log's place
 * and only then writes. Because the folder is checked every time, one deleted while the program
 * runs is created anew.
 */
#include "safety/safety_log.h"

#include "safety/safety_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace zelk::online {
namespace {

constexpr int keptStackLines = 24;

bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }

}  // namespace

QString resolveSafetyLogsDirectory(const SafetyPlatform& platform) {
  QString base = platform.environmentVariable("LOCALAPPDATA").trimmed();
  // The shared temporary folder is writable by every user, so the fallback is
  // the user's own data folder instead.
  if (base.isEmpty()) base = platform.perUserDataFolder();
  // Separators are unified first so that the loop below also catches a trailing backslash:
  // "D:\Data\" ends as "D:/Data/Zelk Online/logs".
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QStringLiteral("/Zelk Online/logs");
}

QString sanitizedStack(const QString& stack) {
  static const QRegularExpression windowsUser(QStringLiteral(R"(C:\\Users\\[^\\]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression macUser(QStringLiteral("/Users/[^/]+"));
  static const QRegularExpression linuxUser(QStringLiteral("/home/[^/]+"));
  QString text = stack.split(QLatin1Char('\n')).mid(0, keptStackLines).join(QLatin1Char('\n'));
  // In a replacement text a backslash before a digit would mean a captured group; none here
  // precedes a digit, so they stay literal.
  text.replace(windowsUser, QStringLiteral(R"(C:\Users\<user>)"));
  text.replace(macUser, QStringLiteral("/Users/<user>"));
  text.replace(linuxUser, QStringLiteral("/home/<user>"));
  return text;
}

bool ensureSafetyLogsDirectory(const QString& directory) {
  const QString appFolder = QFileInfo(directory).path();
  if (isLink(directory) || isLink(appFolder)) return false;
  const bool existed = QFileInfo(directory).isDir();
  if (!existed && !QDir().mkpath(directory)) return false;
  // Either folder may have changed while the path was being created, so the link test is repeated
  // before permissions are touched.
  if (isLink(directory) || isLink(appFolder)) return false;
  // A log folder that already existed keeps its permissions, and so does its parent.
  if (!existed) {
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(appFolder, ownerOnly);
    QFile::setPermissions(directory, ownerOnly);
  }
  return QFileInfo(directory).isDir();
}

SafetyLog::SafetyLog(QString directory, const Scheduler& scheduler)
    : directory_(std::move(directory)), scheduler_(scheduler) {}

QString SafetyLog::filePath() const { return directory_ + QStringLiteral("/zelk_safety.log"); }

void SafetyLog::rotateIfNeeded() const {
  const QString log = filePath();
  const QFileInfo info(log);
  if (!info.exists() || info.size() < safetyLogRotationBytes) return;
  // Runs from the oldest copy down so that each name is free when needed: .2 becomes .3, .1
  // becomes .2, the log becomes .1, and the former .3 is dropped.
  for (int n = safetyLogKeptCopies - 1; n >= 0; --n) {
    const QString source = n == 0 ? log : log + QStringLiteral(".%1").arg(n);
    if (!QFileInfo::exists(source)) continue;
    const QString target = log + QStringLiteral(".%1").arg(n + 1);
    // QFile::rename does not overwrite an existing target.
    if (QFileInfo::exists(target)) QFile::remove(target);
    QFile::rename(source, target);
  }
}

bool SafetyLog::append(const QString& message) noexcept {
  try {
    if (!ensureSafetyLogsDirectory(directory_)) return false;
    rotateIfNeeded();
    if (isLink(filePath())) return false;
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QString line = QLatin1Char('[') + nowUtc(scheduler_).toString(Qt::ISODateWithMs) +
                         QStringLiteral("] ") + message + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    // The file counts bytes, not characters, so the comparison uses the UTF-8 length.
    return file.write(bytes) == bytes.size();
  } catch (...) {
    return false;
  }
}

}  // namespace zelk::online
