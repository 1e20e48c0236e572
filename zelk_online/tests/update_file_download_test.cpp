/*
 * Downloads one file of an update from a loopback server and checks what is left on disk, what was
 * asked of the server and which error text comes out. Bytes are collected in a file ending in
 * ".part" beside the target, which takes the target's place once complete and is the base for
 * resuming after an interruption. The server's handler is replaced per test to give redirects,
 * refusals and bad bodies. Time limits run on a manual scheduler, so hours pass in an instant,
 * while the network itself runs on the real event loop.
 */
#include "updates/update_installer.h"

#include "support/await_future.h"
#include "support/loopback_http_server.h"
#include "support/manual_scheduler.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_file_download_test {

using test::LoopbackHttpServer;
using Response = LoopbackHttpServer::Response;

// An answer of the scripted server with its status and body.
LoopbackHttpServer::Response reply(int status = 200, QByteArray body = {}) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}


// 36 bytes, ten digits and 26 letters. Each byte differs from the others, so a piece written at
// the wrong place shows; offset 10 is the letter a.
const QByteArray content = "0123456789abcdefghijklmnopqrstuvwxyz";

// The downloader of one file against a server scripted per request.
class UpdateFileDownloadTest : public ::testing::Test {
 protected:
  // The space in the name is there to test the encoding of the address. The size has to match the
  // content, since the downloader judges complete, too short and too long by it.
  UpdateFileDownloadTest() {
    file.path = QStringLiteral("data/a b.bin");
    file.sizeBytes = content.size();
  }

  // Starts a download and returns without waiting. Settings, service and installer are built anew
  // per call, so a changed idleTimeout takes effect from the next call on; service and installer
  // are locals and are gone while the download still runs.
  QFuture<void> startDownload() {
    received.clear();
    UpdateService::Settings settings;
    settings.manifestLocation = server.url(QStringLiteral("/download/manifest.json")).toString();
    settings.http.network = &network;
    settings.http.scheduler = &scheduler;
    // The scripted server speaks plain HTTP, which has to be permitted explicitly.
    settings.http.allowLoopbackHttp = true;
    settings.http.timeouts.idle = idleTimeout;
    const UpdateService service(settings);
    const UpdateInstaller installer(service, {});
    return installer.defaultDownloadFile(file, service.fileUriFor(file), target(),
                                         [this](qint64 count) { received.append(count); });
  }

  // Turns either ending into a text, so success and each failure can be compared in the same way.
  static std::string outcome(QFuture<void> download) {
    try {
      test::awaitFuture(std::move(download));
    } catch (const std::exception& error) {
      return error.what();
    }
    return "downloaded";
  }

  std::string download() { return outcome(startDownload()); }

  QString target() const { return directory.filePath(QStringLiteral("a b.bin")); }
  QString partial() const { return target() + QStringLiteral(".part"); }

