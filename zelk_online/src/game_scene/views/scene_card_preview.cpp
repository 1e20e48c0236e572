/*
 * Fits a card preview to the card's aspect ratio and holds the state of the dialog that shows it.
 * Opening replaces all the content at once, while closing only lowers the open flag, so the last
 * content stays readable.
 */
#include "game_scene/views/scene_card_preview.h"

#include <algorithm>
#include <cmath>

#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::views {

QSizeF sceneCardPreviewBox(QSizeF available) {
  const QSizeF box = sceneCardBoxSize(available);
  const double width = std::min(box.width(), box.height() * sceneCardAspectRatio);
  return {width, width / sceneCardAspectRatio};
}

double sceneCardPreviewDialogWidth(double availableWidth, double availableHeight) {
  // With 1000 by 500 available the height decides: 0.88 * 500 * 0.7194 is about 316.5, under 880.
  return std::max(0.0, std::min(0.88 * availableWidth, 0.88 * availableHeight * sceneCardAspectRatio));
}

SceneCardPreviewDialogModel::SceneCardPreviewDialogModel(QObject* parent) : QObject(parent) {}

bool SceneCardPreviewDialogModel::show(const QString& barrierLabel, const QString& pageKey, const QVariantMap& preview,
                                       bool hasFooter) {
  if (!mounted_ || preview.isEmpty()) return false;
  open_ = true;
  barrierLabel_ = barrierLabel;
  pageKey_ = pageKey;
  preview_ = preview;
  hasFooter_ = hasFooter;
  Q_EMIT changed();
  return true;
}

void SceneCardPreviewDialogModel::close() {
  if (!open_) return;
  open_ = false;
  // Listeners of closed already find open false, and a second close emits nothing.
  Q_EMIT changed();
  Q_EMIT closed();
}

void SceneCardPreviewDialogModel::setMounted(bool mounted) {
  if (mounted_ == mounted) return;
  mounted_ = mounted;
  Q_EMIT changed();
}

}  // namespace zelk::online::game_scene::views
