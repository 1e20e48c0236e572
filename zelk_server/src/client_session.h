#pragma once

#include "message_registry.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>
#include <string>
#include <string_view>

class QAbstractSocket;
class QIODevice;
class QSslSocket;
class QThread;
class QWebSocket;

namespace zelk::server {

struct ArrivedWebSocket;

namespace detail {

// Lives with a session's sockets, on their thread: tells the session that output it
// waited on has gone out.
class SocketSide : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 Q_SIGNALS:
  void drained();
};

}  // namespace detail

// One client's web socket: reads each frame as an envelope and hands it to the
// registry. A frame that is not an envelope ends this connection and no other.
// Text frames work both ways throughout; once the client has negotiated wire v2
// it may also send compressed binary frames, and large envelopes go out as such.
// A large frame takes a good part of a second to read, so it is read on a worker
// thread while the event loop serves everyone else; the envelopes of one client are
// still handled in the order they came. A client that does not read what it is sent
// has its requests wait while its unsent output is large, and loses its connection
// when that output grows larger still.
// The sockets may be served on a thread of their own (serveOn): reading, TLS and writing
// then happen there, and the event loop only decides what is sent.
class ClientSession : public QObject, public Session {
  Q_OBJECT

 public:
  // A client that sends nothing at all (no frame, no pong, no byte) for idleTimeoutMs is
  // closed; 0 keeps it however long it is silent. One silent for a quarter of that time is
  // pinged, again each quarter, so that a running program is never silent that long.
  ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                int idleTimeoutMs = defaultIdleTimeoutMs, QObject* parent = nullptr);
  // A web socket that lives, and stays, on a socket thread of its own: the session takes
  // it there, with what it received before, and knows its transport from the start.
  ClientSession(const ArrivedWebSocket& arrived, std::string environment, const MessageRegistry& messages,
                int idleTimeoutMs = defaultIdleTimeoutMs, QObject* parent = nullptr);
  ~ClientSession() override;

  // Counts every byte read from `transport`, the connection under the web socket, as a
  // sign of life, so control frames the web socket answers itself count too.
  void watchTransport(QIODevice* transport);
  // From the next turn of the event loop on, the web socket and its transport are served
  // on `thread`, which must outlive this session or see it deleted first. Only a session
  // that knows its transport (watchTransport) moves; any other stays where it is.
  void serveOn(QThread* thread);

  void send(const protocol::OnlineEnvelope& envelope) override;
  void sendBuilt(std::function<protocol::OnlineEnvelope()> build) override;
  void sendShared(std::shared_ptr<const SharedMessage> message) override;
  void sendSharedInBatch(std::shared_ptr<const SharedMessage> message, OutgoingBatch& batch) override;
  void sendBuiltInBatch(std::function<protocol::OnlineEnvelope()> build, OutgoingBatch& batch) override;
  void sendKept(std::shared_ptr<const KeptAnswer> answer, std::optional<std::string> requestId) override;
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  bool enableWireV2(bool compactReplayV3) override;
  [[nodiscard]] bool wireV2Enabled() const override { return wireV2Enabled_; }
  [[nodiscard]] bool compactReplayV3Requested() const override { return compactReplayV3Requested_; }
  [[nodiscard]] bool peerIsLoopback() const override;
  [[nodiscard]] std::string peerAddress() const override;
  [[nodiscard]] int localPort() const override;
  [[nodiscard]] std::optional<std::chrono::milliseconds> silentFor() const override;
  [[nodiscard]] std::optional<std::chrono::milliseconds> answersWithin() const override;

  // A client that has not signed in may send only small messages. The limits follow the
  // connection's sign-in, which changes only with a request of it or a message sent to it,
  // where this is called; whoever changes the sign-in otherwise calls it.
  void applyMessageLimits();

  // Sends the close frame and gives the client a moment to answer it.
  void close(int closeCode, const QString& reason);
  // Whether the connection is being closed.
  [[nodiscard]] bool closing() const { return closing_; }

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
  // Under TLS a message goes out in frames of at most this much, each handed to TLS when
  // the connection holds less than one unsent: one large answer is never encrypted whole
  // while the other connections of its thread wait, however much of it there is.
  static constexpr std::size_t tlsFramePayloadBytes = 64 * 1024;
  // Well above the client's 15 s ping interval and its 3 s wait for the pong.
  static constexpr int defaultIdleTimeoutMs = 60'000;
  static constexpr int pingsPerIdleTimeout = 4;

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
    // Whole frames that go before `frames`, shared with other messages alike (an answer
    // kept for many requests): held, not copied.
    QByteArray leadingFrames;
    std::atomic<bool> ready = false;
  };
  // What the sockets' side knows of the output, read by the session on the loop.
  struct SocketCounters {
    // Milliseconds of the steady clock when the client was last heard from.
    std::atomic<qint64> lastAliveMs = 0;
    // Handed to the sockets' thread and not yet written to the web socket.
    std::atomic<qint64> handedOver = 0;
    // Written to the web socket and not yet gone out to the network.
    std::atomic<qint64> inSockets = 0;
    // The session waits to hear once the output has gone down to half its pausing bound.
    std::atomic<bool> awaitingDrain = false;
    // Under TLS: the messages' frames not yet handed to TLS, and how far the first is
    // handed; touched only on the sockets' thread.
    std::deque<QByteArray> forTls;
    qsizetype forTlsOffset = 0;
    qint64 forTlsBytes = 0;
  };
  // Encodes an envelope; touches nothing of the session, so it runs on any thread.
  static void encode(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled, Outgoing& into);
  void write(const Outgoing& frame);
  // Runs `work` where the sockets are served: at once on their own thread, else posted there.
  void onSocketThread(std::function<void()> work);
  // What work on the sockets' thread may hold: it outlives the session until the web socket goes.
  struct Sockets {
    QWebSocket* socket;
    QPointer<QSslSocket> tls;
    detail::SocketSide* side;
    std::shared_ptr<SocketCounters> counters;
  };
  [[nodiscard]] Sockets sockets() const;
  // Notes, on the sockets' thread, that the client was heard from.
  [[nodiscard]] std::function<void()> stillAliveNoter() const;
  // On the sockets' thread, after a write or once some output went out.
  static void noteOutput(const Sockets& sockets);
  // On the sockets' thread: hands TLS the next whole frames waiting for it, while it holds
  // less than one frame unsent; all of them with `all` (before the connection closes).
  static void feedTls(const Sockets& sockets, bool all = false);
  void closeSocket(int closeCode, const QString& reason);
  // Queues a frame that `fill` makes on a worker thread, in its place among the others.
  // In `batch`'s one job when one is given; what `fill` holds is let go on the worker.
  void fillOffLoop(std::function<void(Outgoing&)> fill, OutgoingBatch* batch = nullptr);
  // After a write: pauses the requests, or closes, past the bounds of unsent output.
  void checkOutput();
  // Output went out: the requests go on once the client has read enough.
  void outputDrained();
  // Writes the envelopes at the front that are ready, then a close waiting behind them.
  void flushOutgoing();

  // What the session hears of its web socket, connected where the socket is served.
  void connectSocket();
  void connectTransport(QIODevice* transport);
  void socketDisconnected();
  // Taking an arrived web socket on its thread, which the session's end must not overtake.
  struct Attachment {
    std::mutex mutex;
    bool sessionGone = false;
    bool attached = false;
  };
  void startIdleClock();
  [[nodiscard]] qint64 pingAfterMs() const;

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
  detail::SocketSide* socketSide_;
  std::shared_ptr<SocketCounters> counters_ = std::make_shared<SocketCounters>();
  std::string environment_;
  const MessageRegistry& messages_;
  QHostAddress peerAddress_;
  int localPort_ = 0;
  std::optional<bool> limitsSignedIn_;

  QTimer closeGrace_;
  int idleTimeoutMs_ = 0;
  QTimer idle_;
  bool closing_ = false;
  std::deque<Frame> waiting_;
  qsizetype waitingBytes_ = 0;
  bool readingOffLoop_ = false;
  bool outputFull_ = false;
  QPointer<QAbstractSocket> transport_;  // touched only on the sockets' thread
  QPointer<QSslSocket> tls_;              // the transport under TLS
  bool framed_ = false;      // under TLS: messages go out as frames made off the loop
  std::deque<std::shared_ptr<Outgoing>> outgoing_;
  std::optional<std::pair<int, QString>> closeAfterOutgoing_;
  bool wireV2Enabled_ = false;
  bool compactReplayV3Requested_ = false;
  bool ended_ = false;
  // Only for a web socket that arrived on its own thread.
  std::shared_ptr<Attachment> attachment_;
};

}  // namespace zelk::server
