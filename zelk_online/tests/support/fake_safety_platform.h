/*
 * Answers a safety platform's questions from fields the test sets, with a fixed process id; a
 * variable other than LOCALAPPDATA reads as a null string.
 */
#pragma once

#include "safety/safety_platform.h"

namespace zelk::test {

class FakeSafetyPlatform final : public online::SafetyPlatform {
 public:
  QString localAppData;
  QString userData;
  qint64 rss = 0;
  QString environmentVariable(const char* name) const override {
    return QByteArray(name) == "LOCALAPPDATA" ? localAppData : QString();
  }
  QString perUserDataFolder() const override { return userData; }
  qint64 processId() const override { return 4242; }
  qint64 residentSetSize() const override { return rss; }
};

}  // namespace zelk::test
