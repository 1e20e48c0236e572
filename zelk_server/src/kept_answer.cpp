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

std::size_t KeptAnswer::encodedSize(bool binary, std::size_t tailBytes) const {
  if (!binary) return head_.size() + tailBytes;
  const std::size_t blocks = (tailBytes + storedBlockBytes - 1) / storedBlockBytes;
  return 1 + compressedHead_.size() + blocks * 5 + tailBytes + 8;
}

std::string KeptAnswer::encodedFrom(bool binary, const std::string& tail, std::size_t skip) const {
  std::string bytes;
  bytes.reserve(encodedSize(binary, tail.size()) - skip);
  if (!binary) {
    bytes.append(head_, skip);
    bytes.append(tail);
    return bytes;
  }
  if (skip == 0) bytes.push_back(compressedFrameMarker);
  bytes.append(compressedHead_, skip == 0 ? 0 : skip - 1);
  // The tail as stored blocks, the last one final: the stream's own end.
  for (std::size_t offset = 0; offset < tail.size(); offset += storedBlockBytes) {
    const std::size_t length = std::min(storedBlockBytes, tail.size() - offset);
    const bool last = offset + length == tail.size();
    bytes.push_back(static_cast<char>(last ? 0x01 : 0x00));
    bytes.push_back(static_cast<char>(length & 0xff));
    bytes.push_back(static_cast<char>(length >> 8));
    bytes.push_back(static_cast<char>(~length & 0xff));
    bytes.push_back(static_cast<char>((~length >> 8) & 0xff));
    bytes.append(tail, offset, length);
  }
  const uLong tailCrc =
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size()));
  appendLittleEndian32(bytes, crc32_combine(headCrc_, tailCrc, static_cast<z_off_t>(tail.size())));
  appendLittleEndian32(bytes, static_cast<unsigned long>((head_.size() + tail.size()) & 0xffffffffU));
  return bytes;
}

bool KeptAnswer::sentCompressed(bool wireV2Enabled, std::size_t tailBytes) const {
  if (!wireV2Enabled || head_.size() + tailBytes < compressedFrameThreshold) return false;
  compress();
  return true;
}

KeptAnswer::Encoded KeptAnswer::encoded(bool wireV2Enabled, const std::optional<std::string>& requestId) const {
  const std::string tail = tailFor(requestId);
  const bool binary = sentCompressed(wireV2Enabled, tail.size());
  return {.binary = binary, .bytes = encodedFrom(binary, tail, 0)};
}

KeptAnswer::Framed KeptAnswer::framed(bool wireV2Enabled, const std::optional<std::string>& requestId,
                                      std::size_t framePayloadBytes) const {
  const std::string tail = tailFor(requestId);
  const bool binary = sentCompressed(wireV2Enabled, tail.size());
  // What every request's answer begins with: the head, compressed or not.
  const std::size_t common = binary ? 1 + compressedHead_.size() : head_.size();
  // Whole frames only, and never the last one: some of the message is each request's own.
  const std::size_t frames = std::min(common, encodedSize(binary, tail.size()) - 1) / framePayloadBytes;
  auto& leading = leading_[binary ? 1 : 0];
  std::call_once(leading.made, [&] {
    leading.framePayloadBytes = framePayloadBytes;
    leading.bytes = frames * framePayloadBytes;
    std::string head;
    if (binary) {
      head.reserve(common);
      head.push_back(compressedFrameMarker);
      head.append(compressedHead_);
    }
    const auto made = webSocketLeadingFrames(binary, binary ? std::string_view(head) : std::string_view(head_), frames,
                                             framePayloadBytes);
    leading.frames = QByteArray(made.data(), static_cast<qsizetype>(made.size()));
  });
  Framed framed{.binary = binary, .shared = {}, .own = {}};
  std::size_t sharedBytes = 0;
  if (leading.framePayloadBytes == framePayloadBytes && leading.bytes <= frames * framePayloadBytes) {
    framed.shared = leading.frames;
    sharedBytes = leading.bytes;
  }
  // Only the rest of the message is made for this request: the shared frames hold the head.
  const auto own = webSocketMessageFrames(binary, encodedFrom(binary, tail, sharedBytes), framePayloadBytes,
                                          sharedBytes > 0);
  framed.own = QByteArray(own.data(), static_cast<qsizetype>(own.size()));
  return framed;
}

}  // namespace zelk::server
