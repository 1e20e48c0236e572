/*
 * Draws another item's texture, stretched over this item, without rendering that item a second
 * time. On the item's update, the paint node takes the texture from the source's texture provider.
 * Before each frame is rendered, the node then lets a dynamic texture refresh itself, so the
 * picture follows the source without a new update of this item. The redraw counter is shared
 * between item and node.
 */
#include "game_scene/views/scene_source_picture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTextureProvider>

namespace zelk::online::game_scene::views {
namespace {

// Brings the source's picture up to date before the frame is painted, and marks the image
// changed only when the picture was drawn again.
class SourcePictureNode final : public QSGNode {
 public:
  SourcePictureNode(QSGImageNode* image, std::shared_ptr<std::atomic<int>> redraws)
      : image_(image), redraws_(std::move(redraws)) {
    // Without this flag the scene graph would not call preprocess. The image becomes a child and
    // is deleted together with this node.
    setFlag(UsePreprocess);
    appendChildNode(image_);
  }

  [[nodiscard]] QSGImageNode* image() const { return image_; }
  [[nodiscard]] QSGTexture* texture() const { return texture_.data(); }
  void setTexture(QSGTexture* texture) {
    texture_ = texture;
    image_->setTexture(texture);
    image_->setSourceRect(QRectF(QPointF(), texture->textureSize()));
    image_->markDirty(DirtyMaterial);
  }

  void preprocess() override {
    auto* dynamic = qobject_cast<QSGDynamicTexture*>(texture_.data());
    // A texture that has gone, is not dynamic or has nothing new leaves the image untouched and
    // the count as it was.
    if (dynamic == nullptr || !dynamic->updateTexture()) return;
    // The source rectangle is in texture pixels, so it has to follow a texture that was redrawn at
    // another size.
    image_->setSourceRect(QRectF(QPointF(), dynamic->textureSize()));
    image_->markDirty(DirtyMaterial);
    // With a threaded render loop this runs on the render thread, hence the atomic counter.
    redraws_->fetch_add(1);
  }

 private:
  QSGImageNode* image_;
  QPointer<QSGTexture> texture_{};
  std::shared_ptr<std::atomic<int>> redraws_;
};

}  // namespace

SceneSourcePicture::SceneSourcePicture(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void SceneSourcePicture::setSource(QQuickItem* source) {
  if (source_ == source) return;
  // Drops the link to the former source, whose end would otherwise still trigger a repaint here.
  disconnect(sourceGone_);
  source_ = source;
  // When the source is destroyed, the repaint lets updatePaintNode find no texture and remove the
  // picture.
  if (source != nullptr) sourceGone_ = connect(source, &QObject::destroyed, this, &QQuickItem::update);
  update();
  Q_EMIT sourceChanged();
}

void SceneSourcePicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* SceneSourcePicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickItem* source = source_.data();
  QSGTextureProvider* provider = source != nullptr && source->isTextureProvider() ? source->textureProvider() : nullptr;
  QSGTexture* texture = provider != nullptr ? provider->texture() : nullptr;
  auto* node = static_cast<SourcePictureNode*>(old);
  // With nothing to draw, the old node is deleted here and null returned, which leaves the item
  // empty. Deleting a null node does nothing.
  if (texture == nullptr || window() == nullptr || width() <= 0 || height() <= 0) {
    delete node;
    return nullptr;
  }
  if (node == nullptr) {
    QSGImageNode* image = window()->createImageNode();
    // The texture belongs to the source's provider, so the image node must not delete it.
    image->setOwnsTexture(false);
    image->setFiltering(QSGTexture::Linear);
    node = new SourcePictureNode(image, redraws_);
  }
  if (node->texture() != texture) node->setTexture(texture);
  if (node->image()->rect() != boundingRect()) node->image()->setRect(boundingRect());
  return node;
}

}  // namespace zelk::online::game_scene::views
