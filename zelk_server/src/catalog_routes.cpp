/*
 * Turns card arrays into finished JSON documents, one for each language, and serves them over
 * HTTP. All hashing and writing happens when a publication is constructed; a request only picks a
 * document and answers with its stored body or with 304. Nothing changes a publication afterwards,
 * so the route handler and other holders share one const object through a shared_ptr. The sample
 * publication is built from the embedded card text on its first use and kept for later calls.
 */
#include "catalog_routes.h"

#include "catalog_canonical_json.h"
#include "catalog_sample_cards.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <stdexcept>

namespace zelk::server {
namespace {

std::string sha256Hex(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// True when an If-None-Match list names the tag (weak or strong) or is "*".
bool namesEntityTag(const QByteArray& ifNoneMatch, const QByteArray& entityTag) {
  // The entity tag includes its quotation marks, so a bare digest does not match. For W/"ab", "cd"
  // the candidates compared are "ab" and "cd". Splitting at commas cannot cut a tag of ours, which
  // is hexadecimal between quotes.
  for (auto candidate : ifNoneMatch.split(',')) {
    candidate = candidate.trimmed();
    if (candidate.startsWith("W/")) candidate = candidate.mid(2);
    if (candidate == "*" || candidate == entityTag) return true;
  }
  return false;
}

}  // namespace

CardCatalogPublication::CardCatalogPublication(const std::map<std::string, boost::json::array>& cardsByLanguage,
                                               std::string releaseId, std::int64_t releaseSequence,
                                               std::string_view sourceText, std::string fallbackLanguage)
    : fallbackLanguage_(std::move(fallbackLanguage)) {
  // Taken over the source text as a whole, so the documents of all languages carry the same source
  // digest.
  const auto sourceSha256 = sha256Hex(sourceText);
  for (const auto& [language, cards] : cardsByLanguage) {
    // Covers the card array alone. The entity tag is made from it, so a new release id or sequence
    // with unchanged cards keeps the same tag.
    const auto contentSha256 = sha256Hex(protocol::writeCatalogCanonicalJson(cards));
    const boost::json::object document{
        {"schemaVersion", 2},
        {"release",
         {{"id", releaseId},
          {"sequence", releaseSequence},
          {"contentSha256", contentSha256},
          {"sourceSha256", sourceSha256}}},
        {"language", {{"code", language}}},
        {"cards", cards},
        {"cardCount", cards.size()},
    };
    // The whole document in the compact form, so the card array a client
    // re-encodes is byte for byte the one the digest was taken over.
    documents_[language] = Document{language, contentSha256,
                                    QByteArray::fromStdString(protocol::writeCatalogCanonicalJson(document)),
                                    QByteArray::fromStdString("\"" + contentSha256 + "\"")};
  }
  // documentFor relies on this check for its last resort.
  if (!documents_.contains(fallbackLanguage_)) throw std::invalid_argument("The fallback language has no catalogue.");
}

const CardCatalogPublication::Document& CardCatalogPublication::documentFor(const std::string& languageCode) const {
  if (const auto exact = documents_.find(languageCode); exact != documents_.end()) return exact->second;
  // Without a hyphen, find gives npos and substr keeps the whole code, so this repeats the failed
  // lookup and falls through. With documents for en and fr, "fr-ca" gets fr and "de" gets the
  // fallback.
  if (const auto primary = documents_.find(languageCode.substr(0, languageCode.find('-'))); primary != documents_.end()) {
    return primary->second;
  }
  // Cannot throw, since the constructor refuses a fallback without a document. The reference lives
  // as long as the publication.
  return documents_.at(fallbackLanguage_);
}

std::shared_ptr<const CardCatalogPublication> sampleCardCatalogPublication() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const auto publication = [] {
    const auto source = sampleCatalogCardsJson();
    const auto parsed = boost::json::parse(source).as_object();
    std::map<std::string, boost::json::array> cards;
    for (const auto& [language, list] : parsed) cards[std::string(language)] = list.as_array();
    return std::make_shared<const CardCatalogPublication>(cards, "standin-sample-1", 1, source);
  }();
  return publication;
}

void registerCatalogRoutes(HttpRouter& router, std::shared_ptr<const CardCatalogPublication> publication,
                           std::function<void()> onRequest) {
  // The handler keeps its own shared_ptr, so the documents live as long as the handler does.
  router.add("GET", QStringLiteral("/api/cards/catalog"), [publication, onRequest](const HttpRequest& request) {
    // Runs before the language is checked, so also for a request that is then refused.
    if (onRequest) onRequest();
    // Matched against the trimmed, lower-case code: "EN-us" passes as "en-us", while "en_us" and a
    // missing language get 400. A well-formed code without a document is no error; it gets the
    // fallback.
    static const QRegularExpression languagePattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2,3}(?:-[a-z0-9]{2,8})?")));
    const auto language = request.query.queryItemValue(QStringLiteral("language")).trimmed().toLower();
    if (!languagePattern.match(language).hasMatch()) {
      return HttpResponse::json(R"({"error":"invalid_language"})", 400);
    }
    const auto& document = publication->documentFor(language.toStdString());
    HttpResponse response;
    // Set before the tag is compared, so a 304 carries them too. With no-cache a client may keep
    // the body but must ask again before using it, which is when the tag comes back.
    response.headers = {{"etag", document.entityTag}, {"cache-control", "no-cache"}};
    if (namesEntityTag(request.header("if-none-match"), document.entityTag)) {
      response.status = 304;
      response.contentType.clear();
      return response;
    }
    response.contentType = "application/json; charset=utf-8";
    response.body = document.body;
    return response;
  });
}

}  // namespace zelk::server
