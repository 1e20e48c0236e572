#include "kept_answer.h"

#include "wire_frames.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace zelk::server {
namespace {

// As the compressed wire writes: gzip, level 6, 15-bit window, memory level 8.
constexpr int gzipWindowBits = 15 + 16;
// A stored block carries at most this many bytes.
constexpr std::size_t storedBlockBytes = 65'535;

void appendLittleEndian32(std::string& out, unsigned long value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// The envelope's end for one request: its id, when it has one, then the closing brace.
std::string tailFor(const std::optional<std::string>& requestId) {
  if (!requestId) return "}";
  return ",\"requestId\":" + boost::json::serialize(boost::json::value(*requestId)) + "}";
}

}  // namespace

KeptAnswer::KeptAnswer(std::string type, const boost::json::object& payload) : type_(std::move(type)) {
  // Written as the envelope writes itself, with the request id left out: it comes last.
  protocol::OnlineEnvelope envelope;
  envelope.type = type_;
  envelope.payload = payload;
  head_ = boost::json::serialize(envelope.toJson());
  head_.pop_back();
}

protocol::OnlineEnvelope KeptAnswer::envelope(const std::optional<std::string>& requestId) const {
  auto envelope = protocol::OnlineEnvelope::fromJson(boost::json::parse(head_ + "}").as_object());
  envelope.requestId = requestId;
  return envelope;
}

void KeptAnswer::compress() const {
  std::call_once(compressed_, [this] {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::runtime_error("gzip compression could not start");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(head_.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head_.data()));
    stream.avail_in = static_cast<uInt>(head_.size());
    int result = Z_OK;
    do {
      if (stream.total_out == out.size()) out.resize(out.size() * 2);
      stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
      stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
      // A sync flush ends on a byte's end without ending the stream.
      result = deflate(&stream, Z_SYNC_FLUSH);
    } while (result == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_OK && result != Z_BUF_ERROR) throw std::runtime_error("an answer could not be compressed");
    compressedHead_ = std::move(out);
    headCrc_ = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(head_.data()), static_cast<uInt>(head_.size()));
  });
}

KeptAnswer::Encoded KeptAnswer::encoded(bool wireV2Enabled, const std::optional<std::string>& requestId) const {
  const std::string tail = tailFor(requestId);
  const std::size_t size = head_.size() + tail.size();
  if (!wireV2Enabled || size < compressedFrameThreshold) return {.binary = false, .bytes = head_ + tail};
  compress();
  std::string frame;
  const std::size_t blocks = (tail.size() + storedBlockBytes - 1) / storedBlockBytes;
  frame.reserve(1 + compressedHead_.size() + blocks * 5 + tail.size() + 8);
  frame.push_back(compressedFrameMarker);
  frame.append(compressedHead_);
  // The tail as stored blocks, the last one final: the stream's own end.
  for (std::size_t offset = 0; offset < tail.size(); offset += storedBlockBytes) {
    const std::size_t length = std::min(storedBlockBytes, tail.size() - offset);
    const bool last = offset + length == tail.size();
    frame.push_back(static_cast<char>(last ? 0x01 : 0x00));
    frame.push_back(static_cast<char>(length & 0xff));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(~length & 0xff));
    frame.push_back(static_cast<char>((~length >> 8) & 0xff));
    frame.append(tail, offset, length);
  }
  const uLong tailCrc =
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size()));
  appendLittleEndian32(frame, crc32_combine(headCrc_, tailCrc, static_cast<z_off_t>(tail.size())));
  appendLittleEndian32(frame, static_cast<unsigned long>(size & 0xffffffffU));
  return {.binary = true, .bytes = std::move(frame)};
}

KeptAnswer::Framed KeptAnswer::framed(bool wireV2Enabled, const std::optional<std::string>& requestId,
                                      std::size_t framePayloadBytes) const {
  auto message = encoded(wireV2Enabled, requestId);
  // What every request's answer begins with: the head, compressed or not.
  const std::size_t common = message.binary ? 1 + compressedHead_.size() : head_.size();
  // Whole frames only, and never the last one: some of the message is each request's own.
  const std::size_t frames = std::min(common, message.bytes.size() - 1) / framePayloadBytes;
  auto& leading = leading_[message.binary ? 1 : 0];
  std::call_once(leading.made, [&] {
    leading.framePayloadBytes = framePayloadBytes;
    leading.bytes = frames * framePayloadBytes;
    const auto made = webSocketLeadingFrames(message.binary, message.bytes, frames, framePayloadBytes);
    leading.frames = QByteArray(made.data(), static_cast<qsizetype>(made.size()));
  });
  Framed framed{.binary = message.binary, .shared = {}, .own = {}};
  std::size_t sharedBytes = 0;
  if (leading.framePayloadBytes == framePayloadBytes && leading.bytes <= frames * framePayloadBytes) {
    framed.shared = leading.frames;
    sharedBytes = leading.bytes;
  }
  const auto own = webSocketMessageFrames(message.binary, std::string_view(message.bytes).substr(sharedBytes),
                                          framePayloadBytes, sharedBytes > 0);
  framed.own = QByteArray(own.data(), static_cast<qsizetype>(own.size()));
  return framed;
}

}  // namespace zelk::server
