#include "wire_frames.h"

#include "gzip_codec.h"

namespace zelk::server {

std::string compressFrame(std::string_view json) { return compressedFrameMarker + protocol::gzipCompress(json); }

std::string inflateFrame(std::string_view frame) {
  if (frame.empty() || frame.front() != compressedFrameMarker) {
    throw protocol::FormatException("A binary frame is not a compressed envelope.");
  }
  try {
    return protocol::gzipDecompress(frame.substr(1), maxInflatedFrameBytes);
  } catch (const protocol::GzipLimitError&) {
    throw protocol::GzipLimitError("A compressed frame inflates past 13 MiB.");
  } catch (const protocol::GzipDataError&) {
    throw protocol::FormatException("A compressed frame is not gzip.");
  }
}

}  // namespace zelk::server
