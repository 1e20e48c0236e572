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
  // The row of the motion layer the picture is drawn for: a card taken again for another row
  // starts its picture afresh, as a card made for that row would.
  Q_PROPERTY(QString owner READ owner WRITE setOwner NOTIFY ownerChanged)

 public:
  using RoundedCardPicture::RoundedCardPicture;

  [[nodiscard]] bool rounded() const { return rounded_; }
  void setRounded(bool rounded);
  [[nodiscard]] QString owner() const { return owner_; }
  void setOwner(const QString& owner);

 Q_SIGNALS:
  void roundedChanged();
  void ownerChanged();

 protected:
  [[nodiscard]] double cornerRadius(QSizeF box) const override;

 private:
  bool rounded_ = true;
  QString owner_{};
};

}  // namespace zelk::online::game_scene::motion
