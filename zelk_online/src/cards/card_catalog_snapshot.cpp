/*
 * Turns the body of a catalogue answer into verified cards. decodeCardCatalogBody first brings the
 * bytes to UTF-8, then parseSnapshot parses them, checks the shape, builds a card from each object
 * and compares the content digest. The digest is taken over the parsed array, so the card objects
 * are moved into the snapshot only at the very end. A check that fails throws, so a caller gets
 * either a whole snapshot or none.
 */
#include "card_catalog_snapshot.h"

#include "catalog_canonical_json.h"
#include "json_errors.h"
#include "json_text_form.h"
#include "wire_json.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace zelk::online::cards {
namespace {

using protocol::FormatException;
using protocol::JsonTypeError;

const boost::json::object& requiredObject(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || !value->is_object()) {
    throw JsonTypeError("Expected a JSON object for catalog key \"" + std::string(key) + "\".");
  }
  return value->get_object();
}

std::string requiredText(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || !value->is_string()) {
    throw JsonTypeError("Expected a text for catalog key \"" + std::string(key) + "\".");
  }
  return std::string(value->get_string());
}

// A number's integer part, the fraction cut toward zero; none for a number too
// large to count anything.
std::optional<std::int64_t> integerPart(const boost::json::value& value) {
  // The parser keeps a number as signed, unsigned or double, so each form is handled by itself.
  // 2.9 gives 2 and -2.9 gives -2. The limit 9.2e18 lies just below 2^63, which keeps the cast
  // from double within the range of the target type.
  if (value.is_int64()) return value.get_int64();
  if (value.is_uint64()) {
    if (value.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value.get_uint64());
  }
  const double number = std::trunc(value.get_double());
  if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

// Two failures are kept apart: a missing or non-numeric value is a type error, a number that
// integerPart cannot hold is a format error.
std::int64_t requiredInteger(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || !value->is_number()) {
    throw JsonTypeError("Expected a number for catalog key \"" + std::string(key) + "\".");
  }
  const auto integer = integerPart(*value);
  if (!integer) throw FormatException("The catalog value \"" + std::string(key) + "\" is out of range.");
  return *integer;
}

// The text form of any value where the document should hold a text: a text as
// itself, a missing value as the empty text, anything else as its JSON form.
std::string textForm(const boost::json::value* value) {
  if (value == nullptr || value->is_null()) return {};
  return protocol::detail::textForm(*value);
}

// A double is compared whole, because integerPart would cut 2.5 to 2 and let it pass; 2.0 is
// accepted. An integer out of range gives an empty optional, which equals no version.
bool isSchemaVersion(const boost::json::value* value) {
  if (value == nullptr || !value->is_number()) return false;
  if (value->is_double()) return value->get_double() == cardCatalogSchemaVersion;
  return integerPart(*value) == cardCatalogSchemaVersion;
}

}  // namespace

std::string decodeCardCatalogBody(const QByteArray& body, const QByteArray& contentType) {
  const auto parameters = contentType.split(';');
  const auto mediaType = parameters.value(0).trimmed().toLower();
  QByteArray charset;
  // Part 0 is the media type, so the parameters start at 1. The loop runs to the end, so the last
  // of several charset parameters counts.
  for (qsizetype i = 1; i < parameters.size(); ++i) {
    const auto parameter = parameters[i].trimmed();
    const auto equals = parameter.indexOf('=');
    if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") continue;
    charset = parameter.mid(equals + 1).trimmed();
    // The size check keeps a lone quote from being taken as both the opening and the closing one.
    if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) charset = charset.mid(1, charset.size() - 2);
  }

  std::optional<QStringConverter::Encoding> encoding;
  if (!charset.isEmpty()) encoding = QStringConverter::encodingForName(charset.constData());
  // The strict UTF-8 default applies only when no charset is named. JSON sent with an unknown
  // charset name falls through to Latin-1.
  if (!encoding && charset.isEmpty() && mediaType == "application/json") encoding = QStringConverter::Utf8;
  if (!encoding) encoding = QStringConverter::Latin1;

  QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
  // The decoder works when its result is converted to a QString, so hasError() has an answer only
  // after this line.
  const QString text = decoder.decode(body);
  if (decoder.hasError()) {
    throw FormatException("The card catalog is not valid " + std::string(QStringConverter::nameForEncoding(*encoding)) + " text.");
  }
  // For UTF-8 the decoding above served as the validity check, and the received bytes themselves
  // are returned. Other encodings are converted through the QString.
  if (*encoding == QStringConverter::Utf8) {
    // A byte-order mark only says the text is UTF-8; it is no part of the JSON.
    const auto bytes = body.startsWith("\xEF\xBB\xBF") ? QByteArrayView(body).sliced(3) : QByteArrayView(body);
    return std::string(bytes.data(), static_cast<std::size_t>(bytes.size()));
  }
  return text.toStdString();
}

