#pragma once

// The picture of a card in flight: the shared rounded card picture, rounded as a card of its
// width (or square for a DON!! card).

#include <QtQml/qqmlregistration.h>

#include "cards/rounded_card_picture.h"

namespace zelk::online::game_scene::motion {

// The corner radius of a card picture of that width: 6 at the design width 99.46, scaled
// with it; a width that is not finite or not above 0 counts as the design width.
[[nodiscard]] double sceneMotionPictureRadius(double width, double height);

class SceneMotionRoundedPicture : public cards::RoundedCardPicture {
  Q_OBJECT
  QML_ELEMENT
  // Rounded as a card picture; false draws the square picture (a DON!! card).
  Q_PROPERTY(bool rounded READ rounded WRITE setRounded NOTIFY roundedChanged)

 public:
  using RoundedCardPicture::RoundedCardPicture;

  [[nodiscard]] bool rounded() const { return rounded_; }
  void setRounded(bool rounded);

 Q_SIGNALS:
  void roundedChanged();

 protected:
  [[nodiscard]] double cornerRadius(QSizeF box) const override;

 private:
  bool rounded_ = true;
};

}  // namespace zelk::online::game_scene::motion
