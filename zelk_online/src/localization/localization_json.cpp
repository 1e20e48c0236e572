/*
 * Turns localization texts to and from JSON with Boost.JSON. The decoders work in two stages: the
 * bytes must parse, then the root's shape and schema number must match before entries are read,
 * and a single entry of the wrong type is passed over without rejecting the document. Bytes that
 * do not parse raise an exception for the shipped catalogue and the cache, but give an empty
 * result for a server answer. The cache encoder writes the layout that the cache decoder reads, so
 * the two must change together.
 */
#include "localization/localization_json.h"

#include <boost/json.hpp>

namespace zelk::online {
namespace {

QString toQString(const boost::json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString& text) { return text.toStdString(); }

boost::json::value parseJson(const QByteArray& bytes) {
  boost::system::error_code error;
  auto value = boost::json::parse(boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  error);
  if (error) throw LocalizationDecodeError("Invalid JSON: " + error.message());
  return value;
}

// Accepts each numeric form the parser may produce, so a schema written as 1 or as 1.0 matches 1,
// while the string "1" does not. A null pointer, meaning the key is absent, counts as no match.
// The unsigned comparison casts the expected number, so that number must not be negative.
bool isNumber(const boost::json::value* value, std::int64_t expected) {
  if (value == nullptr) return false;
  if (value->is_int64()) return value->get_int64() == expected;
  if (value->is_uint64()) return value->get_uint64() == static_cast<std::uint64_t>(expected);
  if (value->is_double()) return value->get_double() == static_cast<double>(expected);
  return false;
}

// The pointer returned points into the object passed in, so the parsed document must outlive it. A
// missing key and a value of another type both give null.
const boost::json::object* objectAt(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  return value != nullptr && value->is_object() ? &value->get_object() : nullptr;
}

// Entries whose value is not a string are dropped, so the result can be empty even when the object
// is not.
OrderedTexts stringEntries(const boost::json::object& texts) {
  OrderedTexts collected;
  for (const auto& entry : texts) {
    if (entry.value().is_string()) {
      collected.insertOrAssign(QString::fromUtf8(entry.key().data(), static_cast<qsizetype>(entry.key().size())),
                               toQString(entry.value().get_string()));
    }
  }
  return collected;
}

QString keyText(const boost::json::key_value_pair& entry) {
  return QString::fromUtf8(entry.key().data(), static_cast<qsizetype>(entry.key().size()));
}

}  // namespace

std::optional<QHash<QString, OrderedTexts>> decodeShippedCatalogue(const QByteArray& bytes) {
  const auto json = parseJson(bytes);
  if (!json.is_object()) return std::nullopt;
  const auto& root = json.get_object();
  const auto* texts = objectAt(root, "texts");
  if (!isNumber(root.if_contains("schemaVersion"), 1) || texts == nullptr) return std::nullopt;
  // The file groups by English text and the result by language, so the nesting is turned inside
  // out: {"Draw":{"fr":"Piocher"}} ends up as byLanguage["fr"] holding "Draw" -> "Piocher".
  QHash<QString, OrderedTexts> byLanguage;
  for (const auto& entry : *texts) {
    if (!entry.value().is_object()) continue;
    const QString english = keyText(entry);
    for (const auto& translation : entry.value().get_object()) {
      if (!translation.value().is_string()) continue;
      byLanguage[keyText(translation)].insertOrAssign(english, toQString(translation.value().get_string()));
    }
  }
  return byLanguage;
}

std::optional<OrderedTexts> decodeServerTexts(const QByteArray& bytes, const QString& language) {
  // Parses with its own error code instead of parseJson, so an answer that is not JSON, such as an
  // HTML error page, gives nothing rather than an exception.
  boost::system::error_code error;
  const auto json = boost::json::parse(
      boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
  if (error || !json.is_object()) return std::nullopt;
  const auto& root = json.get_object();
  const auto* answeredLanguage = root.if_contains("language");
  const auto* texts = objectAt(root, "texts");
  // The language must match exactly, case included: an answer marked "FR" is refused when "fr" was
  // asked for.
  if (!isNumber(root.if_contains("schemaVersion"), 1) || texts == nullptr || answeredLanguage == nullptr ||
      !answeredLanguage->is_string() || toQString(answeredLanguage->get_string()) != language) {
    return std::nullopt;
  }
  // An empty "texts" object still gives a result, an empty map, which callers can tell apart from
  // a refused answer.
  return stringEntries(*texts);
}

std::optional<ServerTextsByScope> decodeTextCache(const QByteArray& bytes) {
  const auto json = parseJson(bytes);
  if (!json.is_object()) return std::nullopt;
  const auto& root = json.get_object();
  if (!isNumber(root.if_contains("schemaVersion"), 3)) return std::nullopt;
  const auto* scopes = objectAt(root, "scopes");
  if (scopes == nullptr) return std::nullopt;
  ServerTextsByScope cache;
  for (const auto& scopeEntry : *scopes) {
    const QString scope = keyText(scopeEntry);
    if (scope.isEmpty() || !scopeEntry.value().is_object()) continue;
    const auto* languages = objectAt(scopeEntry.value().get_object(), "languages");
    if (languages == nullptr) continue;
    for (const auto& languageEntry : *languages) {
      const QString language = keyText(languageEntry);
      // A further language has to be admitted here too, or its cached texts are dropped on
      // reading.
      if ((language != QLatin1String("en") && language != QLatin1String("fr")) || !languageEntry.value().is_object()) {
        continue;
      }
      const auto& languageObject = languageEntry.value().get_object();
      const auto* texts = objectAt(languageObject, "texts");
      if (texts == nullptr) continue;
      ServerLanguageTexts stored{stringEntries(*texts), {}};
      // Leaving before the tag is read means that a tag is never kept without texts.
      if (stored.texts.isEmpty()) continue;
      if (const auto* etag = languageObject.if_contains("etag"); etag != nullptr && etag->is_string()) {
        stored.etag = toQString(etag->get_string()).trimmed();
      }
      // The scope is first touched here, once there is something to store, so a scope with no
      // usable language adds no entry.
      cache[scope].insertOrAssign(language, std::move(stored));
    }
  }
  return cache;
}

QByteArray encodeTextCache(const ServerTextsByScope& cache) {
  boost::json::object scopes;
  for (const auto& [scope, languages] : cache.entries()) {
    boost::json::object languageObjects;
    for (const auto& [language, stored] : languages.entries()) {
      if (stored.texts.isEmpty()) continue;
      boost::json::object languageObject;
      // The key is left out when there is no tag; the decoder then leaves the tag empty, so the
      // entry reads back the same.
      if (!stored.etag.isEmpty()) languageObject["etag"] = toStd(stored.etag);
      boost::json::object texts;
      for (const auto& [english, translation] : stored.texts.entries()) texts[toStd(english)] = toStd(translation);
      languageObject["texts"] = std::move(texts);
      languageObjects[toStd(language)] = std::move(languageObject);
    }
    if (languageObjects.empty()) continue;
    boost::json::object scopeObject;
    scopeObject["languages"] = std::move(languageObjects);
    scopes[toStd(scope)] = std::move(scopeObject);
  }
  boost::json::object root;
  // Must equal the number decodeTextCache checks, or every cache written here is refused on the
  // next read.
  root["schemaVersion"] = 3;
  root["scopes"] = std::move(scopes);
  const std::string text = boost::json::serialize(root);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zelk::online
