// The gzip codec: any bytes compress and inflate back to themselves, and an
// input inflates only when it is exactly one gzip stream within the limit.

#include "fuzz_support.h"
#include "gzip_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk;
  const auto input = fuzz::text(data, size);
  constexpr std::size_t limit = 1 << 20;

  const std::string packed = protocol::gzipCompress(input);
  try {
    fuzz::check(protocol::gzipDecompress(packed, input.size()) == input, "a stream inflates to other bytes");
  } catch (const protocol::FormatException& error) {
    fuzz::fail(std::string("its own stream is refused: ") + error.what());
  }
  try {
    (void)protocol::gzipDecompress(packed + std::string(1 + size % 7, static_cast<char>(size)), limit);
    fuzz::fail("bytes after the stream are accepted");
  } catch (const protocol::GzipDataError&) {
  }
  if (!packed.empty() && input.size() > 0) {
    try {
      (void)protocol::gzipDecompress(packed, input.size() - 1);
      fuzz::fail("a stream inflates past its limit");
    } catch (const protocol::GzipLimitError&) {
    }
  }

  try {
    const std::string inflated = protocol::gzipDecompress(input, limit);
    fuzz::check(inflated.size() <= limit, "inflated past the limit");
  } catch (const protocol::GzipDataError&) {
  } catch (const protocol::GzipLimitError&) {
  }
  return 0;
}
