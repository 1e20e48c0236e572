#pragma once

// The meta-object compiler cannot read the standard library's concepts that
// this header pulls in, and needs none of its names.
#ifndef Q_MOC_RUN
#include "cards/card_visual_network.h"
#include "online/online_future.h"
#endif

#include <QImage>
#include <QQmlEngine>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace zelk::online::cards {

// Decode widths in physical pixels that a bucketing scope rounds up to.
inline constexpr std::array<int, 9> cardVisualDecodeBuckets{64, 96, 128, 192, 256, 384, 512, 768, 1024};
inline constexpr int maxSmallCardVisualDecodeWidth = 512;
inline constexpr int maxLargeCardVisualDecodeWidth = 1024;
// The card's proportion of width to height.
inline constexpr double cardVisualAspect = 0.714;

// The set code a card's picture is addressed by: its set, trimmed and upper
// case, or else the part of its id before the first "-".
[[nodiscard]] QString cardVisualSetCode(const QString& cardId, const QString& cardSet);

// The given label, else the card's name, else its id, else "Card".
[[nodiscard]] QString resolvedCardVisualFallbackLabel(const QString& label, const QString& cardName,
                                                      const QString& cardId);

// The decode width for a view whose layout allows `maxWidth` × `maxHeight`
// logical units (either may be unbounded) on a display of `devicePixelRatio`.
[[nodiscard]] int bucketedPhysicalWidth(double maxWidth, double maxHeight, double devicePixelRatio, int cap);

namespace detail {

// A picture addressed by the logical card-picture path form.
struct RemoteCardPath {
  QString cardId;
  QString setCode;
  CardVisualSize size = CardVisualSize::small;
  friend bool operator==(const RemoteCardPath&, const RemoteCardPath&) = default;
};

// The card picture a program asset path names, or none for any other asset.
[[nodiscard]] std::optional<RemoteCardPath> remoteCardPathForAsset(const QString& assetPath);

}  // namespace detail

// Decodes the card's picture into the shared decoded-image cache at the given
// width, so that a picture view of the same file and width draws at once.
// Completes when done, when there is nothing to decode or when `context` is
// gone; never fails. The card is taken by value: the work outlives the caller's strings.
Future<void> precacheCardVisual(QPointer<QObject> context, QString cardId, QString cardSet,
                                CardVisualSize size, std::optional<int> cacheWidth);

// The key of a decoded picture in the shared cache.
[[nodiscard]] QString decodedCardVisualKey(const QString& file, std::optional<int> cacheWidth);
// The image-provider address of a picture file at a decode width.
[[nodiscard]] QString cardPictureProviderUrl(const QString& file, std::optional<int> cacheWidth);

// Serves "image://zelkpicture/<width>/<file>" from the shared decoded-image
// cache, decoding on a miss. Only the card-picture folder and the program's
// own resources are read.
class CardPictureImageProvider : public QQuickImageProvider {
 public:
  CardPictureImageProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  static constexpr const char* providerId = "zelkpicture";
};

// Makes the engine's "image://zelkpicture/..." addresses work.
void installCardPictureProvider(QQmlEngine& engine);

// Decodes a picture file, scaled to `cacheWidth` when given, through the shared cache.
[[nodiscard]] QImage decodeCardPicture(const QString& file, std::optional<int> cacheWidth);

// Lets the picture views below it decode at bucketed widths that follow their
// on-screen size.
class CardVisualDecodeScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool bucketDecodeWidths READ bucketDecodeWidths WRITE setBucketDecodeWidths NOTIFY
                 bucketDecodeWidthsChanged)
  Q_PROPERTY(int maxSmallDecodeWidth MEMBER maxSmallDecodeWidth_)
  Q_PROPERTY(int maxLargeDecodeWidth MEMBER maxLargeDecodeWidth_)

 public:
  explicit CardVisualDecodeScope(QQuickItem* parent = nullptr);
  ~CardVisualDecodeScope() override;
  bool bucketDecodeWidths() const { return bucketDecodeWidths_; }
  void setBucketDecodeWidths(bool bucket);
  int maxSmallDecodeWidth() const { return maxSmallDecodeWidth_; }
  int maxLargeDecodeWidth() const { return maxLargeDecodeWidth_; }

  // The nearest scope above the item, or none.
  static CardVisualDecodeScope* maybeOf(const QQuickItem* item);

 Q_SIGNALS:
  void bucketDecodeWidthsChanged();

 private:
  bool bucketDecodeWidths_ = false;
  int maxSmallDecodeWidth_ = maxSmallCardVisualDecodeWidth;
  int maxLargeDecodeWidth_ = maxLargeCardVisualDecodeWidth;
};

// The state of one picture view: which picture it shows (a card, or a
// program asset path), the local file known for it, and the width to decode
// it at. A lookup that ends after the inputs changed is ignored.
class CardVisualSource : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // A card, given by its id and set; or an asset path. An empty id and an
  // empty path show the fallback.
  Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY inputsChanged)
  Q_PROPERTY(QString cardSet READ cardSet WRITE setCardSet NOTIFY inputsChanged)
  Q_PROPERTY(QString assetPath READ assetPath WRITE setAssetPath NOTIFY inputsChanged)
  Q_PROPERTY(bool large READ large WRITE setLarge NOTIFY inputsChanged)
  // A decode width in physical pixels; 0 for none.
  Q_PROPERTY(int cacheWidth READ cacheWidth WRITE setCacheWidth NOTIFY inputsChanged)
  // The picture to draw ("" for the fallback box) and, for a program asset
  // that is not a card picture, that asset.
  Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY pictureChanged)
  Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY pictureChanged)
  // A card picture whose local file is still being looked up: the fallback
  // shown meanwhile is not yet the view's own picture.
  Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY pictureChanged)

 public:
  explicit CardVisualSource(QQuickItem* parent = nullptr);

  QString cardId() const { return cardId_; }
  void setCardId(const QString& id);
  QString cardSet() const { return cardSet_; }
  void setCardSet(const QString& set);
  QString assetPath() const { return assetPath_; }
  void setAssetPath(const QString& path);
  bool large() const { return size_ == CardVisualSize::large; }
  void setLarge(bool large);
  int cacheWidth() const { return cacheWidth_; }
  void setCacheWidth(int width);
  QString pictureUrl() const;
  int decodeWidth() const;
  std::optional<QString> file() const { return file_; }
  Q_INVOKABLE QString fallbackLabel(const QString& label, const QString& cardName, const QString& cardId) const {
    return resolvedCardVisualFallbackLabel(label, cardName, cardId);
  }
  int loadGeneration() const { return loadGeneration_; }
  bool lookingUp() const { return lookingUp_; }

 Q_SIGNALS:
  void inputsChanged();
  void pictureChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // The card picture these inputs name, or none.
  std::optional<detail::RemoteCardPath> remotePath() const;
  void refresh();
  void load();
  void watchScope();

  QString cardId_;
  QString cardSet_;
  QString assetPath_;
  CardVisualSize size_ = CardVisualSize::small;
  int cacheWidth_ = 0;
  std::optional<detail::RemoteCardPath> shown_;
  std::optional<QString> file_;
  int loadGeneration_ = 0;
  bool complete_ = false;
  bool lookingUp_ = false;
  // The scope is held as a plain object: one being destroyed is no longer a whole scope.
  [[nodiscard]] CardVisualDecodeScope* scope() const;
  QPointer<QObject> scope_;
  QMetaObject::Connection scopeListener_;
};

}  // namespace zelk::online::cards
