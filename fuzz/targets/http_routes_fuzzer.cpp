// The stand-in's HTTP resources: the input is a request as a browser or the client
// sends it, read as the listener reads it and answered by a game server's routes (the
// account links, the external sign-in page, news pictures, interface texts, the card
// catalogue) and by the content server's (downloads, card pictures). In the request's
// path, query and body, "~reset~", "~verify~", "~change~" and "~external~" stand for the
// query of a live link of that kind ("flow=...&code=..."), which the run renews once a
// request spends it, and "~news~" for the id of a news post with a picture.
// Every answer has a status, a head without line breaks inside its fields, a length that
// is its body's, no body for HEAD, a file part that lies inside its file, and pages that
// put only the server's own ids into their forms.

#include "http_message_format.h"
#include "standin_world.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <string_view>

namespace {

using namespace zelk;

// The query of a link: "flow=...&code=...".
std::string queryOf(const std::string& link) {
  const auto at = link.find('?');
  return at == std::string::npos ? std::string() : link.substr(at + 1);
}

// The first text of that member anywhere in the value.
std::optional<std::string> textNamed(const boost::json::value& value, std::string_view name) {
  if (const auto* object = value.if_object()) {
    for (const auto& member : *object) {
      if (member.key() == name && member.value().is_string()) return std::string(member.value().get_string());
      if (auto found = textNamed(member.value(), name)) return found;
    }
  } else if (const auto* array = value.if_array()) {
    for (const auto& item : *array) {
      if (auto found = textNamed(item, name)) return found;
    }
  }
  return std::nullopt;
}

// A release of two files on disk, which the content server sends part by part.
QString releaseFolder() {
  static QTemporaryDir folder;
  static const bool written = [] {
    const auto put = [](const QString& name, const QByteArray& content) {
      const QString path = folder.filePath(name);
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        fuzz::fail("cannot write the release file " + name.toStdString());
      }
    };
    put(QStringLiteral("zelk_online.exe"), QByteArray(4096, 'z'));
    put(QStringLiteral("data/a b.txt"), "spaced");
    return true;
  }();
  (void)written;
  return folder.path();
}

struct World {
  World()
      : standin([](server::StandinOptions& options) {
          options.externalSignInTestPage = true;
          options.adminAccounts = {QStringLiteral("fuzz@example.test")};
          qputenv("ZELK_STANDIN_UPDATE_RELEASE_DIR", releaseFolder().toUtf8());
        }) {
    (void)standin.signUpAs(signedIn, "fuzz@example.test", password, "fuzzer");
    // A news post with a picture (a PNG's signature is enough for its type).
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    protocol::OnlineEnvelope news;
    news.type = "createNews";
    news.requestId = "news";
    news.mutationId = "news";
    news.payload = {{"title", "Tides"}, {"body", "[{\"insert\":\"Tides\\n\"}]"}, {"category", "Patch note"},
                    {"imageMimeType", "image/png"}, {"imageDataBase64", png.toBase64().toStdString()}};
    standin.dispatch(signedIn, news);
    if (const auto* posted = standin.awaitAnswer(signedIn, "news")) {
      if (const auto id = textNamed(posted->payload, "id")) links["~news~"] = *id;
    }

    // A verification never followed, and an e-mail change.
    fuzz::FuzzSession other;
    const auto start = standin.ask(other, "register", {{"email", "unverified@example.test"},
                                                       {"password", password},
                                                       {"confirmPassword", password}});
    links["~verify~"] = queryOf(std::string(start.payload.at("developmentUrl").as_string()));
    const auto change = standin.ask(signedIn, "beginEmailChange",
                                    {{"email", "changed@example.test"}, {"currentPassword", password}});
    if (const auto* url = change.payload.if_contains("developmentUrl"); url != nullptr && url->is_string()) {
      links["~change~"] = queryOf(std::string(url->get_string()));
    }
    renewReset();
    renewExternal();
  }

  // A reset link of an account of its own: a spent link leaves its account with a new
  // password, and the reset requests of one address are limited.
  void renewReset() {
    fuzz::FuzzSession session;
    const auto email = "reset-" + std::to_string(++resets) + "@example.test";
    (void)standin.ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    const auto reset = standin.ask(session, "requestPasswordReset", {{"email", email}});
    if (const auto* url = reset.payload.if_contains("developmentUrl"); url != nullptr && url->is_string()) {
      links["~reset~"] = queryOf(std::string(url->get_string()));
    }
  }

  void renewExternal() {
    fuzz::FuzzSession session;
    const auto started = standin.ask(session, "beginGoogleLogin", {});
    if (const auto* url = started.payload.if_contains("authUrl"); url != nullptr && url->is_string()) {
      links["~external~"] = queryOf(std::string(url->get_string()));
    }
  }

