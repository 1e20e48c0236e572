/*
 * Gives QML a singleton whose read-only properties pass on named C++ constants, so views need not
 * repeat the numbers. Each property is CONSTANT and has no change signal: a binding is not told of
 * a later change, so a getter must not start returning a value that varies while the program runs.
 */
#pragma once

#include "social/friends_screen_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::social {

// The friends page's fixed sizes and timings, for its views.
class FriendsPageValues : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double bottomBarHeight READ bottomBarHeight CONSTANT)
  Q_PROPERTY(double controlHeight READ controlHeight CONSTANT)
  Q_PROPERTY(double barMargin READ barMargin CONSTANT)
  Q_PROPERTY(double barSpacing READ barSpacing CONSTANT)
  Q_PROPERTY(int battleGlyphSwapMilliseconds READ battleGlyphSwapMilliseconds CONSTANT)
  Q_PROPERTY(int nicknameMaximumLength READ nicknameMaximumLength CONSTANT)

 public:
  using QObject::QObject;
  double bottomBarHeight() const { return friendsBottomBarHeight; }
  double controlHeight() const { return friendsControlHeight; }
  double barMargin() const { return friendsBarMargin; }
  double barSpacing() const { return friendsBarSpacing; }
  int battleGlyphSwapMilliseconds() const { return friendsBattleGlyphSwapMilliseconds; }
  int nicknameMaximumLength() const { return friendNicknameMaximumLength; }
};

}  // namespace zelk::online::social