  void writePartial(const QByteArray& bytes) const {
    QFile out(partial());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  // A file that cannot be opened gives a marker, so that it is not mistaken for an empty one.
  static QByteArray read(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
  }

  // A server that honours "range: bytes=N-" as a real one would.
  static Response honouringRange(const LoopbackHttpServer::Request& request) {
    // For "bytes=10-" the first six characters and the final dash are cut off, which leaves 10.
    // The answer is then the 26 bytes from there with the header "bytes 10-35/36".
    const QByteArray range = request.headers.value("range");
    if (range.isEmpty()) return reply(200, content);
    const qint64 start = range.mid(6).chopped(1).toLongLong();
    return reply(206, content.mid(start))
        .withHeader("content-range", "bytes " + QByteArray::number(start) + "-" + QByteArray::number(content.size() - 1) +
                                         "/" + QByteArray::number(content.size()));
  }

  // The callback reports increments, not running totals, so their sum must equal the file size.
  qint64 receivedTotal() const {
    qint64 sum = 0;
    for (const qint64 count : received) sum += count;
    return sum;
  }

  // Measured on the manual scheduler, so it cannot run out unless a test advances the clock.
  std::chrono::milliseconds idleTimeout{30'000};
  test::ManualScheduler scheduler;
  QTemporaryDir directory;
  QNetworkAccessManager network;
  // Tests that set no handler of their own get a server that supports resuming.
  LoopbackHttpServer server{honouringRange};
  DownloadManifestFile file;
  QList<qint64> received;
};

TEST_F(UpdateFileDownloadTest, FetchesTheWholeFileFromTheStandardAddress) {
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  EXPECT_FALSE(QFile::exists(partial()));
  ASSERT_EQ(server.requests().size(), 1);
  // The address is made of the manifest's folder, the platform and the file's path, with the space
  // encoded as %20.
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
  // The 10 bytes on disk are reported first and the 26 fetched ones after that, which adds up to
  // 36.
  EXPECT_EQ(received.first(), 10) << "progress starts at the bytes already present";
  EXPECT_EQ(receivedTotal(), content.size());
}

TEST_F(UpdateFileDownloadTest, StartsOverWhenTheServerIgnoresTheRange) {
  // The bytes differ from the real start on purpose: if the full answer were appended, or the old
  // bytes kept, the comparison would show it.
  writePartial("XXXXXXXXXX");
  server.setHandler([](const auto&) { return reply(200, content); });
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
}

// With 10 of 36 bytes present, the right header is "bytes 10-35/36". The rows give a wrong start,
// a wrong total and no header; accepting one of them could join pieces that do not belong
// together.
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
    // Written afresh for each row, so one row's outcome cannot affect the next.
    writePartial(content.left(10));
    server.setHandler([&refusal](const auto&) {
      Response response = reply(206, content.mid(10));
      if (!refusal.header.isEmpty()) return std::move(response).withHeader("content-range", refusal.header);
      return response;
    });
    EXPECT_EQ(download(), refusal.message);
    // The bytes already present are not at fault, so they stay for a later attempt.
    EXPECT_EQ(read(partial()), content.left(10));
  }
}

TEST_F(UpdateFileDownloadTest, DiscardsAPartialFileLongerThanTheFile) {
  // 41 bytes where 36 are expected cannot be a beginning of the file, so it is dropped and the
  // request goes out without a range.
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
  // The full size is still reported once, so a progress total reaches its end without any
  // transfer.
  EXPECT_EQ(received, QList<qint64>{content.size()});
}

TEST_F(UpdateFileDownloadTest, RestartsOnceWhenARangeIsRefused) {
  writePartial(content.left(10));
  server.setHandler([](const LoopbackHttpServer::Request& request) {
    // Refuses each request with a range, so the download can succeed only by starting over without
    // one.
    return request.headers.contains("range") ? reply(416) : reply(200, content);
  });
  EXPECT_EQ(download(), "downloaded");
  EXPECT_EQ(read(target()), content);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_FALSE(server.requests()[1].headers.contains("range"));
}

TEST_F(UpdateFileDownloadTest, FollowsRedirectsAndResumesBehindThem) {
  // /moved/N leads on to /moved/N-1, and /moved/0 to the file itself.
  server.setHandler([](const LoopbackHttpServer::Request& request) {
    // One download passes nine redirects: from the first address to /moved/7, down to /moved/0,
    // and on to /file.bin. Odd numbers answer 307 and even ones 302, so both kinds are followed.
    if (request.target.startsWith(QStringLiteral("/moved/"))) {
      const int left = request.target.mid(7).toInt();
      const QByteArray next = left == 0 ? QByteArray("/file.bin") : "/moved/" + QByteArray::number(left - 1);
      return reply(left % 2 == 0 ? 302 : 307).withHeader("location", next);
    }
    if (request.target.startsWith(QStringLiteral("/download/"))) return reply(302).withHeader("location", "/moved/7");
    return honouringRange(request);
  });
  for (const qint64 present : {0, 10}) {
    // The file from the previous round is removed, so the comparison below cannot pass on old
    // content.
    QFile::remove(target());
    if (present > 0) writePartial(content.left(present));
    EXPECT_EQ(download(), "downloaded") << present;
    EXPECT_EQ(read(target()), content) << present;
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/file.bin"));
    // The range must survive the whole chain, as the last server is the one that has to honour it.
    EXPECT_EQ(server.requests().last().header("range"), present > 0 ? "bytes=10-" : QByteArray()) << present;
  }
}

