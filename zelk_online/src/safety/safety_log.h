#pragma once

#include "scheduler.h"

#include <QString>

namespace zelk::online {

class SafetyPlatform;

inline constexpr qint64 safetyLogRotationBytes = 262'144;
inline constexpr int safetyLogKeptCopies = 3;

// LOCALAPPDATA, else the per-user data folder, followed by "/Zelk Online/logs".
QString resolveSafetyLogsDirectory(const SafetyPlatform& platform);

// Keeps the first 24 lines of a stack trace and replaces the user names of
// user-folder paths by "<user>".
QString sanitizedStack(const QString& stack);

// Creates the folder with its parents; the program's own two folders are made
// owner-only. Refuses a folder that is, or sits in, a symbolic link of ours.
bool ensureSafetyLogsDirectory(const QString& directory);

// The rotated plain-text safety log: each line is written whole, behind a UTC
// time stamp, and a failure drops the line without reaching the caller.
class SafetyLog {
 public:
  SafetyLog(QString directory, const Scheduler& scheduler);

  const QString& directory() const { return directory_; }
  QString filePath() const;

  bool append(const QString& message) noexcept;

 private:
  void rotateIfNeeded() const;

  QString directory_;
  const Scheduler& scheduler_;
};

}  // namespace zelk::online
