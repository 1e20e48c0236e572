/*
 * Turns byte strings into single gzip members and back through zlib, with stream state that lives
 * only for one call. Compression runs in one pass into a buffer sized up front. Decompression goes
 * through a fixed chunk, so the limit is tested before inflated bytes join the result. Once a
 * stream has started, it must be ended on the way out, before a throw as well as before a return.
 */
#include "gzip_codec.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace zelk::protocol {
namespace {

// Adding 16 to the 15 window bits makes zlib write and expect the gzip header and trailer instead
// of its own.
constexpr int gzipWindowBits = 15 + 16;

}  // namespace

std::string gzipCompress(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("Unable to start gzip compression.");
  }
  // deflateBound gives the worst-case size for this stream, so a single deflate call with Z_FINISH
  // can reach the end; the string is cut to total_out afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("Unable to compress a message.");
  return out;
}

std::string gzipDecompress(std::string_view bytes, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, gzipWindowBits) != Z_OK) throw std::runtime_error("Unable to start gzip decompression.");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 64 * 1024> chunk{};
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    const auto produced = chunk.size() - stream.avail_out;
    if (result != Z_OK && result != Z_STREAM_END) {
      inflateEnd(&stream);
      throw GzipDataError("The data is not a whole gzip stream.");
    }
    // With a limit of 100 and 90 bytes already held, a chunk of 10 still passes and one of 11
    // throws.
    if (out.size() + produced > limit) {
      inflateEnd(&stream);
      throw GzipLimitError("The gzip stream inflates past its limit.");
    }
    out.append(chunk.data(), produced);
    // Input that stops inside the header can be consumed with Z_OK and no output, and no further
    // call could make progress.
    if (result == Z_OK && produced == 0 && stream.avail_in == 0) {
      inflateEnd(&stream);
      throw GzipDataError("The data is not a whole gzip stream.");
    }
  }
  // A compressed frame is exactly one gzip member: bytes behind it would be
  // read by one peer and ignored by another.
  const bool trailing = stream.avail_in != 0;
  inflateEnd(&stream);
  if (trailing) throw GzipDataError("The data is not a whole gzip stream.");
  return out;
}

}  // namespace zelk::protocol
