#include "client_session.h"

#include "gzip_codec.h"
#include "kept_answer.h"
#include "match_messages.h"
#include "outgoing_batch.h"
#include "request_bounds.h"
#include "shared_message.h"
#include "tls_listener.h"
#include "wire_json.h"
#include "wire_frames.h"

#include <QDebug>
#include <QMetaObject>
#include <QFutureWatcher>
#include <QPromise>
#include <QSslSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QWebSocket>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelk::server {
namespace {

// Left to the process's end: a frame may still be read while it ends.
QThreadPool& frameReaders() {
  static QThreadPool* const pool = [] {
    auto* readers = new QThreadPool;
    readers->setMaxThreadCount(ClientSession::frameReaderThreads);
    return readers;
  }();
  return *pool;
}

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A connection the server closes may still have the client's bytes coming in (a frame
// too large to be read, say); closing it then resets it, and the client may lose the
// close frame sent just before, with its reason. So the connection is held a moment
// after the web socket lets go of it: once all that was written is out it stops sending,
// and it reads and drops whatever still comes, until the client closes or time is up.
class LingeringClose : public QObject {
 public:
  static void hold(QSslSocket* tls) {
    const auto descriptor = tls->socketDescriptor();
    if (descriptor < 0) return;
    const int kept = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return;
    auto* lingering = new LingeringClose(kept);
    // The socket lets go of its own descriptor once it has written what it holds.
    QObject::connect(tls, &QAbstractSocket::disconnected, lingering, &LingeringClose::start);
    QObject::connect(tls, &QObject::destroyed, lingering, &LingeringClose::start);
    QObject::connect(QThread::currentThread(), &QThread::finished, lingering, &LingeringClose::finish, Qt::DirectConnection);
  }

  ~LingeringClose() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

 private:
  static constexpr int lingerMs = 2'000;

  explicit LingeringClose(int descriptor) : descriptor_(descriptor) {}

  void start() {
    if (started_ || descriptor_ < 0) return;
    started_ = true;
    ::shutdown(descriptor_, SHUT_WR);
    auto* readable = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(readable, &QSocketNotifier::activated, this, &LingeringClose::drain);
    QTimer::singleShot(lingerMs, this, &LingeringClose::finish);
    drain();
  }

  void drain() {
    char dropped[64 * 1024];
    for (;;) {
      const auto read = ::recv(descriptor_, dropped, sizeof dropped, MSG_DONTWAIT);
      if (read > 0) continue;
      if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      finish();  // the client closed, or the connection failed
      return;
    }
  }

  void finish() {
    if (descriptor_ < 0) return;
    for (auto* notifier : findChildren<QSocketNotifier*>()) notifier->setEnabled(false);
    ::close(std::exchange(descriptor_, -1));
    deleteLater();
  }

  int descriptor_;
  bool started_ = false;
};

}  // namespace

ClientSession::ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                             int idleTimeoutMs, QObject* parent)
    : QObject(parent),
      socket_(socket),
      socketSide_(new detail::SocketSide(socket)),
      environment_(std::move(environment)),
      messages_(messages),
      peerAddress_(socket->peerAddress()),
      localPort_(socket->localPort()),
      idleTimeoutMs_(std::max(idleTimeoutMs, 0)) {
  // The session deletes its web socket itself, where the web socket is served.
  socket_->setParent(nullptr);
  closeGrace_.setSingleShot(true);
  connect(&closeGrace_, &QTimer::timeout, socket_, &QWebSocket::abort);
  startIdleClock();
  applyMessageLimits();
  connectSocket();
}

