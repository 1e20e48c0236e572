#include "cards/rounded_card_picture.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "cards/card_visual_views.h"
#include "widgets/zelk_image_cache.h"

namespace zelk::online::cards {

namespace {

constexpr int stretchMode = 0;
constexpr int fitMode = 1;
constexpr int cropMode = 2;
// Sampling a picture drawn at less than this part of its decoded size skips pixels visibly.
constexpr double sampledShrinkLimit = 1.5;

}  // namespace

QRectF roundedCardPictureTarget(QRectF box, QSizeF picture, int fillMode) {
  if (box.isEmpty() || picture.isEmpty()) return box;
  if (fillMode != fitMode && fillMode != cropMode) return box;
  const double across = box.width() / picture.width();
  const double down = box.height() / picture.height();
  const double scale = fillMode == cropMode ? std::max(across, down) : std::min(across, down);
  const QSizeF drawn(picture.width() * scale, picture.height() * scale);
  return {box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
          drawn.height()};
}

std::optional<CardPictureAddress> cardPictureAddress(const QString& url) {
  const QString prefix = QStringLiteral("image://%1/").arg(QString::fromLatin1(CardPictureImageProvider::providerId));
  if (!url.startsWith(prefix)) return std::nullopt;
  const QString id = url.mid(prefix.size());
  const auto slash = id.indexOf(QLatin1Char('/'));
  if (slash <= 0) return std::nullopt;
  bool ok = false;
  const int width = id.left(slash).toInt(&ok);
  if (!ok || width < 0) return std::nullopt;
  const QString file = QUrl::fromPercentEncoding(id.mid(slash + 1).toLatin1());
  if (file.isEmpty()) return std::nullopt;
  return CardPictureAddress{file, width > 0 ? std::optional<int>(width) : std::nullopt};
}

RoundedCardPicture::RoundedCardPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The corners must stay see-through, whatever the backend fills a painted item with.
  setFillColor(Qt::transparent);
  setOpaquePainting(false);
}

RoundedCardPicture::~RoundedCardPicture() { QObject::disconnect(frameConnection_); }

void RoundedCardPicture::setSource(const QString& source) {
  if (source == source_) return;
  source_ = source;
  Q_EMIT sourceChanged();
  load();
  // A source that turns from or to none changes the status with no decode.
  notifyReadiness(ready_, failed_);
}

void RoundedCardPicture::notifyReadiness(bool wasReady, bool wasFailed) {
  if (wasReady != ready_ || wasFailed != failed_) Q_EMIT readyChanged();
  if (const int now = status(); now != toldStatus_) {
    toldStatus_ = now;
    Q_EMIT statusChanged();
  }
}

void RoundedCardPicture::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  Q_EMIT radiusChanged();
  update();
}

void RoundedCardPicture::setFillMode(int mode) {
  if (mode == fillMode_) return;
  fillMode_ = mode;
  Q_EMIT fillModeChanged();
  update();
}

int RoundedCardPicture::status() const {
  if (!ready_) return Loading;
  if (failed_) return Error;
  return source_.isEmpty() ? Null : Ready;
}

void RoundedCardPicture::setPending(bool pending) {
  if (pending == pending_) return;
  pending_ = pending;
  Q_EMIT pendingChanged();
  if (!pending_ && ready_) awaitFrame();
}

void RoundedCardPicture::load() {
  const int generation = ++generation_;
  const auto address = cardPictureAddress(source_);
  if (!address) {
    // No picture (the fallback box shows), or an address this view does not read.
    show({}, generation);
    return;
  }
  const QString key = decodedCardVisualKey(address->file, address->cacheWidth);
  if (auto cached = ZelkImageCache::instance().find(key)) {
    show(std::move(*cached), generation);
    return;
  }
  if (ready_) {
    ready_ = false;
    notifyReadiness(true, failed_);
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
      [file = address->file, width = address->cacheWidth] { return decodeCardPicture(file, width); }));
}

void RoundedCardPicture::show(QImage image, int generation) {
  // A decode that ends after the source changed is stale.
  if (generation != generation_) return;
  const bool wasReady = ready_;
  const bool wasFailed = failed_;
  // A failed decode keeps nothing of the previous picture: the failure is what shows.
  failed_ = !source_.isEmpty() && image.isNull();
  image_ = std::move(image);
  scaled_ = {};
  ready_ = true;
  update();
  awaitFrame();
  notifyReadiness(wasReady, wasFailed);
}

void RoundedCardPicture::componentComplete() {
  QQuickPaintedItem::componentComplete();
  // A view that never gets a picture (the fallback box shows) still reports its first frame.
  if (ready_ && !framePending_) awaitFrame();
}

void RoundedCardPicture::awaitFrame() {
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

void RoundedCardPicture::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if ((change == ItemSceneChange || change == ItemVisibleHasChanged) && framePending_ && ready_) awaitFrame();
}

double RoundedCardPicture::cornerRadius(QSizeF) const { return radius_; }

const QImage& RoundedCardPicture::imageFor(QSize devicePixels) {
  if (devicePixels.isEmpty() || image_.width() < devicePixels.width() * sampledShrinkLimit) return image_;
  if (scaled_.size() != devicePixels) {
    scaled_ = image_.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return scaled_;
}

void RoundedCardPicture::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  if (box.isEmpty() || image_.isNull()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth());
  const QRectF target = roundedCardPictureTarget(box, image_.size(), fillMode_);
  const QRectF shown = target.intersected(box);
  if (shown.isEmpty()) return;
  const double corner = std::clamp(cornerRadius(box.size()), 0.0, std::min(shown.width(), shown.height()) / 2);
  if (corner > 0) {
    QPainterPath frame;
    frame.addRoundedRect(shown, corner, corner);
    painter->setClipPath(frame);
  } else {
    painter->setClipRect(shown);
  }
  const double ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(target.width() * ratio)),
                     static_cast<int>(std::ceil(target.height() * ratio)));
  painter->drawImage(target, imageFor(pixels));
}

}  // namespace zelk::online::cards
