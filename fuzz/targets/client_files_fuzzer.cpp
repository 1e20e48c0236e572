// The files the client reads back from its own folders, which anything on the computer
// may have changed, and the server's health answer it judges. The first byte picks the
// reader, the rest is the file's content:
//   0  the user-only file of account secrets: read, written back and read again, it
//      holds the same secrets;
//   1  a card row of the card catalogue cache: the cache gives that card or, for a row
//      that does not read, no card and a new, empty cache in place of the damaged one;
//   2  the marker a running client leaves: it tells of an unclean run or not;
//   3  the marker of an update's staging folder: the folder is kept only for the same
//      release, and the marker names that release afterwards;
//   4  a "/health" answer: healthy only with a score from its counts.
// Nothing a file holds may make a reader crash or fail otherwise than as documented.

#include "accounts/account_session_storage.h"
#include "cards/card_catalog_cache.h"
#include "fuzz_support.h"
#include "online/production_server_probe.h"
#include "safety/app_safety_service.h"
#include "updates/update_installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <memory>

namespace {

using namespace zelk;

struct World {
  World() {
    static int argc = 1;
    static char name[] = "client_files_fuzzer";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QCoreApplication>(argc, argv);
    if (!folder().isValid()) fuzz::fail("no temporary folder");
  }

  // Removed at exit, although the application stays. In memory where the system offers
  // it: every card cache is a new database, whose writes would otherwise wait for the disk.
  static QTemporaryDir& folder() {
    static QTemporaryDir made(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/zelk_client_files_XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/zelk_client_files_XXXXXX"));
    return made;
  }
  [[nodiscard]] QString path(const QString& name) const { return folder().filePath(name); }

  std::unique_ptr<QCoreApplication> application;
  int runs = 0;
};

void write(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
    fuzz::fail("cannot write " + path.toStdString());
  }
}

QByteArray read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void accountSecrets(World& world, const QByteArray& content) {
  const QString path = world.path(QStringLiteral("secrets/account_secrets.json"));
  write(path, content);
  const QJsonObject secrets = online::accounts::detail::readAccountSecretFile(path);
  online::accounts::detail::writeAccountSecretFile(path, secrets);
  fuzz::check(online::accounts::detail::readAccountSecretFile(path) == secrets,
              "the account secrets read back as others once written");
}

void cardCacheRow(World& world, const QByteArray& content) {
  const QString folder = world.path(QStringLiteral("cards-") + QString::number(++world.runs));
  const QString scope = QStringLiteral("fuzz");
  {
    auto cache = online::cards::detail::openCacheDatabase(folder, scope);
    QSqlQuery state(cache->connection());
    state.prepare(QStringLiteral("INSERT INTO catalog_state VALUES ('en', 'r', 1, 's', 'c', '2026-01-01T00:00:00Z')"));
    fuzz::check(state.exec(), "the cache state cannot be written");
    QSqlQuery card(cache->connection());
    card.prepare(QStringLiteral("INSERT INTO catalog_cards VALUES ('en', 'TW01-001', 0, ?)"));
    card.addBindValue(QString::fromUtf8(content));
    fuzz::check(card.exec(), "the cache row cannot be written");
  }
  int reports = 0;
  const auto report = [&](std::exception_ptr, std::string_view) { ++reports; };
  const auto cards = online::cards::detail::loadCachedCards(folder, scope, "en", report);
  fuzz::check(cards.size() <= 1, "one row gives " + std::to_string(cards.size()) + " cards");
  if (cards.empty()) {
    fuzz::check(reports == 1, "a row that does not read is reported " + std::to_string(reports) + " times");
    reports = 0;
    fuzz::check(online::cards::detail::loadCachedCards(folder, scope, "en", report).empty() && reports == 0,
                "the damaged cache is not replaced by an empty one");
  } else {
    fuzz::check(reports == 0, "a row that reads is reported as damage");
  }
  QDir(folder).removeRecursively();
}

void sessionMarker(World& world, const QByteArray& content) {
  const QString path = world.path(QStringLiteral("logs/active_session.json"));
  write(path, content);
  (void)online::markerTellsOfUncleanRun(path);
}

void stagingMarker(World& world, const QByteArray& content) {
  const QString root = world.path(QStringLiteral("updates/0.15.0"));
  QDir(root).removeRecursively();
  write(QDir(root).filePath(QStringLiteral("target_manifest.json")), content);
  write(QDir(root).filePath(QStringLiteral("kept.part")), "x");
  online::DownloadManifest manifest;
  manifest.version = QStringLiteral("0.15.0");
  manifest.sha256 = QStringLiteral("ab");
  // The marker is JSON as the standard has it: Qt's reader takes some texts it does not
  // (an escape such as "\2"), so the expectation is read with the strict reader.
  boost::system::error_code error;
  const auto json = boost::json::parse(boost::json::string_view(content.constData(), static_cast<std::size_t>(content.size())), error);
  const auto names = [&](const char* key, const QString& expected) {
    const auto* text = json.is_object() ? json.get_object().if_contains(key) : nullptr;
    return text != nullptr && text->is_string() &&
           QString::fromUtf8(text->get_string().data(), static_cast<qsizetype>(text->get_string().size())) == expected;
  };
  const bool sameRelease = !error && names("version", manifest.version) && names("sha256", manifest.sha256);
  online::detail::prepareStagingRoot(root, manifest);
  fuzz::check(QFile::exists(QDir(root).filePath(QStringLiteral("kept.part"))) == sameRelease,
              sameRelease ? "the staging folder of the same release is emptied"
                          : "the staging folder of another release is kept");
  const auto marker = QJsonDocument::fromJson(read(QDir(root).filePath(QStringLiteral("target_manifest.json")))).object();
  fuzz::check(marker.value(QStringLiteral("version")) == manifest.version &&
                  marker.value(QStringLiteral("sha256")) == manifest.sha256,
              "the staging marker does not name the release");
}

void healthAnswer(const QByteArray& content) {
  const auto probe = online::readProductionServerHealth(QStringLiteral("wss://localhost:47101/ws"), 200,
                                                        std::string_view(content.constData(), content.size()),
                                                        std::chrono::milliseconds(5));
  if (probe) fuzz::check(probe->score >= 0, "a healthy server with a negative score");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept to the end of the process: Qt's database connections are torn down after it.
  static World& world = *new World;
  if (size == 0) return 0;
  const QByteArray content(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  switch (data[0] % 5) {
    case 0: accountSecrets(world, content); break;
    case 1: cardCacheRow(world, content); break;
    case 2: sessionMarker(world, content); break;
    case 3: stagingMarker(world, content); break;
    default: healthAnswer(content); break;
  }
  return 0;
}
