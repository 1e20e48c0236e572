#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace zelk::online {

namespace detail {

// A version text such as "0.14.0-alpha.24+426" taken apart for ordering.
struct AppVersionParts {
  std::array<std::int64_t, 3> core{};
  QStringList preRelease;
  std::int64_t build = 0;

  static AppVersionParts parse(const QString& text);
};

// Plain decimal digits with an optional sign; anything else is not an integer.
std::optional<std::int64_t> parseVersionInteger(const QString& text);

int comparePreRelease(const QStringList& a, const QStringList& b);

}  // namespace detail

// Positive when candidate is newer than current, zero when both rank equal,
// negative when it is older. A release ranks above each of its pre-releases,
// and the build number takes part in the order.
int compareAppVersions(const QString& candidate, const QString& current);

}  // namespace zelk::online
