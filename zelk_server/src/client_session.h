#pragma once

#include "message_registry.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <string_view>

class QIODevice;
class QSslSocket;
class QWebSocket;

namespace zelk::server {

// One client's web socket: reads each frame as an envelope and hands it to the
// registry. A frame that is not an envelope ends this connection and no other.
// Text frames work both ways throughout; once the client has negotiated wire v2
// it may also send compressed binary frames, and large envelopes go out as such.
// A large frame takes a good part of a second to read, so it is read on a worker
// thread while the event loop serves everyone else; the envelopes of one client are
// still handled in the order they came. A client that does not read what it is sent
// has its requests wait while its unsent output is large, and loses its connection
// when that output grows larger still.
class ClientSession : public QObject, public Session {
  Q_OBJECT

 public:
  // A client that sends nothing at all (no frame, no ping) for idleTimeoutMs is closed;
  // 0 keeps it however long it is silent.
  ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                int idleTimeoutMs = defaultIdleTimeoutMs, QObject* parent = nullptr);

  // Counts every byte read from `transport`, the connection under the web socket, as a
  // sign of life, so control frames the web socket answers itself count too.
  void watchTransport(QIODevice* transport);

  void send(const protocol::OnlineEnvelope& envelope) override;
  void sendBuilt(std::function<protocol::OnlineEnvelope()> build) override;
  void sendShared(std::shared_ptr<const SharedMessage> message) override;
  void sendSharedInBatch(std::shared_ptr<const SharedMessage> message, OutgoingBatch& batch) override;
  void sendBuiltInBatch(std::function<protocol::OnlineEnvelope()> build, OutgoingBatch& batch) override;
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  bool enableWireV2(bool compactReplayV3) override;
  [[nodiscard]] bool wireV2Enabled() const override { return wireV2Enabled_; }
  [[nodiscard]] bool compactReplayV3Requested() const override { return compactReplayV3Requested_; }
  [[nodiscard]] bool peerIsLoopback() const override;
  [[nodiscard]] std::string peerAddress() const override;
  [[nodiscard]] int localPort() const override;

  // A client that has not signed in may send only small messages. The limits follow the
  // connection's sign-in, which changes only with a request of it or a message sent to it,
  // where this is called; whoever changes the sign-in otherwise calls it.
  void applyMessageLimits();

  // Sends the close frame and gives the client a moment to answer it.
  void close(int closeCode, const QString& reason);

  static constexpr int closeGraceMs = 2'000;
  // Frames up to this size are read at once; larger ones on a worker thread.
  static constexpr qsizetype largeFrameBytes = 64 * 1024;
  // The largest message a signed-in client may send (a news post with its picture), and
  // one a client that has not signed in may send: nothing it may ask for needs more.
  static constexpr qsizetype maxSignedInMessageBytes = 13 * 1024 * 1024;
  static constexpr qsizetype maxSignedOutMessageBytes = 64 * 1024;
  // Frames that wait to be read while one is being read may hold about one more message of
  // the largest kind (a text frame is held as UTF-16, two bytes a character); a client
  // that sends more in the meantime loses its connection.
  static constexpr qsizetype maxSignedInWaitingBytes = 2 * maxSignedInMessageBytes + 1024 * 1024;
  static constexpr qsizetype maxSignedOutWaitingBytes = 4 * maxSignedOutMessageBytes;
  // Threads that read large frames: few, and apart from the pool that builds the matches'
  // last messages, so that clients sending large frames never hold a match up.
  static constexpr int frameReaderThreads = 2;
  // What this connection was sent that has not yet gone out to the network.
  [[nodiscard]] qint64 unsentBytes() const;
  // Past this much unsent output the client's requests wait until it has read half of it;
  // past the larger bound (messages it did not ask for keep coming) its connection is closed.
  static constexpr qint64 pausingUnsentBytes = 8 * 1024 * 1024;
  static constexpr qint64 maxUnsentBytes = 32 * 1024 * 1024;
  // Well above the client's 15 s ping interval and its 3 s wait for the pong.
  static constexpr int defaultIdleTimeoutMs = 60'000;

 Q_SIGNALS:
  void ended();

 private:
  struct Frame {
    bool text = true;
    QString textFrame;
    QByteArray binaryFrame;
    [[nodiscard]] qsizetype bytes() const { return text ? textFrame.size() * 2 : binaryFrame.size(); }
  };
  // What a frame turned out to be: an envelope, or the reason to close the connection.
  struct ReadFrame {
    std::optional<protocol::OnlineEnvelope> envelope;
    int closeCode = 0;
    QString reason;
    bool large = false;
    // Why the envelope is refused unread: it goes beyond what a request may hold.
    std::optional<std::string> refusal = std::nullopt;
  };
  // An envelope on its way out: its frame, once encoded. Envelopes leave in the order
  // they were sent, so one still being built holds back every later one.
  struct Outgoing {
    bool binary = false;
    QByteArray bytes;
    QString text;
    // The message's web-socket frames whole, made off the loop, written to the
    // transport as they stand; empty when `bytes` or `text` go through the web socket.
    QByteArray frames;
    std::atomic<bool> ready = false;
  };
  // Encodes an envelope; touches nothing of the session, so it runs on any thread.
  static void encode(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled, Outgoing& into);
  void write(const Outgoing& frame);
  // Queues a frame that `fill` makes on a worker thread, in its place among the others.
  // In `batch`'s one job when one is given; what `fill` holds is let go on the worker.
  void fillOffLoop(std::function<void(Outgoing&)> fill, OutgoingBatch* batch = nullptr);
  // After a write: pauses the requests, or closes, past the bounds of unsent output.
  void checkOutput();
  // Output went out: the requests go on once the client has read enough.
  void outputDrained();
  // Writes the envelopes at the front that are ready, then a close waiting behind them.
  void flushOutgoing();

  // Reads a frame; touches nothing of the session, so it runs on any thread.
  static ReadFrame readFrame(const Frame& frame, bool wireV2Enabled, const MessageRegistry::Bounds& bounds);

  void handleText(const QString& text);
  void handleBinary(const QByteArray& frame);
  void queue(Frame frame);
  // Reads and handles waiting frames in order, until one goes to a worker thread.
  void readWaiting();
  void handle(ReadFrame read);
  void refuse(const protocol::OnlineEnvelope& envelope, const std::string& refusal);
  [[nodiscard]] qsizetype maxWaitingBytes() const;
  void drop(int closeCode, const QString& reason);

  QWebSocket* socket_;
  std::string environment_;
  const MessageRegistry& messages_;
  void stillAlive();

  QTimer closeGrace_;
  int idleTimeoutMs_ = 0;
  QTimer idle_;
  QElapsedTimer lastAlive_;
  bool closing_ = false;
  std::deque<Frame> waiting_;
  qsizetype waitingBytes_ = 0;
  bool readingOffLoop_ = false;
  bool outputFull_ = false;
  QPointer<QSslSocket> tls_;
  std::deque<std::shared_ptr<Outgoing>> outgoing_;
  std::optional<std::pair<int, QString>> closeAfterOutgoing_;
  bool wireV2Enabled_ = false;
  bool compactReplayV3Requested_ = false;
};

}  // namespace zelk::server
