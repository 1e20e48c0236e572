/*
 * Orders two version texts by splitting each into three core numbers, pre-release pieces and a
 * build number, then comparing them in that order until one differs. Parsing does not fail: a
 * missing or unreadable number counts as 0, so "1.2" ranks equal to "1.2.0".
 */
#include "updates/app_version_order.h"

#include <charconv>

namespace zelk::online {

namespace detail {

std::optional<std::int64_t> parseVersionInteger(const QString& text) {
  const QByteArray digits = text.toLatin1();
  if (digits.isEmpty() || text.size() != digits.size()) return std::nullopt;
  const char* begin = digits.constData();
  const char* end = begin + digits.size();
  // std::from_chars takes a minus but no plus, so the plus is skipped by hand. The check after it
  // refuses "+-5", which would otherwise read as -5.
  if (*begin == '+') {
    ++begin;
    if (begin == end || *begin == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// "0.14.0-alpha.24+426" gives core 0, 14, 0, pre-release pieces "alpha" and "24", and build 426.
// The plus is split off first, so a dash inside the build part does not start a pre-release.
AppVersionParts AppVersionParts::parse(const QString& text) {
  AppVersionParts parts;
  const QStringList plusPieces = text.trimmed().split(QLatin1Char('+'));
  if (plusPieces.size() >= 2) {
    parts.build = parseVersionInteger(plusPieces[1].section(QLatin1Char('-'), 0, 0)).value_or(0);
  }
  const QStringList dashPieces = plusPieces[0].split(QLatin1Char('-'));
  if (dashPieces.size() >= 2) {
    parts.preRelease = dashPieces.mid(1).join(QLatin1Char('-')).split(QLatin1Char('.'));
  }
  const QStringList corePieces = dashPieces[0].split(QLatin1Char('.'));
  for (qsizetype index = 0; index < 3 && index < corePieces.size(); ++index) {
    parts.core[static_cast<std::size_t>(index)] = parseVersionInteger(corePieces[index]).value_or(0);
  }
  return parts;
}

// No pieces means a release, which ranks highest. A numeric piece ranks below a textual one, and
// numbers compare by value, so "alpha.9" comes before "alpha.24".
int comparePreRelease(const QStringList& a, const QStringList& b) {
  if (a.isEmpty() && b.isEmpty()) return 0;
  if (a.isEmpty()) return 1;
  if (b.isEmpty()) return -1;
  const qsizetype shared = std::min(a.size(), b.size());
  for (qsizetype index = 0; index < shared; ++index) {
    const auto aNumber = parseVersionInteger(a[index]);
    const auto bNumber = parseVersionInteger(b[index]);
    if (aNumber && bNumber) {
      if (*aNumber != *bNumber) return *aNumber < *bNumber ? -1 : 1;
    } else if (aNumber) {
      return -1;
    } else if (bNumber) {
      return 1;
    } else if (const int order = QString::compare(a[index], b[index], Qt::CaseSensitive); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
  // With all shared pieces equal, the longer list wins: "alpha" ranks below "alpha.1".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace detail

int compareAppVersions(const QString& candidate, const QString& current) {
  const auto a = detail::AppVersionParts::parse(candidate);
  const auto b = detail::AppVersionParts::parse(current);
  for (std::size_t index = 0; index < 3; ++index) {
    if (a.core[index] != b.core[index]) return a.core[index] < b.core[index] ? -1 : 1;
  }
  if (const int order = detail::comparePreRelease(a.preRelease, b.preRelease); order != 0) return order;
  if (a.build != b.build) return a.build < b.build ? -1 : 1;
  return 0;
}

}  // namespace zelk::online