std::string cardCatalogContentSha256(const boost::json::array& cards) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The canonical text goes into the hash piece by piece, so it need not be held in memory as a
  // whole.
  protocol::streamCatalogCanonicalJson(cards, [&hash](std::string_view piece) {
    hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
  });
  return hash.result().toHex().toStdString();
}

detail::CardCatalogSnapshot detail::parseSnapshot(std::string_view utf8Body) {
  boost::json::value document;
  // The wire reader's numbers are all finite, so the digest below can write them.
  try {
    document = protocol::parseWireJson(utf8Body);
  } catch (const protocol::WireJsonError& error) {
    throw FormatException(std::string("Invalid card catalog JSON: ") + error.what());
  }
  // The schema comes before every other member, so a document of another version is reported as
  // unsupported and not as lacking some key.
  if (!document.is_object() || !isSchemaVersion(document.get_object().if_contains("schemaVersion"))) {
    throw FormatException("Unsupported card catalog schema.");
  }
  // Not const, because the card objects are moved out of the document below; release and language
  // stay valid, as those moves touch only the card array.
  auto& root = document.get_object();
  const auto& release = requiredObject(root, "release");
  const auto& language = requiredObject(root, "language");

  auto* cardsValue = root.if_contains("cards");
  if (cardsValue == nullptr || !cardsValue->is_array()) throw FormatException("Missing card list.");
  auto& cardArray = cardsValue->get_array();
  for (const auto& card : cardArray) {
    if (!card.is_object()) throw JsonTypeError("Expected a JSON object for each catalog card.");
  }

  const auto* countValue = root.if_contains("cardCount");
  if (countValue != nullptr && !countValue->is_number()) {
    throw JsonTypeError("Expected a number for catalog key \"cardCount\".");
  }
  // An empty list is refused even with a matching count of 0. Three cards with a cardCount of 4
  // are refused too, and a count out of range matches no size.
  if (countValue == nullptr || cardArray.empty() ||
      integerPart(*countValue) != static_cast<std::int64_t>(cardArray.size())) {
    throw FormatException("Invalid card catalog count.");
  }

  CardCatalogSnapshot snapshot;
  snapshot.cardObjects.reserve(cardArray.size());
  snapshot.cards.reserve(cardArray.size());
  std::unordered_set<std::string> seenIds;
  for (const auto& value : cardArray) {
    const auto& card = value.get_object();
    // The id is compared in its text form, so the number 7 and the text "7" count as duplicates.
    auto id = textForm(card.if_contains("id"));
    if (id.empty() || !seenIds.insert(id).second) throw FormatException("Invalid or duplicate card id: " + id + ".");
    // A card that does not build throws from here and so refuses the whole catalogue.
    snapshot.cards.push_back(TidewakeCard::fromJson(card));
  }

  const auto contentSha256 = textForm(release.if_contains("contentSha256"));
  // Must run while the array still holds its objects. A missing digest becomes the empty text,
  // which cannot equal 64 hexadecimal digits.
  if (cardCatalogContentSha256(cardArray) != contentSha256) {
    throw FormatException("Card catalog SHA-256 verification failed.");
  }
  static const QRegularExpression sourceDigestPattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
  const auto sourceSha256 = textForm(release.if_contains("sourceSha256"));
  // Only the form is checked here: 64 lower-case hexadecimal digits, with nothing before or after
  // them.
  if (!sourceDigestPattern.match(QString::fromStdString(sourceSha256)).hasMatch()) {
    throw FormatException("Invalid card catalog source digest.");
  }

  snapshot.releaseId = requiredText(release, "id");
  snapshot.releaseSequence = requiredInteger(release, "sequence");
  snapshot.languageCode = requiredText(language, "code");
  snapshot.sourceSha256 = sourceSha256;
  snapshot.contentSha256 = contentSha256;
  // The last use of the array, since each move takes the members out of its object. Both vectors
  // follow document order, so cardObjects[i] and cards[i] belong to the same card.
  for (auto& card : cardArray) snapshot.cardObjects.push_back(std::move(card.get_object()));
  return snapshot;
}

}  // namespace zelk::online::cards
