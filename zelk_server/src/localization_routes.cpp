#include "localization_routes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <boost/json.hpp>

#include <memory>
#include <stdexcept>

namespace zelk::server {
namespace {

struct LanguageAnswer {
  QByteArray body;
  QByteArray etag;
};

const QStringList supportedLanguages{QStringLiteral("en"), QStringLiteral("fr")};

QHash<QString, LanguageAnswer> loadAnswers(const QString& cataloguePath) {
  QFile file(cataloguePath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Cannot read the localization catalogue " + cataloguePath.toStdString());
  }
  const QByteArray bytes = file.readAll();
  boost::system::error_code error;
  const auto json = boost::json::parse(boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                       error);
  const auto* root = !error ? json.if_object() : nullptr;
  const auto* texts = root != nullptr && root->contains("texts") ? root->at("texts").if_object() : nullptr;
  if (texts == nullptr) throw std::runtime_error("The localization catalogue has no \"texts\" object.");

  QHash<QString, LanguageAnswer> answers;
  for (const auto& language : supportedLanguages) {
    const std::string code = language.toStdString();
    boost::json::object translated;
    for (const auto& entry : *texts) {
      const auto* translations = entry.value().if_object();
      if (translations == nullptr) continue;
      if (const auto* text = translations->if_contains(code); text != nullptr && text->is_string()) {
        translated[entry.key()] = text->get_string();
      }
    }
    boost::json::object answer;
    answer["schemaVersion"] = 1;
    answer["language"] = code;
    answer["texts"] = std::move(translated);
    const std::string body = boost::json::serialize(answer);
    LanguageAnswer prepared;
    prepared.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    prepared.etag = '"' + QCryptographicHash::hash(prepared.body, QCryptographicHash::Sha256).toHex().left(32) + '"';
    answers.insert(language, prepared);
  }
  return answers;
}

bool namesTag(const QByteArray& ifNoneMatch, const QByteArray& etag) {
  for (QByteArray candidate : ifNoneMatch.split(',')) {
    candidate = candidate.trimmed();
    if (candidate.startsWith("W/")) candidate = candidate.mid(2);
    if (candidate == "*" || candidate == etag) return true;
  }
  return false;
}

}  // namespace

void registerLocalizationRoutes(HttpRouter& router, const QString& cataloguePath) {
  auto answers = std::make_shared<const QHash<QString, LanguageAnswer>>(loadAnswers(cataloguePath));
  router.add("GET", QStringLiteral("/api/localization"), [answers](const HttpRequest& request) {
    const QString language = request.query.queryItemValue(QStringLiteral("language")).trimmed().toLower();
    const auto answer = answers->find(language);
    if (answer == answers->end()) return HttpResponse::json(R"({"error":"unsupported_language"})", 400);
    HttpResponse response;
    response.headers.push_back({"ETag", answer->etag});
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
