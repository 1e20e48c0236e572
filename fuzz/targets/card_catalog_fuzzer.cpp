// The card catalogue document. The input's first line is the response's
// content type, the rest its body. Decoding and reading fail only with the
// documented errors; a byte-order mark before a UTF-8 body changes nothing; and
// a document whose content digest is set right here is judged on the rest of
// it, never on a digest it cannot compute.

#include "cards/card_catalog_snapshot.h"
#include "catalog_canonical_json.h"
#include "fuzz_support.h"
#include "json_errors.h"
#include "wire_json.h"

#include <QByteArray>

namespace {

using namespace zelk;

template <typename Read>
bool refusedAsDocumented(Read read) {
  try {
    read();
    return false;
  } catch (const protocol::FormatException&) {
  } catch (const protocol::JsonTypeError&) {
  } catch (const protocol::ArgumentError&) {
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [contentTypeText, bodyText] = fuzz::split(fuzz::text(data, size));
  const QByteArray contentType(contentTypeText.data(), static_cast<qsizetype>(contentTypeText.size()));
  const QByteArray body(bodyText.data(), static_cast<qsizetype>(bodyText.size()));

  std::string utf8;
  if (refusedAsDocumented([&] { utf8 = online::cards::decodeCardCatalogBody(body, contentType); })) return 0;
  if (!body.startsWith("\xEF\xBB\xBF")) {
    std::string withMark;
    (void)refusedAsDocumented(
        [&] { withMark = online::cards::decodeCardCatalogBody("\xEF\xBB\xBF" + body, "application/json"); });
    std::string plain;
    (void)refusedAsDocumented([&] { plain = online::cards::decodeCardCatalogBody(body, "application/json"); });
    fuzz::check(withMark == plain, "a byte-order mark changes what a UTF-8 body decodes to");
  }
  (void)refusedAsDocumented([&] { (void)online::cards::detail::parseSnapshot(utf8); });

  // The same document with its content digest made right.
  boost::json::value document;
  try {
    document = protocol::parseWireJson(utf8);
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  auto* root = document.if_object();
  if (root == nullptr) return 0;
  auto* release = root->if_contains("release");
  const auto* cards = root->if_contains("cards");
  if (release == nullptr || !release->is_object() || cards == nullptr || !cards->is_array()) return 0;
  release->get_object()["contentSha256"] = online::cards::cardCatalogContentSha256(cards->get_array());
  const std::string fixed = protocol::writeCatalogCanonicalJson(document);
  try {
    const auto snapshot = online::cards::detail::parseSnapshot(fixed);
    fuzz::check(snapshot.cards.size() == snapshot.cardObjects.size(), "cards and card objects differ in number");
  } catch (const protocol::FormatException& error) {
    fuzz::check(std::string(error.what()) != "Card catalog SHA-256 verification failed.",
                "a document fails its content digest although it was just computed");
  } catch (const protocol::JsonTypeError&) {
  } catch (const protocol::ArgumentError&) {
  }
  return 0;
}
