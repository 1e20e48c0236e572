#include "standin_server.h"

#include "support/loopback_clients.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace zelk::server {
namespace standin_server_test {

using test::RawWebSocketClient;
using test::waitUntil;

QByteArray envelope(const char* type, const char* requestId, boost::json::object payload = {}) {
  return QByteArray::fromStdString(
      boost::json::serialize(boost::json::object{{"type", type}, {"requestId", requestId}, {"payload", std::move(payload)}}));
}

// The position among the client's frames of the answer to `requestId`, once it came.
std::optional<qsizetype> answerIndex(const RawWebSocketClient& client, std::string_view requestId) {
  const auto& frames = client.frames();
  for (qsizetype index = 0; index < frames.size(); ++index) {
    boost::json::error_code error;
    const auto json = boost::json::parse(frames[index].payload.toStdString(), error);
    if (error || !json.is_object()) continue;
    const auto* id = json.get_object().if_contains("requestId");
    if (id != nullptr && id->is_string() && id->get_string() == requestId) return index;
  }
  return std::nullopt;
}

// The whole stand-in on free loopback ports, over a data folder of its own.
class StandinServerTest : public ::testing::Test {
 protected:
  StandinServerTest() {
    const QDir certificates(test::fromBuild(build::localCertificateDir));
    options.dataDir = folder.filePath(QStringLiteral("data"));
    options.certificateFile = certificates.filePath(QStringLiteral("localhost.pem"));
    options.keyFile = certificates.filePath(QStringLiteral("localhost.key"));
    options.sampleCardCatalog = true;
  }

  void start() {
    server.emplace(options);
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    static const QRegularExpression production(QStringLiteral(R"(production=(\d+),)"));
    port = static_cast<quint16>(production.match(QString::fromUtf8(server->readyLine())).captured(1).toUInt());
  }

  RawWebSocketClient& greetedClient() {
    auto& client = *clients.emplace_back(std::make_unique<RawWebSocketClient>(port));
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }));
    return client;
  }

  // Lets what `client` wrote leave its socket, then gives the server a moment to take it in.
  static void settle(RawWebSocketClient& client, int moreMs) {
    EXPECT_TRUE(waitUntil([&] {
      return client.socket().bytesToWrite() == 0 && client.socket().encryptedBytesToWrite() == 0;
    }, 20'000));
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= moreMs; }, moreMs + 100);
  }

  QTemporaryDir folder;
  StandinOptions options;
  std::optional<StandinServer> server;
  quint16 port = 0;
  std::vector<std::unique_ptr<RawWebSocketClient>> clients;
};

TEST_F(StandinServerTest, KeepsItsDataFolderAndFilesToItsUser) {
  start();
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(options.dataDir).permissions() & others, QFileDevice::Permissions());
  int files = 0;
  for (QDirIterator entry(options.dataDir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
       entry.hasNext();) {
    const QString path = entry.next();
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    ++files;
  }
  EXPECT_GE(files, 1);
}

// What a client's web socket puts in one frame of a larger message.
constexpr qsizetype clientFrameBytes = 512 * 1024;

// A password check takes a good part of a second; the others are served meanwhile.
TEST_F(StandinServerTest, APasswordCheckDoesNotHoldOtherClients) {
  start();
  auto& guesser = greetedClient();
  auto& other = greetedClient();
  guesser.send(test::maskedFrame(0x1, envelope("login", "guess",
                                               {{"email", "nobody@example.test"}, {"password", "wrong-password"}})));
  settle(guesser, 30);
  other.send(test::maskedFrame(0x1, envelope("ping", "ping")));
  ASSERT_TRUE(waitUntil([&] { return answerIndex(other, "ping").has_value(); }, 10'000));
  EXPECT_FALSE(answerIndex(guesser, "guess").has_value()) << "the ping waited for the password check";
  ASSERT_TRUE(waitUntil([&] { return answerIndex(guesser, "guess").has_value(); }, 10'000));
}

TEST_F(StandinServerTest, ALargeMessageIsReadWithoutHoldingOtherClients) {
  start();
  auto& sender = greetedClient();
  auto& other = greetedClient();
  boost::json::array zeros(2'000'000, 0);
  sender.send(test::maskedTextFrames(envelope("ping", "large", {{"zeros", std::move(zeros)}}), clientFrameBytes));
  settle(sender, 20);
  other.send(test::maskedFrame(0x1, envelope("ping", "small")));
  ASSERT_TRUE(waitUntil([&] { return answerIndex(other, "small").has_value(); }, 10'000));
  EXPECT_FALSE(answerIndex(sender, "large").has_value()) << "the small ping waited for the large frame";
  ASSERT_TRUE(waitUntil([&] { return answerIndex(sender, "large").has_value(); }, 20'000));
}

// A frame is taken in whole before anything else is served, so one frame is kept far
// smaller than a message: the same 4 MiB message is read in client-sized frames and
// refused as one frame, which closes only its own connection.
TEST_F(StandinServerTest, AMessageMayBeLargeButNotItsFrames) {
  start();
  const QByteArray message = envelope("ping", "large", {{"zeros", boost::json::array(2'000'000, 0)}});
  ASSERT_GT(message.size(), 4 * clientFrameBytes);
  auto& framed = greetedClient();
  framed.send(test::maskedTextFrames(message, clientFrameBytes));
  EXPECT_TRUE(waitUntil([&] { return answerIndex(framed, "large").has_value(); }, 20'000));
  auto& whole = greetedClient();
  whole.send(test::maskedFrame(0x1, message));
  ASSERT_TRUE(waitUntil(
      [&] { return whole.closed() || (!whole.frames().isEmpty() && whole.frames().back().opcode == 0x8); }, 20'000));
  ASSERT_FALSE(whole.frames().isEmpty());
  const QByteArray close = whole.frames().back().payload;
  ASSERT_GE(close.size(), 2);
  EXPECT_EQ((static_cast<unsigned char>(close[0]) << 8) | static_cast<unsigned char>(close[1]), 1009) << "too much data";
  EXPECT_FALSE(answerIndex(whole, "large").has_value());
  framed.send(test::maskedFrame(0x1, envelope("ping", "after")));
  EXPECT_TRUE(waitUntil([&] { return answerIndex(framed, "after").has_value(); }, 10'000));
}

}  // namespace standin_server_test
}  // namespace zelk::server
