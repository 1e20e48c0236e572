// A first start that paints the card pictures beside serving: ready before they are painted,
// they are painted without any request, and the manifests then list every picture with the
// digest of the very file it serves.
#include "standin_server.h"

#include "support/loopback_clients.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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

TEST(StandinFirstStart, IsReadyBeforeItsPicturesAndListsEachWithTheDigestOfWhatItServes) {
  QTemporaryDir folder;
  const QDir certificates(test::fromBuild(build::localCertificateDir));
  StandinOptions options;
  options.dataDir = QDir(folder.path()).filePath(QStringLiteral("data"));
  options.certificateFile = certificates.filePath(QStringLiteral("localhost.pem"));
  options.keyFile = certificates.filePath(QStringLiteral("localhost.key"));
  options.picturesAtStart = true;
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
