#pragma once

#include <cstddef>
#include <string>

namespace zelk::server::detail {

// `bytes` random bytes as lower-case hexadecimal.
[[nodiscard]] std::string randomHex(std::size_t bytes);
// What the account file keeps of a session token or a link code: whoever reads
// the file cannot use it.
[[nodiscard]] std::string tokenDigest(const std::string& token);
// Compares two digests in a time that tells nothing of where they differ.
[[nodiscard]] bool sameDigest(const std::string& expected, const std::string& given);

}  // namespace zelk::server::detail
