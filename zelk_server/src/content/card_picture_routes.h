#pragma once

// The content server's card pictures: a placeholder picture of our own for every
// card of the catalogue, in two sizes, listed in SHA-256 manifests and served
// both under the plain path and under the name that carries the hash.

#include "http_routes.h"

#include <boost/json.hpp>

#include <QByteArray>
#include <QSize>
#include <QString>

#include <map>
#include <memory>

namespace zelk::server {

class CardPicturePublication {
 public:
  // cards: the catalogue's cards in their JSON form (id, name, color, cost, power, ...).
  explicit CardPicturePublication(const boost::json::array& cards);

  // The body served at an "/assets/cards/..." path, or none.
  [[nodiscard]] const QByteArray* fileAt(const QString& path) const;
  [[nodiscard]] std::size_t pictureCount() const { return pictureCount_; }

 private:
  std::map<QString, QByteArray> files_;
  std::size_t pictureCount_ = 0;
};

// A card's placeholder picture: its frame in the card's colours with its name,
// cost, power and id, as a JPEG of the given size.
[[nodiscard]] QByteArray renderCardPicture(const boost::json::object& card, QSize size);

// The pictures of the stand-in's own catalogue (its English cards).
[[nodiscard]] std::shared_ptr<const CardPicturePublication> sampleCardPicturePublication();

// GET /assets/cards/manifest.json, /assets/cards/<size>/manifest.json and the pictures.
void registerCardPictureRoutes(HttpRouter& router,
                               std::shared_ptr<const CardPicturePublication> publication = sampleCardPicturePublication());

}  // namespace zelk::server
