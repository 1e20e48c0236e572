// A first start that paints the card pictures beside serving: ready before they are painted,
// they are painted without any request, and the manifests then list every picture with the
// digest of the very file it serves. A manifest asked for meanwhile waits for the painting
// while every other request is served.
#include "standin_server.h"

#include "support/loopback_clients.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSslSocket>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace zelk::server {
namespace standin_first_start_test {

// The digest file the painting writes once every picture is painted, or empty while there is none.
QString paintedDigests(const QString& dataDir) {
  QDirIterator found(QDir(dataDir).filePath(QStringLiteral("card-pictures")), {QStringLiteral("digests.json")},
                     QDir::Files, QDirIterator::Subdirectories);
  return found.hasNext() ? found.next() : QString();
}

HttpResponse get(const StandinServer& server, const QString& path) {
  HttpRequest request;
  request.method = "GET";
  request.path = path;
  return server.contentRoutes().handle(request);
}

StandinOptions firstStartOptions(const QTemporaryDir& folder) {
  const QDir certificates(test::fromBuild(build::localCertificateDir));
  StandinOptions options;
  options.dataDir = QDir(folder.path()).filePath(QStringLiteral("data"));
  options.certificateFile = certificates.filePath(QStringLiteral("localhost.pem"));
  options.keyFile = certificates.filePath(QStringLiteral("localhost.key"));
  options.picturesAtStart = true;
  return options;
}

// The first port the ready line gives after "name=".
quint16 portIn(const QByteArray& readyLine, const QByteArray& name) {
  const auto at = readyLine.indexOf(" " + name + "=");
  if (at < 0) return 0;
  auto end = at + name.size() + 2;
  const auto start = end;
  while (end < readyLine.size() && readyLine[end] >= '0' && readyLine[end] <= '9') ++end;
  return static_cast<quint16>(readyLine.mid(start, end - start).toUInt());
}

// A GET over TLS on this thread, and everything the server sends until it closes.
struct HttpsGet {
  HttpsGet(quint16 port, const QByteArray& path) {
    socket.setSslConfiguration(test::trustedClientTls());
    QObject::connect(&socket, &QSslSocket::encrypted, [this, path] {
      socket.write("GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QSslSocket::bytesWritten, [this] { sent = true; });
    QObject::connect(&socket, &QSslSocket::readyRead, [this] { received += socket.readAll(); });
    QObject::connect(&socket, &QSslSocket::disconnected, [this] { closed = true; });
    socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }
  [[nodiscard]] bool answered() const { return received.contains("\r\n\r\n"); }
  [[nodiscard]] QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }

  QSslSocket socket;
  QByteArray received;
  bool sent = false;
  bool closed = false;
};

TEST(StandinFirstStart, ServesOtherRequestsWhileAManifestWaitsForThePainting) {
  QTemporaryDir folder;
  const auto options = firstStartOptions(folder);
  StandinServer server(options);
  QString error;
  ASSERT_TRUE(server.start(&error)) << error.toStdString();
  const QByteArray ready = server.readyLine();

  QElapsedTimer sinceTheManifest;
  sinceTheManifest.start();
  HttpsGet manifest(portIn(ready, "content"), "/assets/cards/manifest.json");
  ASSERT_TRUE(test::waitUntil([&] { return manifest.sent; }, 5'000));
  // Time for the request to reach the loop, which must not wait in it for the painting.
  test::waitUntil([] { return false; }, 300);
  HttpsGet health(portIn(ready, "production"), "/health");
  ASSERT_TRUE(test::waitUntil([&] { return health.answered(); }, 240'000));
  EXPECT_LT(sinceTheManifest.elapsed(), 2'300) << "the health answer waited for the painting";
  EXPECT_FALSE(manifest.answered()) << "the manifest came before the pictures were painted";
  EXPECT_TRUE(paintedDigests(options.dataDir).isEmpty());

  ASSERT_TRUE(test::waitUntil([&] { return manifest.closed; }, 240'000));
  ASSERT_TRUE(manifest.received.startsWith("HTTP/1.1 200")) << manifest.received.left(200).toStdString();
  const auto files = boost::json::parse(manifest.body().toStdString()).at("collections").at("large").at("files");
  EXPECT_GT(files.as_object().size(), 2'000u);
  server.stop();
}

TEST(StandinFirstStart, IsReadyBeforeItsPicturesAndListsEachWithTheDigestOfWhatItServes) {
  QTemporaryDir folder;
  const auto options = firstStartOptions(folder);
  StandinServer server(options);
  QString error;
  ASSERT_TRUE(server.start(&error)) << error.toStdString();
  // Thousands of pictures take seconds to paint on any machine.
  EXPECT_TRUE(paintedDigests(options.dataDir).isEmpty()) << "ready only after the painting";

  // Painted without a client asking.
  ASSERT_TRUE(test::waitUntil([&] { return !paintedDigests(options.dataDir).isEmpty(); }, 240'000));

  const auto manifest = get(server, QStringLiteral("/assets/cards/manifest.json"));
  ASSERT_EQ(manifest.status, 200);
  const auto collections = boost::json::parse(manifest.body.toStdString()).at("collections").as_object();
  for (const char* size : {"small", "large"}) {
    const auto& files = collections.at(size).at("files").as_object();
    EXPECT_GT(files.size(), 2'000u) << size;
    // The first, the middle and the last picture of each size.
    for (const std::size_t index : {std::size_t{0}, files.size() / 2, files.size() - 1}) {
      const auto& [key, digest] = *(files.begin() + static_cast<std::ptrdiff_t>(index));
      const QString stem = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).chopped(4);
      const auto hash = QString::fromUtf8(digest.as_string().data(), static_cast<qsizetype>(digest.as_string().size()));
      const auto picture = get(server, QStringLiteral("/assets/cards/%1/%2_%3.jpg").arg(QLatin1String(size), stem, hash));
      ASSERT_EQ(picture.status, 200) << key;
      EXPECT_EQ(QCryptographicHash::hash(picture.body, QCryptographicHash::Sha256).toHex(), hash.toLatin1()) << key;
    }
  }
  server.stop();
}

}  // namespace standin_first_start_test
}  // namespace zelk::server
