#pragma once

// The content server's card pictures: a placeholder picture of our own for every
// card of the catalogue, in two sizes, listed in SHA-256 manifests and served
// both under the plain path and under the name that carries the hash.
//
// Painting every picture takes seconds for a full catalogue, so nothing is painted
// until a client asks: a picture is painted on its first request, the whole set on
// the first request of a manifest. A listener's request that needs the painting waits
// for it without holding the event loop. With a cache folder the pictures and their
// digests are kept on disk, under a version of the painter and of the card data,
// and a later process serves them without painting again.

#include "http_routes.h"

#include <boost/json.hpp>

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;

namespace zelk::server {

class CardPicturePublication {
 public:
  // cards: the catalogue's cards in their JSON form (id, name, color, cost, power, ...).
  // cacheRoot: the folder for painted pictures; empty keeps them in memory only.
  explicit CardPicturePublication(boost::json::array cards, QString cacheRoot = {});
  // A painting still going on stops after the pictures in hand, so a stand-in asked to stop
  // during its first painting stops at once; the next start paints the rest.
  ~CardPicturePublication();
  CardPicturePublication(const CardPicturePublication&) = delete;
  CardPicturePublication& operator=(const CardPicturePublication&) = delete;

  // Starts painting every picture (or reading their cached digests) on a thread of its
  // own, so the manifests are ready by the time a client asks for them; a request
  // meanwhile waits for it. Does nothing once started.
  void prepareSoon();
  // Paints every picture (or reads their cached digests) with every core before it
  // returns; what prepareSoon started is finished first.
  void prepareNow();

  // Whether the path's answer is there without waiting for a painting: every picture is
  // painted, or the path names one picture and no painting is going on.
  [[nodiscard]] bool answersAtOnce(const QString& path) const;
  // Runs `ready` on this thread's event loop once every picture is painted (or read),
  // starting the painting if nothing has; at once, within the call, when they already are.
  void whenPrepared(std::function<void()> ready);

  // The body served at an "/assets/cards/..." path, or none; what it needs is painted first.
  [[nodiscard]] std::optional<QByteArray> fileAt(const QString& path);
  // The same with its lowercase hexadecimal SHA-256, known without hashing the body again.
  struct ServedFile {
    QByteArray body;
    QByteArray sha256;
  };
  [[nodiscard]] std::optional<ServedFile> servedFileAt(const QString& path);
  // The pictures the manifests list (two per card with a usable id).
  [[nodiscard]] std::size_t pictureCount();
  // How many pictures this publication painted itself, rather than found cached.
  [[nodiscard]] std::size_t paintedCount() const { return paintedCount_; }
  // The folder of this version of the pictures, or empty without a cache root.
  [[nodiscard]] const QString& cacheFolder() const { return cacheFolder_; }

 private:
  struct Picture {
    std::size_t card;  // index into cards_
    QString sizeName;
    QSize pixels;
    QString setCode;
    QString id;
    QByteArray sha256;  // empty until painted or read from the cache
    qint64 bytes = 0;
    QByteArray body;  // kept only without a cache folder
  };

  void prepareManifests();
  // workers: the threads that paint, the calling one among them.
  void paintAll(std::size_t workers);
  void finishPreparation();
  // Hands every waiting `ready` to its thread's loop; the painting has just ended.
  void announcePrepared();
  bool loadCachedDigests();
  void storeCachedDigests() const;
  // Paints the picture, or takes its digest from a file painted earlier: true when it painted.
  // `lookForFile` false paints it without looking, in a folder no earlier painting made.
  bool paint(Picture& picture, bool lookForFile = true) const;
  [[nodiscard]] QString filePath(const Picture& picture) const;
  [[nodiscard]] std::optional<QByteArray> bodyOf(Picture& picture);
  [[nodiscard]] Picture* pictureAt(const QString& sizeName, const QString& setCode, const QString& fileStem,
                                   std::optional<QByteArray>* hash);

  boost::json::array cards_;
  QString cacheFolder_;
  std::vector<Picture> pictures_;
  std::map<QString, std::size_t> pictureIndex_;  // "<size>/<set>/<id>" to its picture
  std::map<QString, ServedFile> manifests_;  // path to body and digest, once prepared
  std::atomic<std::size_t> paintedCount_{0};
  // Set by whichever thread finished painting, with what it painted published by the same store.
  std::atomic<bool> allPainted_{false};
  std::atomic<bool> stopping_{false};
  std::future<void> preparing_;
  struct Waiter {
    QObject* context;  // on the thread that waits
    std::function<void()> ready;
  };
  std::mutex waitersMutex_;
  std::vector<Waiter> waiters_;
};

// A card's placeholder picture: its frame in the card's colours with its name,
// cost, power, id and rules text (the French one too when the card carries it), as a
// JPEG of the given size.
[[nodiscard]] QByteArray renderCardPicture(const boost::json::object& card, QSize size);

// A line of the picture set to fit its box: on one line in the largest size that fits,
// down to three quarters of the full size, else wrapped in the largest size that fits.
struct CardPictureLine {
  QString text;
  QRectF box;
  int pixelSize = 0;
  bool wrapped = false;
};

// The card's type line ("Character · Sablewick Clan") above its power, as the painter sets it.
[[nodiscard]] CardPictureLine cardPictureTypeLine(const boost::json::object& card, QSize size);

// Raised whenever the painter draws differently, so cached pictures of an older painter are not served.
inline constexpr int cardPicturePainterVersion = 6;

// The pictures of the stand-in's own sample catalogue (its English cards), in memory.
[[nodiscard]] std::shared_ptr<CardPicturePublication> sampleCardPicturePublication();

// GET /assets/cards/manifest.json, /assets/cards/<size>/manifest.json and the pictures.
void registerCardPictureRoutes(HttpRouter& router,
                               std::shared_ptr<CardPicturePublication> publication = sampleCardPicturePublication());

}  // namespace zelk::server
