#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zelk::online {

// Whether the platform asks programs to leave out animations (Windows' "show
// animations" setting); Linux offers no such setting to Qt, so it answers no.
bool platformRequestsReducedMotion();
// Tests stand in for the platform; none gives the platform's answer back.
void setReducedMotionForTesting(std::optional<bool> reduced);

// The answer for views, read when an entrance starts.
class ZelkPlatformMotion : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(PlatformMotion)
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE bool reducedMotion() const { return platformRequestsReducedMotion(); }
};

}  // namespace zelk::online
