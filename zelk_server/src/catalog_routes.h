#pragma once

#include "http_routes.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelk::server {

// The card catalogue the game server publishes: one document per language,
// written once in the catalogue's compact form, with its content digest as the
// entity tag.
class CardCatalogPublication {
 public:
  struct Document {
    std::string languageCode;
    std::string contentSha256;
    QByteArray body;
    QByteArray entityTag;  // the content digest in quotation marks
  };

  // cardsByLanguage: language code to card array; sourceText is what the cards
  // were made from (its digest is published as the source digest).
  // fallbackLanguage answers requests for a language without a document.
  CardCatalogPublication(const std::map<std::string, boost::json::array>& cardsByLanguage, std::string releaseId,
                         std::int64_t releaseSequence, std::string_view sourceText,
                         std::string fallbackLanguage = "en");

  // The document of the language, else of its primary language ("fr" for
  // "fr-ca"), else the fallback language's.
  [[nodiscard]] const Document& documentFor(const std::string& languageCode) const;

 private:
  std::map<std::string, Document> documents_;
  std::string fallbackLanguage_;
};

// The stand-in's own sample catalogue (English and French).
[[nodiscard]] std::shared_ptr<const CardCatalogPublication> sampleCardCatalogPublication();

// GET /api/cards/catalog?language=<code>: the document, or 304 when the
// request's If-None-Match names its entity tag; 400 for a malformed code.
// onRequest runs before each answer (the stand-in starts its card pictures then).
void registerCatalogRoutes(HttpRouter& router,
                           std::shared_ptr<const CardCatalogPublication> publication = sampleCardCatalogPublication(),
                           std::function<void()> onRequest = {});

}  // namespace zelk::server
