#include "updates/update_installer.h"

#include "support/await_future.h"
#include "support/loopback_http_server.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace {

using test::LoopbackHttpServer;
using Response = LoopbackHttpServer::Response;

// An answer of the scripted server with its status and body.
LoopbackHttpServer::Response reply(int status = 200, QByteArray body = {}) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}


const QByteArray content = "0123456789abcdefghijklmnopqrstuvwxyz";

// The downloader of one file against a server scripted per request.
class UpdateFileDownloadTest : public ::testing::Test {
 protected:
  UpdateFileDownloadTest() {
    file.path = QStringLiteral("data/a b.bin");
    file.sizeBytes = content.size();
  }

  std::string download() {
    received.clear();
    UpdateService::Settings settings;
    settings.manifestLocation = server.url(QStringLiteral("/download/manifest.json")).toString();
    settings.http.network = &network;
    settings.http.allowLoopbackHttp = true;
    settings.http.timeouts.fileHeaders = std::chrono::milliseconds(500);
    settings.http.timeouts.idle = idleTimeout;
    settings.http.timeouts.fileDeadline = deadline;
    const UpdateService service(settings);
    const UpdateInstaller installer(service, {});
    try {
      test::awaitFuture(installer.defaultDownloadFile(file, service.fileUriFor(file), target(),
                                                      [this](qint64 count) { received.append(count); }));
    } catch (const std::exception& error) {
      return error.what();
    }
    return "downloaded";
  }

  QString target() const { return directory.filePath(QStringLiteral("a b.bin")); }
  QString partial() const { return target() + QStringLiteral(".part"); }

  void writePartial(const QByteArray& bytes) const {
    QFile out(partial());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  static QByteArray read(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
  }

  // A server that honours "range: bytes=N-" as a real one would.
  static Response honouringRange(const LoopbackHttpServer::Request& request) {
    const QByteArray range = request.headers.value("range");
    if (range.isEmpty()) return reply(200, content);
    const qint64 start = range.mid(6).chopped(1).toLongLong();
    return reply(206, content.mid(start))
        .withHeader("content-range", "bytes " + QByteArray::number(start) + "-" + QByteArray::number(content.size() - 1) +
                                         "/" + QByteArray::number(content.size()));
  }

  qint64 receivedTotal() const {
    qint64 sum = 0;
    for (const qint64 count : received) sum += count;
    return sum;
  }

  std::chrono::milliseconds idleTimeout{300};
  std::chrono::milliseconds deadline{std::chrono::hours(1)};
  QTemporaryDir directory;
  QNetworkAccessManager network;
  LoopbackHttpServer server{honouringRange};
  DownloadManifestFile file;
  QList<qint64> received;
};

TEST_F(UpdateFileDownloadTest, FetchesTheWholeFileFromTheStandardAddress) {
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  EXPECT_FALSE(QFile::exists(partial()));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/download/windows/files/data/a%20b.bin");
  EXPECT_FALSE(server.requests()[0].headers.contains("range"));
  EXPECT_EQ(receivedTotal(), content.size());
}

TEST_F(UpdateFileDownloadTest, ResumesAnInterruptedDownloadByAppending) {
  writePartial(content.left(10));
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].headers.value("range"), "bytes=10-");
  ASSERT_FALSE(received.isEmpty());
  EXPECT_EQ(received.first(), 10) << "progress starts at the bytes already present";
  EXPECT_EQ(receivedTotal(), content.size());
}

TEST_F(UpdateFileDownloadTest, StartsOverWhenTheServerIgnoresTheRange) {
  writePartial("XXXXXXXXXX");
  server.setHandler([](const auto&) { return reply(200, content); });
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
}

TEST_F(UpdateFileDownloadTest, RefusesAContentRangeForAnotherStartOrSizeAndKeepsThePartialFile) {
  struct Case {
    QByteArray header;  // empty: no header at all
    std::string message;
  };
  const std::vector<Case> cases{
      {"bytes 9-35/36", "Invalid update Content-Range: bytes 9-35/36."},
      {"bytes 10-35/37", "Invalid update Content-Range: bytes 10-35/37."},
      {{}, "Invalid update Content-Range: null."},
  };
  for (const auto& refusal : cases) {
    writePartial(content.left(10));
    server.setHandler([&refusal](const auto&) {
      Response response = reply(206, content.mid(10));
      if (!refusal.header.isEmpty()) return std::move(response).withHeader("content-range", refusal.header);
      return response;
    });
    EXPECT_EQ(download(), refusal.message);
    EXPECT_EQ(read(partial()), content.left(10));
  }
}

TEST_F(UpdateFileDownloadTest, DiscardsAPartialFileLongerThanTheFile) {
  writePartial(content + "extra");
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_FALSE(server.requests()[0].headers.contains("range"));
}

TEST_F(UpdateFileDownloadTest, UsesACompletePartialFileWithoutARequest) {
  writePartial(content);
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_EQ(received, QList<qint64>{content.size()});
}

TEST_F(UpdateFileDownloadTest, RestartsOnceWhenARangeIsRefused) {
  writePartial(content.left(10));
  server.setHandler([](const LoopbackHttpServer::Request& request) {
    return request.headers.contains("range") ? reply(416) : reply(200, content);
  });
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_FALSE(server.requests()[1].headers.contains("range"));
}

TEST_F(UpdateFileDownloadTest, FailsOnAnUnusableAnswer) {
  struct Case {
    const char* name;
    LoopbackHttpServer::Handler handler;
    std::string message;
    bool partialKept;
  };
  const std::vector<Case> cases{
      {"refused without range", [](const auto&) { return reply(416); },
       "Update server rejected a complete file request.", false},
      {"not found", [](const auto&) { return reply(404, "missing"); }, "Unexpected file status 404.", false},
      {"truncated", [](const auto&) { return reply(200, content.left(20)); },
       "Incomplete update file download for data/a b.bin.", true},
      {"longer than signed", [](const auto&) { return reply(200, content + content); },
       "Update file data/a b.bin is larger than its signed size of 36 bytes.", false},
      {"no answer", [](const auto&) { return reply(200, content).delayedBy(3000); },
       "The update server did not answer within 500 ms.", false},
      {"stalled", [](const auto&) { return reply(200, content).sendingOnly(5, true); },
       "The update download stalled for 300 ms.", true},
  };
  for (const auto& failure : cases) {
    QFile::remove(partial());
    server.setHandler(failure.handler);
    EXPECT_EQ(download(), failure.message) << failure.name;
    EXPECT_FALSE(QFile::exists(target())) << failure.name;
    EXPECT_EQ(QFile::exists(partial()), failure.partialKept) << failure.name;
  }
}

TEST_F(UpdateFileDownloadTest, GivesUpAtTheDeadlineEvenWhileBytesArrive) {
  idleTimeout = std::chrono::milliseconds(5'000);
  deadline = std::chrono::milliseconds(400);
  server.setHandler([](const auto&) { return reply(200, content).sendingOnly(5, true); });
  EXPECT_EQ(download(), "The update download did not finish within 400 ms.");
  EXPECT_EQ(read(partial()), content.left(5));
}

}  // namespace
}  // namespace zelk::online
