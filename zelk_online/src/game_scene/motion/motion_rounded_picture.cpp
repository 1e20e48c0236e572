/*
 * Gives a card picture in flight its corners, and starts the picture afresh when its card is taken
 * for another row. Setters ignore an unchanged value, so no signal is sent for it.
 */
#include "game_scene/motion/motion_rounded_picture.h"

#include <cmath>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::motion {

namespace {

constexpr double designCardWidth = 99.46;
constexpr double designCardHeight = 138.25;

}  // namespace

// One unusable side replaces both: a width of 80 with a height of 0 gives the radius of the full
// design size.
double sceneMotionPictureRadius(double width, double height) {
  const bool usable = std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0;
  return sceneCardImageRadiusForSize(usable ? SceneSize{width, height} : SceneSize{designCardWidth, designCardHeight});
}

void SceneMotionRoundedPicture::setRounded(bool rounded) {
  if (rounded == rounded_) return;
  rounded_ = rounded;
  Q_EMIT roundedChanged();
  update();
}

void SceneMotionRoundedPicture::setOwner(const QString& owner) {
  if (owner == owner_) return;
  owner_ = owner;
  Q_EMIT ownerChanged();
  // The first row is the one the picture was made for.
  if (isComponentComplete()) startAfresh();
}

double SceneMotionRoundedPicture::cornerRadius(QSizeF box) const {
  return rounded_ ? sceneMotionPictureRadius(box.width(), box.height()) : 0;
}

}  // namespace zelk::online::game_scene::motion
