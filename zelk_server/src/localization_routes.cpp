/*
 * Answers requests for a language's interface texts from memory, with every answer built once when
 * the route is registered. The catalogue files are read and merged by English text, then split
 * into one JSON body per supported language, each with a tag made from its bytes. A request only
 * looks up its language and compares tags, so later changes to the files are not seen by a route
 * already registered. Unreadable or contradictory catalogues throw during registration, before the
 * route is added.
 */
#include "localization_routes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <boost/json.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelk::server {
namespace {

struct LanguageAnswer {
  QByteArray body;
  QByteArray etag;
};

// Codes must be in lower case, since the requested language is lowered before the lookup. Each one
// gets an answer, even if no text is translated into it.
const QStringList supportedLanguages{QStringLiteral("en"), QStringLiteral("fr")};

boost::json::object readCatalogueTexts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Cannot read the localization catalogue " + path.toStdString());
  }
  const QByteArray bytes = file.readAll();
  boost::system::error_code error;
  auto json = boost::json::parse(boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                 error);
  // Broken JSON, a root that is no object and a missing or mistyped "texts" all end in a null
  // `texts` and the same exception.
  auto* root = !error ? json.if_object() : nullptr;
  auto* texts = root != nullptr && root->contains("texts") ? root->at("texts").if_object() : nullptr;
  if (texts == nullptr) {
    throw std::runtime_error("The localization catalogue " + path.toStdString() + " has no \"texts\" object.");
  }
  return std::move(*texts);
}

// One English text's translations from every file, each remembered with the
// file that gave it so a disagreement can name both.
struct MergedTranslation {
  std::string text;
  QString source;
};
using MergedCatalogue = std::vector<std::pair<std::string, std::vector<std::pair<std::string, MergedTranslation>>>>;

MergedCatalogue mergeCatalogues(const QStringList& paths) {
  MergedCatalogue merged;
  std::unordered_map<std::string, std::size_t> places;
  for (const auto& path : paths) {
    for (const auto& entry : readCatalogueTexts(path)) {
      const auto* translations = entry.value().if_object();
      if (translations == nullptr) continue;
      const std::string english(entry.key());
      // merged.size() is the index the next line's new entry will take: with three texts known, a
      // fourth gets 3. Indices are kept because growth of `merged` would invalidate pointers into
      // it.
      auto [place, added] = places.try_emplace(english, merged.size());
      if (added) merged.emplace_back(english, std::vector<std::pair<std::string, MergedTranslation>>{});
      auto& known = merged[place->second].second;
      for (const auto& translation : *translations) {
        if (!translation.value().is_string()) continue;
        const std::string language(translation.key());
        const std::string text(translation.value().get_string());
        const auto same = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == language; });
        // Files may repeat a translation as long as they agree; the first file to give it stays
        // its source.
        if (same == known.end()) {
          known.emplace_back(language, MergedTranslation{text, path});
        } else if (same->second.text != text) {
          throw std::runtime_error("The localization catalogues " + same->second.source.toStdString() + " and " +
                                   path.toStdString() + " give \"" + english + "\" two " + language +
                                   " translations: \"" + same->second.text + "\" and \"" + text + "\".");
        }
      }
    }
  }
  return merged;
}

// Translations into unsupported languages are dropped here, but only after the merge, so a
// conflict between them still throws. A text without a translation is left out of that language's
// answer.
QHash<QString, LanguageAnswer> loadAnswers(const QStringList& cataloguePaths) {
  if (cataloguePaths.isEmpty()) throw std::runtime_error("No localization catalogue to serve.");
  const MergedCatalogue texts = mergeCatalogues(cataloguePaths);
  QHash<QString, LanguageAnswer> answers;
  for (const auto& language : supportedLanguages) {
    const std::string code = language.toStdString();
    boost::json::object translated;
    for (const auto& [english, translations] : texts) {
      for (const auto& [translationLanguage, translation] : translations) {
        if (translationLanguage == code) translated[english] = translation.text;
      }
    }
    boost::json::object answer;
    answer["schemaVersion"] = 1;
    answer["language"] = code;
    answer["texts"] = std::move(translated);
    const std::string body = boost::json::serialize(answer);
    LanguageAnswer prepared;
    prepared.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    // The first 32 hex digits are 128 bits of the hash. The quotes are part of an entity tag and
    // are stored with it, so it can be sent and compared as it is.
    prepared.etag = '"' + QCryptographicHash::hash(prepared.body, QCryptographicHash::Sha256).toHex().left(32) + '"';
    answers.insert(language, prepared);
  }
  return answers;
}

bool namesTag(const QByteArray& ifNoneMatch, const QByteArray& etag) {
  // Splitting at commas suits these tags, which hold only hex digits and quotes. A weak form such
  // as W/"ab" matches "ab", as If-None-Match compares weakly.
  for (QByteArray candidate : ifNoneMatch.split(',')) {
    candidate = candidate.trimmed();
    if (candidate.startsWith("W/")) candidate = candidate.mid(2);
    if (candidate == "*" || candidate == etag) return true;
  }
  return false;
}

}  // namespace

QStringList localizationCatalogueFiles(const QString& folder) {
  const QDir directory(folder);
  QStringList files;
  const QString main = QStringLiteral("localization_texts.json");
  if (directory.exists(main)) files.append(directory.filePath(main));
  // The pattern needs a part between two dots, so the main file is not listed twice. Sorting by
  // name fixes the order of the texts in the body, and so its tag, from one start to the next.
  const QStringList others =
      directory.entryList({QStringLiteral("localization_texts.*.json")}, QDir::Files, QDir::Name);
  for (const auto& name : others) files.append(directory.filePath(name));
  return files;
}

void registerLocalizationRoutes(HttpRouter& router, const QStringList& cataloguePaths) {
  // Shared because copies of the handler must refer to one set of answers, and const because
  // requests only read it.
  auto answers = std::make_shared<const QHash<QString, LanguageAnswer>>(loadAnswers(cataloguePaths));
  router.add("GET", QStringLiteral("/api/localization"), [answers](const HttpRequest& request) {
    const QString language = request.query.queryItemValue(QStringLiteral("language")).trimmed().toLower();
    const auto answer = answers->find(language);
    // There is no fallback: " FR" is found as "fr", but "fr-ca" or a missing parameter gets 400.
    if (answer == answers->end()) return HttpResponse::json(R"({"error":"unsupported_language"})", 400);
    HttpResponse response;
    response.headers.push_back({"ETag", answer->etag});
    // Allows a client to store the answer but makes it ask again before each use, which the tag
    // then settles with a 304 and no body.
    response.headers.push_back({"Cache-Control", "no-cache"});
    if (namesTag(request.header("if-none-match"), answer->etag)) {
      response.status = 304;
      return response;
    }
    response.body = answer->body;
    return response;
  });
}

}  // namespace zelk::server
