#pragma once

// The picture a texture source (a ShaderEffectSource) holds, drawn as one image over the
// item's bounds. Qt's own view of such a source marks its whole area changed on every frame
// on the software renderer, so a still picture under something that moves would be painted
// again whole each frame; this one is marked changed only when its source draws its picture
// again, so the renderer repaints only the parts that moved above it.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace zelk::online::game_scene::views {

class SceneSourcePicture : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The texture source whose picture is shown; anything else shows nothing.
  Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)

 public:
  explicit SceneSourcePicture(QQuickItem* parent = nullptr);

  [[nodiscard]] QQuickItem* source() const { return source_.data(); }
  void setSource(QQuickItem* source);
  // How many times the source drew its picture again for this view since it was made.
  [[nodiscard]] int redraws() const { return redraws_->load(); }

 Q_SIGNALS:
  void sourceChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QPointer<QQuickItem> source_{};
  QMetaObject::Connection sourceGone_{};
  std::shared_ptr<std::atomic<int>> redraws_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace zelk::online::game_scene::views
