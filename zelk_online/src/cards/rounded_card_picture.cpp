#include "cards/rounded_card_picture.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

#include "cards/card_visual_views.h"
#include "widgets/zelk_image_cache.h"

namespace zelk::online::cards {

namespace {

constexpr int stretchMode = 0;
constexpr int fitMode = 1;
constexpr int cropMode = 2;
// Sampling a picture drawn at less than this part of its decoded size skips pixels visibly.
constexpr double sampledShrinkLimit = 1.5;
// A picture scaled again because its drawn size changed is scaled this much larger than drawn,
// so that a card growing in flight is scaled again only every few frames.
constexpr double scaleHeadroom = 1.25;
// Scaled pictures shared by the views that draw one picture at one size (the copies of a card
// in a grid, a hand card and its flight), least recently used first out.
constexpr qint64 sharedScaledBytes = 8 * 1024 * 1024;

bool sharpWhenSampled(QSize picture, QSize drawn) {
  return picture.width() >= drawn.width() && picture.height() >= drawn.height() &&
         picture.width() < drawn.width() * sampledShrinkLimit && picture.height() < drawn.height() * sampledShrinkLimit;
}

class SharedScaledPictures {
 public:
  static SharedScaledPictures& instance() {
    static SharedScaledPictures pictures;
    return pictures;
  }

  QImage scaled(const QString& key, const QImage& image, QSize size) {
    const QString entry = key + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
    if (auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == entry; });
        found != entries_.end()) {
      entries_.splice(entries_.begin(), entries_, found);
      return entries_.front().second;
    }
    QImage result = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (key.isEmpty()) return result;
    entries_.emplace_front(entry, result);
    bytes_ += result.sizeInBytes();
    while (bytes_ > sharedScaledBytes && entries_.size() > 1) {
      bytes_ -= entries_.back().second.sizeInBytes();
      entries_.pop_back();
    }
    return result;
  }

 private:
  std::list<std::pair<QString, QImage>> entries_;
  qint64 bytes_ = 0;
};

}  // namespace

QSize roundedCardPictureScale(QSize decoded, QSize scaled, QSize drawn) {
  if (drawn.isEmpty() || decoded.isEmpty()) return decoded;
  if (decoded.width() < drawn.width() * sampledShrinkLimit && decoded.height() < drawn.height() * sampledShrinkLimit) {
    return decoded;
  }
  if (scaled.isEmpty()) return drawn;
  if (sharpWhenSampled(scaled, drawn)) return scaled;
  return {std::min(decoded.width(), static_cast<int>(std::ceil(drawn.width() * scaleHeadroom))),
          std::min(decoded.height(), static_cast<int>(std::ceil(drawn.height() * scaleHeadroom)))};
}

QRectF roundedCardPictureZoomed(QRectF target, QRectF box, double zoom, QPointF offset) {
  const QPointF centre = box.center();
  const QPointF topLeft = centre + (target.topLeft() - centre) * zoom + offset;
  return {topLeft, target.size() * zoom};
}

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

void RoundedCardPicture::setZoom(double zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Q_EMIT zoomChanged();
  update();
}

void RoundedCardPicture::setZoomOffset(QPointF offset) {
  if (offset == zoomOffset_) return;
  zoomOffset_ = offset;
  Q_EMIT zoomChanged();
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
  loadingKey_.clear();
  if (!address) {
    // No picture (the fallback box shows), or an address this view does not read.
    show({}, generation);
    return;
  }
  const QString key = decodedCardVisualKey(address->file, address->cacheWidth);
  loadingKey_ = key;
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
  imageKey_ = image_.isNull() ? QString() : loadingKey_;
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

void RoundedCardPicture::startAfresh() {
  // No report of a frame that showed the picture before.
  ++frameWait_;
  QObject::disconnect(frameConnection_);
  framePending_ = false;
  // The source may change with the same bindings: what shows is settled once they all have.
  afreshSource_ = source_;
  polish();
}

void RoundedCardPicture::updatePolish() {
  QQuickPaintedItem::updatePolish();
  if (!afreshSource_) return;
  const bool sameSource = *afreshSource_ == source_;
  afreshSource_.reset();
  if (sameSource && ready_ && !failed_) {
    // The picture a view made for this source would show: it stays, and its frame is reported.
    awaitFrame();
    return;
  }
  image_ = {};
  scaled_ = {};
  imageKey_.clear();
  update();
  // A decode still running is for the current source and shows on the emptied view.
  if (!ready_) return;
  const bool wasReady = ready_;
  const bool wasFailed = failed_;
  load();
  notifyReadiness(wasReady, wasFailed);
}

double RoundedCardPicture::cornerRadius(QSizeF) const { return radius_; }

const QImage& RoundedCardPicture::imageFor(QSize devicePixels) {
  const QSize size = roundedCardPictureScale(image_.size(), scaled_.isNull() ? QSize() : scaled_.size(), devicePixels);
  if (size == image_.size()) return image_;
  if (scaled_.isNull() || scaled_.size() != size) scaled_ = SharedScaledPictures::instance().scaled(imageKey_, image_, size);
  return scaled_;
}

void RoundedCardPicture::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  if (box.isEmpty() || image_.isNull()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth());
  const QRectF target =
      roundedCardPictureZoomed(roundedCardPictureTarget(box, image_.size(), fillMode_), box, zoom_, zoomOffset_);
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