ClientSession::ClientSession(const ArrivedWebSocket& arrived, std::string environment, const MessageRegistry& messages,
                             int idleTimeoutMs, QObject* parent)
    : QObject(parent),
      socket_(arrived.socket),
      socketSide_(new detail::SocketSide),
      environment_(std::move(environment)),
      messages_(messages),
      peerAddress_(arrived.peerAddress),
      localPort_(arrived.localPort),
      idleTimeoutMs_(std::max(idleTimeoutMs, 0)),
      attachment_(std::make_shared<Attachment>()) {
  QThread* const socketThread = socket_->thread();
  socketSide_->moveToThread(socketThread);
  closeGrace_.setSingleShot(true);
  connect(&closeGrace_, &QTimer::timeout, socket_, &QWebSocket::abort);
  transport_ = arrived.transport;
  if (arrived.transport != nullptr) {
    tls_ = arrived.transport;
    framed_ = true;
  }
  startIdleClock();
  applyMessageLimits();
  // On the socket's thread, at once: the hold gives what came so far, in order, and from
  // then on the session hears everything itself.
  QMetaObject::invokeMethod(
      socket_,
      [this, attachment = attachment_, transport = QPointer<QSslSocket>(arrived.transport)] {
        const std::lock_guard lock(attachment->mutex);
        if (attachment->sessionGone) return;
        attachment->attached = true;
        socketSide_->setParent(socket_);
        connectSocket();
        if (transport) connectTransport(transport.data());
        ArrivedWebSocket::Held held = ArrivedWebSocket::takeHeld(socket_);
        const bool disconnected = held.disconnected || socket_->state() != QAbstractSocket::ConnectedState;
        if (held.messages.empty() && !disconnected) return;
        QMetaObject::invokeMethod(
            this,
            [this, messages = std::move(held.messages), disconnected] {
              for (const auto& message : messages) {
                if (message.text) {
                  handleText(message.textMessage);
                } else {
                  handleBinary(message.binaryMessage);
                }
              }
              if (disconnected) socketDisconnected();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void ClientSession::startIdleClock() {
  if (idleTimeoutMs_ <= 0) return;
  idle_.setSingleShot(true);
  // A sign of life only notes the time, where the socket reads it: restarting a timer
  // on every frame would search the loop's timers, one for each connection, every time.
  // A client that only listens (a watched match, the other player's long turn) sends
  // nothing of its own: it is pinged, and its web socket answers by itself, for as long
  // as its program runs.
  connect(&idle_, &QTimer::timeout, this, [this] {
    const qint64 silentMs = steadyMs() - counters_->lastAliveMs.load(std::memory_order_relaxed);
    if (silentMs >= idleTimeoutMs_) {
      drop(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("The connection was silent for too long."));
      return;
    }
    const qint64 pingMs = pingAfterMs();
    if (silentMs >= pingMs) {
      onSocketThread([socket = socket_] { socket->ping(); });
      idle_.start(static_cast<int>(std::min<qint64>(pingMs, idleTimeoutMs_ - silentMs)));
      return;
    }
    idle_.start(static_cast<int>(pingMs - silentMs));
  });
  stillAliveNoter()();
  idle_.start(static_cast<int>(pingAfterMs()));
}

qint64 ClientSession::pingAfterMs() const { return std::max(idleTimeoutMs_ / pingsPerIdleTimeout, 1); }

void ClientSession::connectSocket() {
  if (idleTimeoutMs_ > 0) {
    const auto stillAlive = stillAliveNoter();
    connect(socket_, &QWebSocket::textFrameReceived, socketSide_, stillAlive);
    connect(socket_, &QWebSocket::binaryFrameReceived, socketSide_, stillAlive);
    connect(socket_, &QWebSocket::pong, socketSide_, stillAlive);
  }
  connect(socket_, &QWebSocket::textMessageReceived, this, &ClientSession::handleText);
  connect(socket_, &QWebSocket::binaryMessageReceived, this, &ClientSession::handleBinary);
  connect(socket_, &QWebSocket::bytesWritten, socketSide_, [sockets = sockets()] { noteOutput(sockets); });
  connect(socketSide_, &detail::SocketSide::drained, this, &ClientSession::outputDrained);
  connect(socket_, &QWebSocket::disconnected, this, &ClientSession::socketDisconnected);
}

void ClientSession::socketDisconnected() {
  if (ended_) return;
  ended_ = true;
  closeGrace_.stop();
  idle_.stop();
  Q_EMIT ended();
}

ClientSession::~ClientSession() {
  bool attached = true;
  if (attachment_) {
    const std::lock_guard lock(attachment_->mutex);
    attachment_->sessionGone = true;
    attached = attachment_->attached;
  }
  // Deleting the web socket may end its connection; nothing of that comes back here.
  QObject::disconnect(socket_, nullptr, this, nullptr);
  if (!attached) socketSide_->deleteLater();
  if (socket_->thread() == QThread::currentThread()) {
    delete socket_;
  } else {
    // What was handed to the sockets' thread before still goes out first.
    socket_->deleteLater();
  }
}

void ClientSession::watchTransport(QIODevice* transport) {
  transport_ = qobject_cast<QAbstractSocket*>(transport);
  // Under TLS, most of what waits to go out waits encrypted, in the transport.
  if (auto* tls = qobject_cast<QSslSocket*>(transport)) {
    tls_ = tls;
    framed_ = true;
    QObject::disconnect(socket_, &QWebSocket::bytesWritten, socketSide_, nullptr);
    connect(socket_, &QWebSocket::bytesWritten, socketSide_, [sockets = sockets()] { noteOutput(sockets); });
  }
  if (transport != nullptr) connectTransport(transport);
}

void ClientSession::connectTransport(QIODevice* transport) {
  if (auto* tls = qobject_cast<QSslSocket*>(transport)) {
    connect(tls, &QSslSocket::encryptedBytesWritten, socketSide_, [sockets = sockets()] {
      feedTls(sockets);
      noteOutput(sockets);
    });
    connect(socket_, &QWebSocket::aboutToClose, socketSide_, [tls = QPointer<QSslSocket>(tls)] {
      if (tls) LingeringClose::hold(tls);
    });
  }
  if (idleTimeoutMs_ > 0) connect(transport, &QIODevice::readyRead, socketSide_, stillAliveNoter());
}

void ClientSession::serveOn(QThread* thread) {
  // Not at once: the web socket may be in the middle of a call of its own, on this thread.
  QMetaObject::invokeMethod(
      this,
      [this, thread] {
        QAbstractSocket* const transport = transport_.data();
        // The web socket and its transport go together, or neither does.
        if (socket_->thread() == thread || transport == nullptr ||
            (transport->parent() != nullptr && transport->parent() != socket_)) {
          return;
        }
        socket_->moveToThread(thread);
        if (transport->parent() == nullptr) transport->moveToThread(thread);
      },
      Qt::QueuedConnection);
}

void ClientSession::onSocketThread(std::function<void()> work) {
  if (socket_->thread() == QThread::currentThread()) {
    work();
    return;
  }
  // Posted with the web socket as its context: once the web socket is gone, it is dropped.
  QMetaObject::invokeMethod(socket_, std::move(work), Qt::QueuedConnection);
}

std::optional<std::chrono::milliseconds> ClientSession::silentFor() const {
  if (idleTimeoutMs_ <= 0) return std::nullopt;
  return std::chrono::milliseconds(std::max<qint64>(steadyMs() - counters_->lastAliveMs.load(std::memory_order_relaxed), 0));
}

std::optional<std::chrono::milliseconds> ClientSession::answersWithin() const {
  if (idleTimeoutMs_ <= 0) return std::nullopt;
  return std::chrono::milliseconds(2 * pingAfterMs());
}

std::function<void()> ClientSession::stillAliveNoter() const {
  return [counters = counters_] { counters->lastAliveMs.store(steadyMs(), std::memory_order_relaxed); };
}

ClientSession::Sockets ClientSession::sockets() const { return {socket_, tls_, socketSide_, counters_}; }

void ClientSession::noteOutput(const Sockets& sockets) {
  auto& counters = *sockets.counters;
  const qint64 unsent = sockets.socket->bytesToWrite() + counters.forTlsBytes +
                        (sockets.tls ? sockets.tls->bytesToWrite() + sockets.tls->encryptedBytesToWrite() : 0);
  counters.inSockets.store(unsent);
  if (unsent + counters.handedOver.load() <= pausingUnsentBytes / 2 && counters.awaitingDrain.exchange(false)) {
    Q_EMIT sockets.side->drained();
  }
}

namespace {

// The size of the web-socket frame at `at`, its head with it.
qsizetype frameSizeAt(const QByteArray& frames, qsizetype at) {
  const auto byte = [&](qsizetype index) { return static_cast<quint64>(static_cast<unsigned char>(frames[at + index])); };
  const quint64 length = byte(1) & 0x7f;
  if (length < 126) return static_cast<qsizetype>(2 + length);
  if (length == 126) return static_cast<qsizetype>(4 + ((byte(2) << 8) | byte(3)));
  quint64 extended = 0;
  for (int index = 2; index < 10; ++index) extended = (extended << 8) | byte(index);
  return static_cast<qsizetype>(10 + extended);
}

}  // namespace

void ClientSession::feedTls(const Sockets& sockets, bool all) {
  auto& counters = *sockets.counters;
  if (sockets.tls == nullptr || sockets.socket->state() != QAbstractSocket::ConnectedState ||
      sockets.tls->state() != QAbstractSocket::ConnectedState) {
    // As the web socket itself does, nothing goes out on a connection that has ended.
    counters.forTls.clear();
    counters.forTlsOffset = 0;
    counters.forTlsBytes = 0;
    return;
  }
  // Whole frames only: the web socket's own control frames (a pong, the close) may come
  // between two frames of a message, never inside one.
  while (!counters.forTls.empty() &&
         (all || sockets.tls->bytesToWrite() + sockets.tls->encryptedBytesToWrite() <
                     static_cast<qint64>(tlsFramePayloadBytes))) {
    const QByteArray& frames = counters.forTls.front();
    const qsizetype size = std::min(frameSizeAt(frames, counters.forTlsOffset), frames.size() - counters.forTlsOffset);
    sockets.tls->write(frames.constData() + counters.forTlsOffset, size);
    counters.forTlsOffset += size;
    counters.forTlsBytes -= size;
    if (counters.forTlsOffset >= frames.size()) {
      counters.forTls.pop_front();
      counters.forTlsOffset = 0;
    }
  }
}

void ClientSession::encode(const protocol::OnlineEnvelope& envelope, bool wireV2Enabled, Outgoing& into) {
  const std::string json = boost::json::serialize(envelope.toJson());
  if (wireV2Enabled && json.size() >= compressedFrameThreshold) {
    const std::string frame = compressFrame(json);
    into.binary = true;
    into.bytes = QByteArray(frame.data(), static_cast<qsizetype>(frame.size()));
    return;
  }
  into.text = QString::fromStdString(json);
}

void ClientSession::write(const Outgoing& frame) {
  const qint64 bytes = frame.leadingFrames.size() + frame.frames.size() + frame.bytes.size() + frame.text.size();
  if (bytes > 0) {
    counters_->handedOver.fetch_add(bytes);
    // The session may be gone by the time this runs: it holds only the sockets' side.
    onSocketThread([sockets = sockets(), bytes, binary = frame.binary, leading = frame.leadingFrames,
                    payload = frame.frames.isEmpty() ? frame.bytes : frame.frames, text = frame.text,
                    framed = !frame.frames.isEmpty(), byHand = framed_] {
      if (framed || byHand) {
        // Where frames are handed to TLS by hand, every message queues behind them: one
        // sent through the web socket would begin between two frames of a larger message.
        QByteArray frames = payload;
        if (!framed) {
          const QByteArray message = binary ? payload : text.toUtf8();
          const auto made = webSocketMessageFrames(
              binary, std::string_view(message.constData(), static_cast<std::size_t>(message.size())), tlsFramePayloadBytes);
          frames = QByteArray(made.data(), static_cast<qsizetype>(made.size()));
        }
        if (!leading.isEmpty()) sockets.counters->forTls.push_back(leading);
        sockets.counters->forTls.push_back(frames);
        sockets.counters->forTlsBytes += leading.size() + frames.size();
        feedTls(sockets);
      } else if (binary) {
        sockets.socket->sendBinaryMessage(payload);
      } else {
        sockets.socket->sendTextMessage(text);
      }
      sockets.counters->handedOver.fetch_sub(bytes);
      noteOutput(sockets);
    });
  }
  checkOutput();
}

qint64 ClientSession::unsentBytes() const { return counters_->handedOver.load() + counters_->inSockets.load(); }

void ClientSession::checkOutput() {
  const qint64 unsent = unsentBytes();
  if (unsent > maxUnsentBytes) {
    drop(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("The client does not read what it is sent."));
    return;
  }
  if (unsent <= pausingUnsentBytes || outputFull_) return;
  outputFull_ = true;
  counters_->awaitingDrain.store(true);
  // The output may have gone down meanwhile, before the sockets' side could see the wait.
  if (unsentBytes() <= pausingUnsentBytes / 2 && counters_->awaitingDrain.exchange(false)) {
    QMetaObject::invokeMethod(this, &ClientSession::outputDrained, Qt::QueuedConnection);
  }
}

void ClientSession::outputDrained() {
  if (!outputFull_) return;
  if (unsentBytes() > pausingUnsentBytes / 2) {
    counters_->awaitingDrain.store(true);
    if (unsentBytes() > pausingUnsentBytes / 2 || !counters_->awaitingDrain.exchange(false)) return;
  }
  outputFull_ = false;
  readWaiting();
}

void ClientSession::applyMessageLimits() {
  const bool signedIn = signedInAccountId.has_value();
  if (limitsSignedIn_ == signedIn) return;
  limitsSignedIn_ = signedIn;
  const qsizetype message = signedIn ? maxSignedInMessageBytes : maxSignedOutMessageBytes;
  onSocketThread([socket = socket_, message] {
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(message));
    // A signed-in client sends a large message as frames of 512 KiB.
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(std::min<qsizetype>(message, 1024 * 1024)));
  });
}

qsizetype ClientSession::maxWaitingBytes() const {
  return signedInAccountId ? maxSignedInWaitingBytes : maxSignedOutWaitingBytes;
}

void ClientSession::send(const protocol::OnlineEnvelope& envelope) {
  if (closing_) return;
  // A sign-in, a sign-out and a connection taken over by another each send a message here.
  applyMessageLimits();
  if (outgoing_.empty()) {
    Outgoing frame;
    encode(envelope, wireV2Enabled_, frame);
    write(frame);
    return;
  }
  auto frame = std::make_shared<Outgoing>();
  encode(envelope, wireV2Enabled_, *frame);
  frame->ready = true;
  outgoing_.push_back(std::move(frame));
}

void ClientSession::sendBuilt(std::function<protocol::OnlineEnvelope()> build) {
  if (closing_) return;
  fillOffLoop([build = std::move(build), wireV2 = wireV2Enabled_](Outgoing& into) { encode(build(), wireV2, into); });
}

void ClientSession::sendShared(std::shared_ptr<const SharedMessage> message) {
  if (closing_) return;
  fillOffLoop([message = std::move(message), wireV2 = wireV2Enabled_](Outgoing& into) {
    auto frame = message->frame(wireV2);
    into.binary = frame.binary;
    into.bytes = std::move(frame.bytes);
    into.text = std::move(frame.text);
  });
}

void ClientSession::sendSharedInBatch(std::shared_ptr<const SharedMessage> message, OutgoingBatch& batch) {
  fillOffLoop(
      [message = std::move(message), wireV2 = wireV2Enabled_](Outgoing& into) mutable {
        auto made = std::exchange(message, nullptr)->frame(wireV2);
        into.binary = made.binary;
        into.bytes = std::move(made.bytes);
        into.text = std::move(made.text);
      },
      &batch);
}

void ClientSession::sendBuiltInBatch(std::function<protocol::OnlineEnvelope()> build, OutgoingBatch& batch) {
  fillOffLoop([build = std::move(build), wireV2 = wireV2Enabled_](Outgoing& into) { encode(build(), wireV2, into); },
              &batch);
}

void ClientSession::sendKept(std::shared_ptr<const KeptAnswer> answer, std::optional<std::string> requestId) {
  // Off the loop only the request's id is added to what was written once; under TLS the
  // frames of what every request shares are made once too, and only this one's rest here.
  fillOffLoop([answer = std::move(answer), requestId = std::move(requestId), wireV2 = wireV2Enabled_,
               framed = framed_](Outgoing& into) {
    if (framed) {
      auto made = answer->framed(wireV2, requestId, tlsFramePayloadBytes);
      into.binary = made.binary;
      into.leadingFrames = std::move(made.shared);
      into.frames = std::move(made.own);
      return;
    }
    const auto made = answer->encoded(wireV2, requestId);
    into.binary = made.binary;
    if (made.binary) {
      into.bytes = QByteArray(made.bytes.data(), static_cast<qsizetype>(made.bytes.size()));
    } else {
      into.text = QString::fromStdString(made.bytes);
    }
  });
}

void ClientSession::fillOffLoop(std::function<void(Outgoing&)> fill, OutgoingBatch* batch) {
  if (closing_) return;
  auto frame = std::make_shared<Outgoing>();
  outgoing_.push_back(frame);
  // Under TLS the message is framed off the loop too, and the loop only writes it.
  auto make = [frame, fill = std::move(fill), framed = framed_]() mutable {
    // A frame that could not be made is left empty, never holding back the later ones.
    try {
      fill(*frame);
      if (framed && frame->frames.isEmpty() && (frame->binary || !frame->text.isEmpty())) {
        const QByteArray payload = frame->binary ? std::exchange(frame->bytes, {}) : std::exchange(frame->text, {}).toUtf8();
        const auto frames =
            webSocketMessageFrames(frame->binary, std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())),
                                   tlsFramePayloadBytes);
        frame->frames = QByteArray(frames.data(), static_cast<qsizetype>(frames.size()));
      }
    } catch (const std::exception& failure) {
      qWarning("zelk_server: a message could not be built: %s", failure.what());
    }
    fill = nullptr;
    frame->ready.store(true, std::memory_order_release);
  };
  // Once the session is gone, nobody writes its frames.
  auto written = [session = QPointer<ClientSession>(this)] {
    if (session) session->flushOutgoing();
  };
  if (batch != nullptr) {
    batch->add(std::move(make), std::move(written));
  } else {
    runOffTheLoop(std::move(make), std::move(written));
  }
}

void ClientSession::flushOutgoing() {
  while (!outgoing_.empty() && outgoing_.front()->ready.load(std::memory_order_acquire)) {
    const auto frame = std::move(outgoing_.front());
    outgoing_.pop_front();
    write(*frame);
  }
  if (outgoing_.empty() && closeAfterOutgoing_) {
    const auto [closeCode, reason] = *std::exchange(closeAfterOutgoing_, std::nullopt);
    closeSocket(closeCode, reason);
  }
}

bool ClientSession::enableWireV2(bool compactReplayV3) {
  wireV2Enabled_ = true;
  compactReplayV3Requested_ = compactReplayV3;
  return true;
}

void ClientSession::close(int closeCode, const QString& reason) {
  if (closing_) return;
  closing_ = true;
  idle_.stop();
  // What was sent before the close still goes out first.
  if (!outgoing_.empty()) {
    closeAfterOutgoing_.emplace(closeCode, reason);
    return;
  }
  closeSocket(closeCode, reason);
}

void ClientSession::closeSocket(int closeCode, const QString& reason) {
  onSocketThread([sockets = sockets(), closeCode, reason] {
    // What was sent before the close goes out before it.
    feedTls(sockets, true);
    sockets.socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
  });
  closeGrace_.start(closeGraceMs);
}

void ClientSession::drop(int closeCode, const QString& reason) {
  qInfo().noquote() << "zelk_server: dropping a client:" << reason;
  close(closeCode, reason);
}

void ClientSession::handleText(const QString& text) { queue({.text = true, .textFrame = text, .binaryFrame = {}}); }

void ClientSession::handleBinary(const QByteArray& frame) { queue({.text = false, .textFrame = {}, .binaryFrame = frame}); }

void ClientSession::queue(Frame frame) {
  if (closing_) return;
  waitingBytes_ += frame.bytes();
  waiting_.push_back(std::move(frame));
  if ((readingOffLoop_ || outputFull_) && waitingBytes_ > maxWaitingBytes()) {
    waiting_.clear();
    waitingBytes_ = 0;
    drop(QWebSocketProtocol::CloseCodeTooMuchData, outputFull_ ? QStringLiteral("The client asks for more than it reads.")
                                                               : QStringLiteral("Frames arrive faster than they can be read."));
    return;
  }
  readWaiting();
}

void ClientSession::readWaiting() {
  while (!readingOffLoop_ && !outputFull_ && !closing_ && !waiting_.empty()) {
    Frame frame = std::move(waiting_.front());
    waiting_.pop_front();
    waitingBytes_ -= frame.bytes();
    if (frame.bytes() <= largeFrameBytes) {
      handle(readFrame(frame, wireV2Enabled_, messages_.bounds()));
      continue;
    }
    // The answer comes back through the watcher, a child of this session: once the
    // session is gone, nobody listens for it.
    readingOffLoop_ = true;
    auto* watcher = new QFutureWatcher<ReadFrame>(this);
    connect(watcher, &QFutureWatcher<ReadFrame>::finished, this, [this, watcher] {
      watcher->deleteLater();
      readingOffLoop_ = false;
      auto read = watcher->future().takeResult();
      read.large = true;
      handle(std::move(read));
      readWaiting();
    });
    auto promise = std::make_shared<QPromise<ReadFrame>>();
    watcher->setFuture(promise->future());
    frameReaders().start([promise, frame = std::move(frame), wireV2 = wireV2Enabled_, bounds = messages_.bounds()] {
      promise->start();
      promise->addResult(readFrame(frame, wireV2, bounds));
      promise->finish();
    });
  }
}

ClientSession::ReadFrame ClientSession::readFrame(const Frame& frame, bool wireV2Enabled,
                                                 const MessageRegistry::Bounds& bounds) {
  std::string json;
  if (frame.text) {
    json = frame.textFrame.toStdString();
  } else {
    if (!wireV2Enabled) {
      return {std::nullopt, QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("Binary frames are not enabled.")};
    }
    try {
      json = inflateFrame(
          std::string_view(frame.binaryFrame.constData(), static_cast<std::size_t>(frame.binaryFrame.size())));
    } catch (const protocol::GzipLimitError& failure) {
      return {std::nullopt, QWebSocketProtocol::CloseCodeTooMuchData, QString::fromUtf8(failure.what())};
    } catch (const protocol::FormatException& failure) {
      return {std::nullopt, QWebSocketProtocol::CloseCodeWrongDatatype, QString::fromUtf8(failure.what())};
    }
  }
  boost::json::value parsed;
  try {
    parsed = protocol::parseWireJson(json);
  } catch (const protocol::WireJsonError&) {
    parsed = nullptr;  // a text the wire reader refuses goes the way of any non-object
  }
  if (!parsed.is_object()) {
    return {std::nullopt, QWebSocketProtocol::CloseCodeWrongDatatype, QStringLiteral("A message is not a JSON object.")};
  }
  try {
    // The payload is moved into the envelope rather than copied: it may be most of the frame.
    auto& object = parsed.get_object();
    boost::json::object payload;
    if (auto* member = object.if_contains("payload"); member != nullptr && member->is_object()) {
      payload = std::move(member->get_object());
      *member = nullptr;
    }
    auto envelope = protocol::OnlineEnvelope::fromJson(object);
    envelope.payload = std::move(payload);
    if (const auto refusal = envelopeIdsRefusal(envelope)) {
      return {std::nullopt, QWebSocketProtocol::CloseCodePolicyViolated, QString::fromStdString(*refusal)};
    }
    auto refusal = bounds ? bounds(envelope, json.size()) : std::nullopt;
    return {std::move(envelope), 0, {}, false, std::move(refusal)};
  } catch (const std::exception& failure) {
    return {std::nullopt, QWebSocketProtocol::CloseCodeWrongDatatype, QString::fromUtf8(failure.what())};
  }
}

void ClientSession::handle(ReadFrame read) {
  if (closing_) return;
  if (!read.envelope) {
    drop(read.closeCode, read.reason);
    return;
  }
  if (read.refusal) {
    refuse(*read.envelope, *read.refusal);
  } else {
    messages_.dispatch(*this, *read.envelope);
    applyMessageLimits();
  }
  // Taking apart a value of millions of items costs as much as a frame's worth of
  // reading; it is left to a worker thread too.
  if (read.large) {
    auto spent = std::make_shared<protocol::OnlineEnvelope>(std::move(*read.envelope));
    frameReaders().start([spent = std::move(spent)] { (void)spent; });
  }
}

void ClientSession::refuse(const protocol::OnlineEnvelope& envelope, const std::string& refusal) {
  qInfo().noquote() << "zelk_server: refusing a request beyond its bounds:" << QString::fromStdString(envelope.type)
                    << QString::fromStdString(refusal);
  if (envelope.requestId) {
    replyError(envelope, "request_too_large", refusal, false);
    return;
  }
  // An action has no request id; the client's action queue waits for its answer all the same.
  if (envelope.actionId) {
    protocol::OnlineActionAck ack;
    ack.actionId = envelope.actionId;
    ack.playerId = signedInAccountId.value_or("");
    ack.error = engine::GameError::withCode("request_too_large", refusal);
    protocol::OnlineEnvelope rejected;
    rejected.type = "actionRejected";
    rejected.payload = ack.toJson();
    send(rejected);
  }
}

bool ClientSession::peerIsLoopback() const { return peerAddress_.isLoopback(); }

std::string ClientSession::peerAddress() const { return peerAddress_.toString().toStdString(); }

int ClientSession::localPort() const { return localPort_; }

}  // namespace zelk::server
