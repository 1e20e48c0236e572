// The client's and the stand-in's frame codecs: a frame either fails with a
// documented error or gives an envelope that the client's encoder turns into a
// frame both sides read back to it; the two sides agree on which compressed
// frames hold one whole gzip stream.

#include "fuzz_support.h"
#include "gzip_codec.h"
#include "json_errors.h"
#include "online/online_frame_codec.h"
#include "wire_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk;
  if (size == 0) return 0;
  // The first byte's low bit says whether the rest came as a binary frame.
  const online::OnlineFrame frame{.binary = (data[0] & 1) != 0, .bytes = std::string(fuzz::text(data + 1, size - 1))};

  bool serverInflates = false;
  if (frame.binary) {
    try {
      (void)server::inflateFrame(frame.bytes);
      serverInflates = true;
    } catch (const protocol::FormatException&) {
    }
  }

  protocol::OnlineEnvelope envelope;
  try {
    envelope = online::decodeEnvelopeFrame(frame);
  } catch (const protocol::FormatException& error) {
    const std::string message = error.what();
    if (frame.binary && serverInflates) {
      fuzz::check(message != "Invalid compressed server message." && message != "Unknown server message format.",
                  "the client refuses a compressed frame the stand-in inflates: " + message);
    }
    return 0;
  } catch (const protocol::JsonTypeError&) {
    return 0;
  }
  if (frame.binary) fuzz::check(serverInflates, "the stand-in refuses a compressed frame the client reads");

  for (const bool wireV2 : {false, true}) {
    const auto encoded = online::encodeEnvelopeFrame(envelope, wireV2);
    try {
      fuzz::check(online::decodeEnvelopeFrame(encoded) == envelope, "a frame reads back as another envelope");
      if (encoded.binary) {
        fuzz::check(server::inflateFrame(encoded.bytes) == boost::json::serialize(envelope.toJson()),
                    "the stand-in inflates the client's frame to another text");
      }
    } catch (const std::exception& error) {
      fuzz::fail(std::string("an encoded frame cannot be read: ") + error.what());
    }
  }
  return 0;
}
