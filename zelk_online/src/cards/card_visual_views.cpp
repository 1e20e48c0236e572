/*
 * Turns a card's id and set, or an asset path, into an image URL for QML and decodes the picture
 * behind that URL. CardVisualSource works out which picture it needs, asks CardVisualNetwork for
 * the local file and puts the file and decode width into the URL; the image provider takes them
 * out again and calls decodeCardPicture. Precaching runs the same decode on a worker thread, so
 * both meet in ZelkImageCache when file and width agree. An enclosing CardVisualDecodeScope can
 * make the views below it round their decode widths to shared buckets.
 */
#include "cards/card_visual_views.h"

#include "widgets/whole_items.h"
#include "widgets/zelk_image_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <utility>

namespace zelk::online::cards {

namespace {

const QString programAssetRoot = QStringLiteral(":/ZelkOnline/resources/");

// A file the picture provider may read: a picture below the card-picture
// folder, or one of the program's own resources.
bool pictureFileAllowed(const QString& file) {
  if (file.startsWith(programAssetRoot)) return !file.contains(QStringLiteral("/../"));
  const QString folder = QDir::cleanPath(CardVisualNetwork::pictureFolder());
  const QString path = QDir::cleanPath(file);
  // The added slash keeps out a sibling folder whose name merely begins the same way, such as
  // "card_visuals2".
  return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// The decoded image itself is dropped here; what remains is the entry decodeCardPicture leaves in
// the cache. The future resolves after a failed decode too, so a caller waiting on it goes on
// either way.
Future<void> decodeInBackground(const QString& file, std::optional<int> cacheWidth) {
  Promise<void> promise;
  QtConcurrent::run([file, cacheWidth] { return decodeCardPicture(file, cacheWidth).isNull(); })
      .then(QCoreApplication::instance(), [promise](bool) mutable { promise.resolve(); })
      .onFailed(QCoreApplication::instance(), [promise]() mutable { promise.resolve(); });
  return promise.future();
}

}  // namespace

// A given set wins over the id: " ab1 " becomes "AB1". With a blank set, "ab1-007" gives "AB1",
// and an id without a dash is used whole.
QString cardVisualSetCode(const QString& cardId, const QString& cardSet) {
  const QString set = cardSet.trimmed().toUpper();
  if (!set.isEmpty()) return set;
  const auto dash = cardId.indexOf(QLatin1Char('-'));
  return (dash < 0 ? cardId : cardId.left(dash)).toUpper();
}

QString resolvedCardVisualFallbackLabel(const QString& label, const QString& cardName, const QString& cardId) {
  for (const QString& candidate : {label, cardName, cardId}) {
    const QString trimmed = candidate.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return QStringLiteral("Card");
}

// An unusable width is derived from the height, or is 96 when that is unusable too; at a ratio of
// 2 those 96 become 192 wanted pixels. The first bucket that reaches the wanted width is taken and
// cut down to the cap, and the cap itself is the answer when no bucket is wide enough.
int bucketedPhysicalWidth(double maxWidth, double maxHeight, double devicePixelRatio, int cap) {
  double logical = maxWidth;
  if (!std::isfinite(logical) || logical <= 0) {
    logical = std::isfinite(maxHeight) && maxHeight > 0 ? maxHeight * cardVisualAspect : 96;
  }
  const double wanted = std::ceil(logical * (std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1));
  for (const int bucket : cardVisualDecodeBuckets) {
    if (bucket >= wanted) return std::clamp(bucket, 1, std::max(1, cap));
  }
  return cap;
}

namespace detail {

// The whole path must match: "assets/cards/large/AB1/AB1-007.jpg" gives card "AB1-007", set "AB1"
// and the large size. Other paths, such as one with a lower-case set, give none, and
// CardVisualSource then reads them from the program's resources.
std::optional<RemoteCardPath> remoteCardPathForAsset(const QString& assetPath) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(\Aassets/cards/(small|large)/([A-Z0-9]+)/([A-Za-z0-9-]+)\.jpg\z)"));
  const auto match = pattern.match(assetPath);
  if (!match.hasMatch()) return std::nullopt;
  return RemoteCardPath{
      .cardId = match.captured(3),
      .setCode = match.captured(2),
      .size = match.captured(1) == QStringLiteral("large") ? CardVisualSize::large : CardVisualSize::small,
  };
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Decoding

QString decodedCardVisualKey(const QString& file, std::optional<int> cacheWidth) {
  return QStringLiteral("card-picture|%1|%2").arg(cacheWidth.value_or(0)).arg(file);
}

QString cardPictureProviderUrl(const QString& file, std::optional<int> cacheWidth) {
  // The encoded file must be filled in last. It holds sequences such as "%2F" and "%3A", which a
  // later arg() would take for place markers.
  return QStringLiteral("image://%1/%2/%3")
      .arg(QString::fromLatin1(CardPictureImageProvider::providerId))
      .arg(cacheWidth.value_or(0))
      .arg(QString::fromLatin1(QUrl::toPercentEncoding(file)));
}

// The folder check comes before the cache lookup, so it holds for each request. Pictures are only
// ever scaled down: 600 x 840 at a cache width of 300 is read as 300 x 420, while a 200 pixel wide
// one keeps its size. A failed read is not cached, so the next request tries the file again.
QImage decodeCardPicture(const QString& file, std::optional<int> cacheWidth) {
  if (!pictureFileAllowed(file)) return {};
  const QString key = decodedCardVisualKey(file, cacheWidth);
  if (auto cached = ZelkImageCache::instance().find(key)) return *cached;
  QImageReader reader(file);
  reader.setAutoTransform(true);
  if (cacheWidth && *cacheWidth > 0) {
    const QSize full = reader.size();
    if (full.isValid() && full.width() > *cacheWidth) {
      reader.setScaledSize(QSize(*cacheWidth, std::max(1, qRound(full.height() * double(*cacheWidth) / full.width()))));
    }
  }
  QImage image = reader.read();
  if (!image.isNull()) ZelkImageCache::instance().insert(key, image);
  return image;
}

void installCardPictureProvider(QQmlEngine& engine) {
  const QString id = QString::fromLatin1(CardPictureImageProvider::providerId);
  // The engine takes ownership of the provider. The check makes a second call for the same engine
  // do nothing.
  if (engine.imageProvider(id) == nullptr) engine.addImageProvider(id, new CardPictureImageProvider);
}

CardPictureImageProvider::CardPictureImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// Only the first slash divides the id, so "300/..." means width 300 and the rest is the file;
// width 0 asks for full size. The size QML requests is ignored, since the id already carries the
// width. An id without a readable width yields a null image.
QImage CardPictureImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
  const auto slash = id.indexOf(QLatin1Char('/'));
  QImage image;
  if (slash > 0) {
    bool ok = false;
    const int width = id.left(slash).toInt(&ok);
    const QString file = QUrl::fromPercentEncoding(id.mid(slash + 1).toLatin1());
    if (ok) image = decodeCardPicture(file, width > 0 ? std::optional<int>(width) : std::nullopt);
  }
  if (size != nullptr) *size = image.size();
  return image;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended. The context may be destroyed during the wait, hence the checks before further work.
// The program's own picture is the fallback when the network service has no file.
Future<void> precacheCardVisual(QPointer<QObject> context, QString cardId, QString cardSet,
                                CardVisualSize size, std::optional<int> cacheWidth) {
  if (!cardId.trimmed().isEmpty()) {
    const auto file = co_await CardVisualNetwork::cachedVisual(cardId, cardVisualSetCode(cardId, cardSet), size);
    if (!context) co_return;
    if (file) {
      co_await decodeInBackground(*file, cacheWidth);
      co_return;
    }
  }
  if (!context) co_return;
  if (const auto path = cardVisualAssetPath(cardId, cardSet, size)) {
    co_await decodeInBackground(programAssetRoot + *path, cacheWidth);
  }
}

// ---------------------------------------------------------------------------
// Decode scope

CardVisualDecodeScope::CardVisualDecodeScope(QQuickItem* parent) : QQuickItem(parent) {
  WholeItems<CardVisualDecodeScope>::add(this);
}

// Leaves the registry before the QQuickItem base is taken apart. A view's QPointer is cleared only
// later, in the QObject destructor, and until then it points to an item that is no longer a scope.
CardVisualDecodeScope::~CardVisualDecodeScope() { WholeItems<CardVisualDecodeScope>::remove(this); }

void CardVisualDecodeScope::setBucketDecodeWidths(bool bucket) {
  if (bucket == bucketDecodeWidths_) return;
  bucketDecodeWidths_ = bucket;
  Q_EMIT bucketDecodeWidthsChanged();
}

// The search starts at the parent, so a scope never finds itself, and the nearest enclosing scope
// wins.
CardVisualDecodeScope* CardVisualDecodeScope::maybeOf(const QQuickItem* item) {
  for (QQuickItem* above = item != nullptr ? item->parentItem() : nullptr; above != nullptr;
       above = above->parentItem()) {
    if (auto* scope = WholeItems<CardVisualDecodeScope>::find(above)) return scope;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Picture view state

CardVisualSource::CardVisualSource(QQuickItem* parent) : QQuickItem(parent) {}

void CardVisualSource::setCardId(const QString& id) {
  if (id == cardId_) return;
  cardId_ = id;
  Q_EMIT inputsChanged();
  refresh();
}

void CardVisualSource::setCardSet(const QString& set) {
  if (set == cardSet_) return;
  cardSet_ = set;
  Q_EMIT inputsChanged();
  refresh();
}

void CardVisualSource::setAssetPath(const QString& path) {
  if (path == assetPath_) return;
  assetPath_ = path;
  Q_EMIT inputsChanged();
  refresh();
}

void CardVisualSource::setLarge(bool large) {
  const auto size = large ? CardVisualSize::large : CardVisualSize::small;
  if (size == size_) return;
  size_ = size;
  Q_EMIT inputsChanged();
  refresh();
}

// The width alters only the URL, not the file behind it, so no new lookup is started.
void CardVisualSource::setCacheWidth(int width) {
  if (width == cacheWidth_) return;
  cacheWidth_ = width;
  Q_EMIT inputsChanged();
  Q_EMIT pictureChanged();
}

// An asset path takes precedence over id and set. For a card, cardVisualAssetPath serves only as
// the test whether a picture can be named at all.
std::optional<detail::RemoteCardPath> CardVisualSource::remotePath() const {
  if (!assetPath_.isEmpty()) return detail::remoteCardPathForAsset(assetPath_);
  if (!cardVisualAssetPath(cardId_, cardSet_, size_)) return std::nullopt;
  return detail::RemoteCardPath{.cardId = cardId_, .setCode = cardVisualSetCode(cardId_, cardSet_), .size = size_};
}

// Setters called before this point only store their values, so a new view does one lookup with all
// its inputs. An already resolved file is taken over first and can be shown without waiting for
// load().
void CardVisualSource::componentComplete() {
  QQuickItem::componentComplete();
  complete_ = true;
  watchScope();
  shown_ = remotePath();
  if (shown_) {
    file_ = CardVisualNetwork::resolvedVisual(shown_->cardId, shown_->setCode, shown_->size);
    load();
  }
  Q_EMIT pictureChanged();
}

void CardVisualSource::refresh() {
  if (!complete_) return;
  const auto next = remotePath();
  // A card view keeps its picture while its id and size stay; an asset path
  // view while its whole path does. The id and the set arrive one at a time,
  // so a new id is first seen with the set of the card before: once the set
  // follows, the picture is looked up again where the new card's lies.
  const bool same = assetPath_.isEmpty() ? (shown_ && next && shown_->cardId == next->cardId &&
                                            shown_->setCode == next->setCode && shown_->size == next->size)
                                         : shown_ == next;
  // The signal is needed even here: two asset paths outside the remote pattern both give none and
  // count as the same, yet pictureUrl() differs between them.
  if (same) {
    shown_ = next;
    Q_EMIT pictureChanged();
    return;
  }
  shown_ = next;
  file_ = shown_ ? CardVisualNetwork::resolvedVisual(shown_->cardId, shown_->setCode, shown_->size) : std::nullopt;
  // Makes an answer still under way stale even when there is no new picture and load() does not
  // run.
  ++loadGeneration_;
  lookingUp_ = false;
  if (shown_) load();
  Q_EMIT pictureChanged();
}

// Needs shown_ to be set. Each call takes a new generation number, so the answer to an earlier
// lookup is dropped when it arrives late. With a file already known, the lookup goes on quietly
// and lookingUp_ stays false.
void CardVisualSource::load() {
  const int generation = ++loadGeneration_;
  QPointer<CardVisualSource> self(this);
  lookingUp_ = !file_;
  CardVisualNetwork::cachedVisual(shown_->cardId, shown_->setCode, shown_->size)
      .then([self, generation](const Future<std::optional<QString>>& result) {
        if (!self || generation != self->loadGeneration_) return;
        const bool wasLookingUp = std::exchange(self->lookingUp_, false);
        const std::optional<QString> file = result.hasError() ? std::nullopt : result.get();
        if (file) self->file_ = *file;
        // A lookup that found nothing is announced as well if the view was waiting for it; a file
        // known before is kept.
        if (file || wasLookingUp) Q_EMIT self->pictureChanged();
      });
}

// Asks the registry instead of using the pointer directly, because the item may be halfway through
// its destruction.
CardVisualDecodeScope* CardVisualSource::scope() const {
  return WholeItems<CardVisualDecodeScope>::find(scope_.data());
}

// The view's own width comes first; 0 means full size. A view with an asset path uses the small
// cap whatever size that path names.
int CardVisualSource::decodeWidth() const {
  if (cacheWidth_ > 0) return cacheWidth_;
  const CardVisualDecodeScope* scope = this->scope();
  if (scope == nullptr || !scope->bucketDecodeWidths()) return 0;
  const bool programAsset = !assetPath_.isEmpty();
  const int cap = programAsset || size_ == CardVisualSize::small ? scope->maxSmallDecodeWidth()
                                                                  : scope->maxLargeDecodeWidth();
  const double ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
  return bucketedPhysicalWidth(width(), height(), ratio, cap);
}

QString CardVisualSource::pictureUrl() const {
  const int width = decodeWidth();
  const std::optional<int> decode = width > 0 ? std::optional<int>(width) : std::nullopt;
  // A remote picture without a file yet gives an empty URL, not the program's own picture.
  if (shown_) return file_ ? cardPictureProviderUrl(*file_, decode) : QString();
  if (!assetPath_.isEmpty()) return cardPictureProviderUrl(programAssetRoot + assetPath_, decode);
  return {};
}

void CardVisualSource::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  const CardVisualDecodeScope* scope = this->scope();
  // With buckets in use the URL contains a width derived from the item's size, so resizing may
  // change it.
  if (cacheWidth_ == 0 && scope != nullptr && scope->bucketDecodeWidths()) Q_EMIT pictureChanged();
}

void CardVisualSource::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // A new parent or window can bring another scope or pixel ratio. Before completion this is left
  // to componentComplete().
  if (complete_ && (change == ItemParentHasChanged || change == ItemSceneChange)) {
    watchScope();
    Q_EMIT pictureChanged();
  }
}

void CardVisualSource::watchScope() {
  auto* scope = CardVisualDecodeScope::maybeOf(this);
  if (scope == scope_.data()) return;
  // The old scope's connection must go first, or its changes would still reach a view that has
  // moved elsewhere.
  QObject::disconnect(scopeListener_);
  scope_ = scope;
  if (scope != nullptr) {
    scopeListener_ = connect(scope, &CardVisualDecodeScope::bucketDecodeWidthsChanged, this,
                             &CardVisualSource::pictureChanged);
  }
}

}  // namespace zelk::online::cards