  QByteArray withLinks(QByteArray bytes) const {
    for (const auto& [name, query] : links) {
      bytes.replace(QByteArray::fromStdString(name), QByteArray::fromStdString(query));
    }
    return bytes;
  }
  // The request with its stand-ins replaced, after it was read: its length counts them as typed.
  void fillIn(server::HttpRequest& request) const {
    request.path = QString::fromUtf8(withLinks(request.path.toUtf8()));
    request.query = QUrlQuery(QString::fromUtf8(withLinks(request.query.toString(QUrl::FullyEncoded).toUtf8())));
    request.body = withLinks(request.body);
  }

  fuzz::StandinWorld standin;
  const std::string password = "correct horse battery";
  fuzz::FuzzSession signedIn;
  std::map<std::string, std::string> links;
  int resets = 0;
};

bool breaksALine(const QByteArray& text) { return text.contains('\r') || text.contains('\n'); }

void checkAnswer(const server::HttpRequest& request, const server::HttpResponse& response, const std::string& route) {
  const std::string what = route + " " + request.method.toStdString() + " " + request.path.left(80).toStdString();
  fuzz::check(response.status >= 100 && response.status <= 599, what + " answers status " + std::to_string(response.status));
  fuzz::check(!breaksALine(response.contentType), what + " answers a content type with a line break");
  for (const auto& [name, value] : response.headers) {
    fuzz::check(!name.isEmpty() && !breaksALine(name) && !name.contains(':') && !breaksALine(value),
                what + " answers a header with a line break: " + name.toStdString());
  }
  const bool headOnly = request.method == "HEAD";
  const QByteArray wire = server::serializeHttpResponse(response, headOnly, true);
  const auto headEnd = wire.indexOf("\r\n\r\n");
  fuzz::check(headEnd > 0, what + " has no end of head");
  const QByteArray afterHead = wire.mid(headEnd + 4);
  if (headOnly || response.fileBody) {
    fuzz::check(afterHead.isEmpty(), what + " carries body bytes it must not");
  }
  if (response.fileBody) {
    const auto& part = *response.fileBody;
    const QFileInfo file(part.path);
    fuzz::check(part.offset >= 0 && part.length >= 0 && file.isFile() && part.offset + part.length <= file.size(),
                what + " sends a part outside its file: " + std::to_string(part.offset) + "+" +
                    std::to_string(part.length) + " of " + std::to_string(file.size()));
  }
  const bool bodyless = response.status == 204 || response.status == 304 || response.status < 200;
  if (!bodyless) {
    const qint64 length = response.fileBody ? response.fileBody->length : response.body.size();
    fuzz::check(wire.left(headEnd).contains("\r\nContent-Length: " + QByteArray::number(length) + "\r\n"),
                what + " gives a length that is not its body's");
  }
  // A page's form carries the link's own ids, which are hexadecimal or a UUID: nothing the
  // request said in its own words.
  if (response.contentType.startsWith("text/html")) {
    static const QRegularExpression values(QStringLiteral("value=([^ >]*)"));
    static const QRegularExpression serverId(QStringLiteral("^[0-9A-Za-z-]*$"));
    const QString page = QString::fromUtf8(response.body);
    for (auto found = values.globalMatch(page); found.hasNext();) {
      const QString value = found.next().captured(1);
      fuzz::check(serverId.match(value).hasMatch(), what + " puts a value of the request into its page: " +
                                                        value.left(80).toStdString());
    }
  }
}

}  // namespace

// The card pictures are painted with the system's fonts, whose library keeps a little of
// what it read for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept to the end of the process: the fonts the pictures were painted with stay in Qt's
  // caches, which a stand-in torn down at exit would leave behind.
  static World& world = *new World;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto parsed = server::parseHttpRequest(bytes);
  if (const auto* refused = std::get_if<server::HttpRequestRefused>(&parsed)) {
    fuzz::check(refused->status >= 400 && refused->status <= 599, "a refusal with status " + std::to_string(refused->status));
    return 0;
  }
  const auto* read = std::get_if<server::HttpRequestParsed>(&parsed);
  if (read == nullptr) return 0;
  fuzz::check(read->consumedBytes > 0 && read->consumedBytes <= bytes.size(), "a request read past its bytes");
  if (read->webSocketUpgrade) return 0;
  auto request = read->request;
  world.fillIn(request);
  const auto answer = world.standin.gameRoutes().handle(request);
  checkAnswer(request, answer, "game");
  checkAnswer(request, world.standin.standin().contentRoutes().handle(request), "content");
  QCoreApplication::processEvents();

  // A link spent is replaced, so that the next input that names one finds it live.
  if (request.method == "POST" && answer.status == 200) {
    if (request.path == QLatin1String("/account/reset")) world.renewReset();
    if (request.path.startsWith(QLatin1String("/account/external"))) world.renewExternal();
  }
  return 0;
}
