#pragma once

#include <cstdint>

namespace zelk::server {

// The loopback ports the default build settings name.
inline constexpr std::uint16_t firstProductionPort = 47101;
inline constexpr std::uint16_t secondProductionPort = 47102;
inline constexpr std::uint16_t developmentPort = 47103;
inline constexpr std::uint16_t contentPort = 47110;

}  // namespace zelk::server
