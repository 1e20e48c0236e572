#include "game_scene/motion/motion_rounded_picture.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "cards/card_visual_views.h"
#include "game_scene/game_scene_layout.h"
#include "widgets/zelk_image_cache.h"

namespace zelk::online::game_scene::motion {

namespace {

constexpr double designCardWidth = 99.46;
constexpr double designCardHeight = 138.25;

}  // namespace

double sceneMotionPictureRadius(double width, double height) {
  const bool usable = std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0;
  return sceneCardImageRadiusForSize(usable ? SceneSize{width, height} : SceneSize{designCardWidth, designCardHeight});
}

std::optional<SceneMotionPictureAddress> sceneMotionPictureAddress(const QString& url) {
  const QString prefix = QStringLiteral("image://%1/").arg(QString::fromLatin1(cards::CardPictureImageProvider::providerId));
  if (!url.startsWith(prefix)) return std::nullopt;
  const QString id = url.mid(prefix.size());
  const auto slash = id.indexOf(QLatin1Char('/'));
  if (slash <= 0) return std::nullopt;
  bool ok = false;
  const int width = id.left(slash).toInt(&ok);
  if (!ok || width < 0) return std::nullopt;
  const QString file = QUrl::fromPercentEncoding(id.mid(slash + 1).toLatin1());
  if (file.isEmpty()) return std::nullopt;
  return SceneMotionPictureAddress{file, width > 0 ? std::optional<int>(width) : std::nullopt};
}

SceneMotionRoundedPicture::SceneMotionRoundedPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The corners must stay see-through, whatever the backend fills a painted item with.
  setFillColor(Qt::transparent);
  setOpaquePainting(false);
}

SceneMotionRoundedPicture::~SceneMotionRoundedPicture() { QObject::disconnect(frameConnection_); }

void SceneMotionRoundedPicture::setSource(const QString& source) {
  if (source == source_) return;
  source_ = source;
  Q_EMIT sourceChanged();
  load();
}

void SceneMotionRoundedPicture::setRounded(bool rounded) {
  if (rounded == rounded_) return;
  rounded_ = rounded;
  Q_EMIT roundedChanged();
  update();
}

void SceneMotionRoundedPicture::setPending(bool pending) {
  if (pending == pending_) return;
  pending_ = pending;
  Q_EMIT pendingChanged();
  if (!pending_ && ready_) awaitFrame();
}

void SceneMotionRoundedPicture::load() {
  const int generation = ++generation_;
  const auto address = sceneMotionPictureAddress(source_);
  if (!address) {
    // No picture (the fallback box shows), or an address this view does not read.
    show({}, generation);
    return;
  }
  const QString key = cards::decodedCardVisualKey(address->file, address->cacheWidth);
  if (auto cached = ZelkImageCache::instance().find(key)) {
    show(std::move(*cached), generation);
    return;
  }
  // Keep the picture shown until the new one is decoded, so a change never leaves a hole.
  if (ready_) {
    ready_ = false;
    Q_EMIT readyChanged();
  }
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    try {
      show(watcher->result(), generation);
    } catch (...) {
      show({}, generation);
    }
  });
  watcher->setFuture(QtConcurrent::run(
      [file = address->file, width = address->cacheWidth] { return cards::decodeCardPicture(file, width); }));
}

void SceneMotionRoundedPicture::show(QImage image, int generation) {
  // A decode that ends after the source changed is stale.
  if (generation != generation_) return;
  const bool wanted = sceneMotionPictureAddress(source_).has_value();
  image_ = std::move(image);
  const bool failed = wanted && image_.isNull();
  const bool changed = !ready_ || failed != failed_;
  ready_ = true;
  failed_ = failed;
  update();
  awaitFrame();
  if (changed) Q_EMIT readyChanged();
}

void SceneMotionRoundedPicture::componentComplete() {
  QQuickPaintedItem::componentComplete();
  // A view that never gets a picture (the fallback box shows) still reports its first frame.
  if (ready_ && !framePending_) awaitFrame();
}

void SceneMotionRoundedPicture::awaitFrame() {
  framePending_ = true;
  const int wait = ++frameWait_;
  QObject::disconnect(frameConnection_);
  auto* shown = window();
  if (shown == nullptr || !isVisible()) {
    // Nothing will draw it before it is shown; a window picks the wait up again.
    return;
  }
  frameConnection_ = connect(
      shown, &QQuickWindow::afterRendering, this,
      [this, wait] {
        if (wait != frameWait_) return;
        QObject::disconnect(frameConnection_);
        if (!framePending_ || pending_ || !ready_) return;
        framePending_ = false;
        Q_EMIT framePainted();
      },
      Qt::QueuedConnection);
  shown->update();
}

void SceneMotionRoundedPicture::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if ((change == ItemSceneChange || change == ItemVisibleHasChanged) && framePending_ && ready_) awaitFrame();
}

void SceneMotionRoundedPicture::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  if (box.isEmpty() || image_.isNull()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // Cover the box, as a cropping picture view does.
  const double scale = std::max(box.width() / image_.width(), box.height() / image_.height());
  const QSizeF drawn(image_.width() * scale, image_.height() * scale);
  const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                      drawn.height());
  if (rounded_) {
    const double radius = sceneMotionPictureRadius(box.width(), box.height());
    QPainterPath frame;
    frame.addRoundedRect(box, radius, radius);
    painter->setClipPath(frame);
  } else {
    painter->setClipRect(box);
  }
  painter->drawImage(target, image_);
}

}  // namespace zelk::online::game_scene::motion
