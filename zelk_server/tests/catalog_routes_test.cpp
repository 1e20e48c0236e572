/*
 * Sends hand-built requests straight to a router holding the catalog routes, with no socket
 * involved, and checks the status, headers and JSON body that come back. The tests cover the
 * digest that ties a document's cards to its entity tag, conditional requests that reuse that tag,
 * and the choice of language.
 */
#include "catalog_routes.h"

#include "catalog_canonical_json.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace zelk::server {
namespace catalog_routes_test {

HttpResponse get(const HttpRouter& router, const QString& language, const QByteArray& ifNoneMatch = {}) {
  HttpRequest request;
  request.method = "GET";
  request.path = QStringLiteral("/api/cards/catalog");
  request.query.addQueryItem(QStringLiteral("language"), language);
  // An empty tag sends no header at all, so the request is unconditional.
  if (!ifNoneMatch.isEmpty()) request.headers.insert("if-none-match", ifNoneMatch);
  return router.handle(request);
}

// The comparison is case-sensitive, so names are asked for in lower case; an absent header gives
// an empty value.
QByteArray headerOf(const HttpResponse& response, const QByteArray& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

class CatalogRoutes : public ::testing::Test {
 protected:
  CatalogRoutes() { registerCatalogRoutes(router); }
  HttpRouter router;
};

TEST_F(CatalogRoutes, PublishesADocumentWhoseCardsMatchTheirDigest) {
  const auto response = get(router, QStringLiteral("en"));
  // Stops here on another status, since parsing a body that is not JSON would throw.
  ASSERT_EQ(response.status, 200);
  const auto document = boost::json::parse(response.body.toStdString()).as_object();
  EXPECT_EQ(document.at("schemaVersion"), 2);
  EXPECT_EQ(document.at("language").at("code"), "en");
  const auto& cards = document.at("cards").as_array();
  EXPECT_EQ(document.at("cardCount"), cards.size());
  // The digest covers the cards array alone, re-encoded from the parsed body, not the whole
  // document.
  const auto canonical = protocol::writeCatalogCanonicalJson(cards);
  const auto digest = QCryptographicHash::hash(QByteArray::fromStdString(canonical), QCryptographicHash::Sha256).toHex();
  EXPECT_EQ(document.at("release").at("contentSha256").as_string(), digest.toStdString());
  EXPECT_EQ(headerOf(response, "etag"), "\"" + digest + "\"");
  // The body already is the compact form, so a client's re-encoding matches it.
  EXPECT_NE(response.body.indexOf(QByteArray::fromStdString(canonical)), -1);
}

TEST_F(CatalogRoutes, AnswersNotModifiedToTheCurrentEntityTagOnly) {
  const auto tag = headerOf(get(router, QStringLiteral("fr")), "etag");
  const auto notModified = get(router, QStringLiteral("fr"), tag);
  EXPECT_EQ(notModified.status, 304);
  EXPECT_TRUE(notModified.body.isEmpty());
  EXPECT_EQ(headerOf(notModified, "etag"), tag);
  // A weak form of the tag inside a list of several still matches.
  EXPECT_EQ(get(router, QStringLiteral("fr"), "W/" + tag + ", \"other\"").status, 304);
  // The French tag does not match the English document, so a full answer comes back.
  EXPECT_EQ(get(router, QStringLiteral("en"), tag).status, 200);
}

TEST_F(CatalogRoutes, ChoosesTheLanguageDocumentOrFallsBackToEnglish) {
  // Case and region are ignored, so "fr-ca" gets "fr", while the unserved "de" gets "en".
  const std::pair<const char*, const char*> cases[] = {{"FR", "fr"}, {"fr-ca", "fr"}, {"de", "en"}, {"en", "en"}};
  for (const auto& [asked, served] : cases) {
    const auto response = get(router, QString::fromLatin1(asked));
    ASSERT_EQ(response.status, 200) << asked;
    EXPECT_EQ(boost::json::parse(response.body.toStdString()).at("language").at("code"), served) << asked;
  }
  // A malformed or empty language is refused; the English fallback is not used for it.
  EXPECT_EQ(get(router, QStringLiteral("../en")).status, 400);
  EXPECT_EQ(get(router, QString()).status, 400);
}

}  // namespace catalog_routes_test
}  // namespace zelk::server
