#include "client_session.h"

#include "gzip_codec.h"
#include "match_messages.h"
#include "outgoing_batch.h"
#include "request_bounds.h"
#include "shared_message.h"
#include "wire_json.h"
#include "wire_frames.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QPromise>
#include <QSslSocket>
#include <QThreadPool>
#include <QWebSocket>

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

}  // namespace

ClientSession::ClientSession(QWebSocket* socket, std::string environment, const MessageRegistry& messages,
                             int idleTimeoutMs, QObject* parent)
    : QObject(parent),
      socket_(socket),
      environment_(std::move(environment)),
      messages_(messages),
      idleTimeoutMs_(std::max(idleTimeoutMs, 0)) {
  socket_->setParent(this);
  closeGrace_.setSingleShot(true);
  connect(&closeGrace_, &QTimer::timeout, socket_, &QWebSocket::abort);
  if (idleTimeoutMs > 0) {
    idle_.setSingleShot(true);
    // A sign of life only notes the time: restarting a timer on every frame would search
    // the loop's timers, one for each connection, every time.
    connect(&idle_, &QTimer::timeout, this, [this] {
      const qint64 silentMs = lastAlive_.elapsed();
      if (silentMs < idleTimeoutMs_) {
        idle_.start(static_cast<int>(idleTimeoutMs_ - silentMs));
        return;
      }
      drop(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("The connection was silent for too long."));
    });
    connect(socket_, &QWebSocket::textFrameReceived, this, &ClientSession::stillAlive);
    connect(socket_, &QWebSocket::binaryFrameReceived, this, &ClientSession::stillAlive);
    connect(socket_, &QWebSocket::pong, this, &ClientSession::stillAlive);
    lastAlive_.start();
    idle_.start(idleTimeoutMs_);
  }
  applyMessageLimits();
  connect(socket_, &QWebSocket::textMessageReceived, this, &ClientSession::handleText);
  connect(socket_, &QWebSocket::binaryMessageReceived, this, &ClientSession::handleBinary);
  connect(socket_, &QWebSocket::bytesWritten, this, &ClientSession::outputDrained);
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    closeGrace_.stop();
    idle_.stop();
    Q_EMIT ended();
  });
}

void ClientSession::watchTransport(QIODevice* transport) {
  // Under TLS, most of what waits to go out waits encrypted, in the transport.
  if (auto* tls = qobject_cast<QSslSocket*>(transport)) {
    tls_ = tls;
    connect(tls, &QSslSocket::encryptedBytesWritten, this, &ClientSession::outputDrained);
  }
  if (transport != nullptr && idleTimeoutMs_ > 0) {
    connect(transport, &QIODevice::readyRead, this, &ClientSession::stillAlive);
  }
}

void ClientSession::stillAlive() {
  if (!closing_ && idleTimeoutMs_ > 0) lastAlive_.start();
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
  if (!frame.frames.isEmpty()) {
    // As the web socket itself does, nothing goes out on a connection that has ended.
    if (tls_ != nullptr && socket_->state() == QAbstractSocket::ConnectedState &&
        tls_->state() == QAbstractSocket::ConnectedState) {
      tls_->write(frame.frames);
    }
  } else if (frame.binary) {
    socket_->sendBinaryMessage(frame.bytes);
  } else if (!frame.text.isEmpty()) {
    socket_->sendTextMessage(frame.text);
  }
  checkOutput();
}

qint64 ClientSession::unsentBytes() const {
  return socket_->bytesToWrite() + (tls_ ? tls_->encryptedBytesToWrite() : 0);
}

void ClientSession::checkOutput() {
  const qint64 unsent = unsentBytes();
  if (unsent > maxUnsentBytes) {
    drop(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("The client does not read what it is sent."));
    return;
  }
  if (unsent > pausingUnsentBytes) outputFull_ = true;
}

void ClientSession::outputDrained() {
  if (!outputFull_ || unsentBytes() > pausingUnsentBytes / 2) return;
  outputFull_ = false;
  readWaiting();
}

void ClientSession::applyMessageLimits() {
  const bool signedIn = signedInAccountId.has_value();
  const qsizetype message = signedIn ? maxSignedInMessageBytes : maxSignedOutMessageBytes;
  socket_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(message));
  // A signed-in client sends a large message as frames of 512 KiB.
  socket_->setMaxAllowedIncomingFrameSize(static_cast<quint64>(std::min<qsizetype>(message, 1024 * 1024)));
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

void ClientSession::fillOffLoop(std::function<void(Outgoing&)> fill, OutgoingBatch* batch) {
  if (closing_) return;
  auto frame = std::make_shared<Outgoing>();
  outgoing_.push_back(frame);
  // Under TLS the message is framed off the loop too, and the loop only writes it.
  auto make = [frame, fill = std::move(fill), framed = tls_ != nullptr]() mutable {
    // A frame that could not be made is left empty, never holding back the later ones.
    try {
      fill(*frame);
      if (framed && (frame->binary || !frame->text.isEmpty())) {
        const QByteArray payload = frame->binary ? std::exchange(frame->bytes, {}) : std::exchange(frame->text, {}).toUtf8();
        const auto frames = webSocketMessageFrames(
            frame->binary, std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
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
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
    closeGrace_.start(closeGraceMs);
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
  socket_->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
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

bool ClientSession::peerIsLoopback() const { return socket_->peerAddress().isLoopback(); }

std::string ClientSession::peerAddress() const { return socket_->peerAddress().toString().toStdString(); }

int ClientSession::localPort() const { return socket_->localPort(); }

}  // namespace zelk::server
