#pragma once

#include <QString>

namespace zelk::online {

// What the safety service reads of the process and the machine; the system
// implementation differs between Windows and the other platforms.
class SafetyPlatform {
 public:
  virtual ~SafetyPlatform() = default;
  virtual QString environmentVariable(const char* name) const = 0;
  // The per-user folder that stands in when LOCALAPPDATA gives none.
  virtual QString perUserDataFolder() const = 0;
  virtual qint64 processId() const = 0;
  // Resident memory of the whole process in bytes; 0 when unknown.
  virtual qint64 residentSetSize() const = 0;

  static SafetyPlatform& system();
};

}  // namespace zelk::online