TEST_F(UpdateFileDownloadTest, NeverWritesThroughALinkAtThePartialFile) {
  // The file behind the link holds a valid first part of 10 bytes, so only the link itself can be
  // the reason for refusing. Appending through it would change a file outside the downloader's
  // control.
  const QString victim = directory.filePath(QStringLiteral("victim.bin"));
  {
    QFile out(victim);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content.left(10));
  }
  ASSERT_TRUE(QFile::link(victim, partial()));
  EXPECT_EQ(download(), "Refused to follow the symbolic link " + QDir::toNativeSeparators(partial()).toStdString() +
                            " in the update folders.");
  EXPECT_EQ(read(victim), content.left(10));
  // The refusal comes before any traffic.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateFileDownloadTest, FailsOnAnUnusableAnswer) {
  struct Case {
    const char* name;
    LoopbackHttpServer::Handler handler;
    std::string message;
    bool partialKept;
  };
  // The short body of 20 bytes is the one case that keeps its partial file, because those bytes
  // can be resumed. A body of 72 bytes goes past the expected 36 and is discarded, and a 416 to a
  // request without a range is final, with no restart.
  const std::vector<Case> cases{
      {"refused without range", [](const auto&) { return reply(416); },
       "Update server rejected a complete file request.", false},
      {"not found", [](const auto&) { return reply(404, "missing"); }, "Unexpected file status 404.", false},
      {"truncated", [](const auto&) { return reply(200, content.left(20)); },
       "Incomplete update file download for data/a b.bin.", true},
      {"longer than signed", [](const auto&) { return reply(200, content + content); },
       "Update file data/a b.bin is larger than its signed size of 36 bytes.", false},
  };
  for (const auto& failure : cases) {
    // The truncated case leaves a partial file behind, and with it the next case would become a
    // resumed download.
    QFile::remove(partial());
    server.setHandler(failure.handler);
    EXPECT_EQ(download(), failure.message) << failure.name;
    EXPECT_FALSE(QFile::exists(target())) << failure.name;
    EXPECT_EQ(QFile::exists(partial()), failure.partialKept) << failure.name;
  }
}

TEST_F(UpdateFileDownloadTest, GivesUpOnEachTimeLimit) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  struct Case {
    const char* name;
    bool answerHeld;  // else the head and five bytes come, then nothing
    milliseconds idle;
    milliseconds wait;
    std::string message;
  };
  // In each row the limit under test is the first to run out. No answer ends after 20 seconds,
  // before the idle limit of 30; in the last row the idle limit of three hours lies beyond the
  // total of two hours, or 7200 seconds.
  const std::vector<Case> cases{
      {"no answer", true, seconds(30), seconds(20), "The update server did not answer within 20 seconds."},
      {"stalled", false, seconds(30), seconds(30), "The update download stalled for 30 seconds."},
      {"too long in all", false, hours(3), hours(2), "The update download did not finish within 7200 seconds."},
  };
  for (const auto& limit : cases) {
    QFile::remove(partial());
    idleTimeout = limit.idle;
    const bool held = limit.answerHeld;
    // Returning nothing makes the server hold the request open; otherwise the head and five bytes
    // go out and the connection stays open in silence.
    server.setHandler([held](const auto&) -> std::optional<Response> {
      if (held) return std::nullopt;
      return reply(200, content).sendingOnly(5, true);
    });
    QFuture<void> pending = startDownload();
    // The clock must not move before the download has reached the state under test: the request is
    // held, or the five bytes have been reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held ? server.heldCount() > 0 : receivedTotal() == 5; })) << limit.name;
    // A short real wait lets events already under way be handled before the manual clock jumps.
    QTest::qWait(20);
    // Stops one millisecond short of the limit, where the download must still be running; the last
    // millisecond below ends it. Together they pin the limit exactly.
    scheduler.advance(limit.wait - milliseconds(1));
    QTest::qWait(20);
    EXPECT_FALSE(pending.isFinished()) << limit.name;
    scheduler.advance(milliseconds(1));
    EXPECT_EQ(outcome(pending), limit.message) << limit.name;
    // The five bytes that arrived are kept for resuming; where no answer came, no partial file
    // exists.
    EXPECT_EQ(QFile::exists(partial()), !held) << limit.name;
    // Frees a request that is still held before the next row starts. The download has ended by
    // then, so this status does not reach its result.
    server.releaseHeld(reply(500));
  }
}

}  // namespace update_file_download_test
}  // namespace zelk::online
