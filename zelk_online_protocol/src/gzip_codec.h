#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json_errors.h"

namespace zelk::protocol {

// Data that is not one whole gzip stream: broken, cut short, or followed by
// any byte after the first member.
class GzipDataError : public FormatException {
 public:
  using FormatException::FormatException;
};

// A gzip stream that inflates to more than its reader allows.
class GzipLimitError : public FormatException {
 public:
  using FormatException::FormatException;
};

// gzip (RFC 1952) at level 6, 15-bit window, memory level 8, default strategy:
// what both ends of the compressed wire write.
[[nodiscard]] std::string gzipCompress(std::string_view bytes);
// Throws GzipDataError, or GzipLimitError as soon as the output would pass `limit`,
// so a small frame cannot make its reader hold gigabytes.
[[nodiscard]] std::string gzipDecompress(std::string_view bytes, std::size_t limit);

}  // namespace zelk::protocol
