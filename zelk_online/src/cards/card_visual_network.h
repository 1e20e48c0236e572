#pragma once

// Where card pictures come from and where they are kept: the picture manifests
// of the content server (one a size, each file with its SHA-256 and size) and a
// local folder of verified copies named after their content hash. One service
// for the whole process; screens ask for one picture at a time and the bulk
// installer fills the same folder ahead of time.

#include "online/online_future.h"
#include "ordered_map.h"
#include "tidewake_card.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::online::cards {

enum class CardVisualSize { small, large };

inline constexpr std::array<CardVisualSize, 2> allCardVisualSizes{CardVisualSize::small, CardVisualSize::large};
// The folder name on the content server and on disk: "small" or "large".
[[nodiscard]] QString cardVisualSizeName(CardVisualSize size);
// "CardVisualSize." followed by the name.
[[nodiscard]] std::string toString(CardVisualSize size);

struct CardVisualManifestEntry {
  // Lower-case hexadecimal, 64 characters.
  std::string sha256;
  // 0 when the manifest gives none.
  std::int64_t sizeBytes = 0;
  // Empty for the plain path below "/assets/cards/<size>/".
  std::string objectPath;

  friend bool operator==(const CardVisualManifestEntry&, const CardVisualManifestEntry&) = default;
};

// One size's manifest, keyed "<SET>/<card id>.jpg"; an empty one stands for
// "unavailable".
struct CardVisualManifestData {
  engine::OrderedMap<std::string, CardVisualManifestEntry> files;
  [[nodiscard]] bool empty() const { return files.empty(); }
};

struct CardVisualHttpResponse {
  int status = 0;
  QByteArray body;
};
// One GET whose whole answer must arrive within the time-out; fails on a
// network error or time-out.
using CardVisualHttpGet = std::function<Future<CardVisualHttpResponse>(const QUrl& url, std::chrono::milliseconds)>;
using CardVisualCacheRootProvider = std::function<QString()>;

class CardVisualNetwork {
 public:
  CardVisualNetwork() = delete;

  // Called whenever the online client chooses a game server; a real change
  // forgets the manifests and every resolved picture.
  static void configure(const QString& serverUrl, const QString& assetBaseUrl);
  static void invalidateResolvedVisuals();
  // Never fails: the empty manifest when none can be had. A result, empty or
  // not, is kept until the next refresh or change of server.
  static Future<CardVisualManifestData> manifest(CardVisualSize size, bool refresh = false);
  // The local picture file, fetched and verified when needed, or none; never fails.
  static Future<std::optional<QString>> cachedVisual(const QString& cardId, const QString& setCode,
                                                     CardVisualSize size);
  // The file already resolved for the picture while it still exists; does not wait.
  static std::optional<QString> resolvedVisual(const QString& cardId, const QString& setCode, CardVisualSize size);
  // Lower-case hexadecimal SHA-256 of the file, read in chunks; throws
  // std::runtime_error when the file cannot be read.
  [[nodiscard]] static std::string sha256ForFile(const QString& path);

  // The absolute URL of a content path on the configured content server, or
  // none. Only paths on the content server's own origin are allowed.
  [[nodiscard]] static std::optional<QUrl> httpUri(const QString& path);
  // The picture folder "card_visuals" below the cache root.
  [[nodiscard]] static QString pictureFolder();

  static void setHttpGet(CardVisualHttpGet get);
  static void setCacheRootProvider(CardVisualCacheRootProvider provider);
  // Back to the start: nothing configured, loaded or resolved, default slots.
  static void reset();
};

// "assets/cards/<size>/<SET>/<card id>.jpg", or none.
[[nodiscard]] std::optional<QString> cardVisualAssetPath(const TidewakeCard* card, CardVisualSize size);
// The same path for a card given by its id and set.
[[nodiscard]] std::optional<QString> cardVisualAssetPath(const QString& cardId, const QString& cardSet,
                                                         CardVisualSize size);

namespace detail {

// "<size>/<SET>/<card id>", or none for an id or set code that is not safe in a path.
[[nodiscard]] std::optional<QString> normalizedVisualKey(const QString& cardId, const QString& setCode,
                                                         CardVisualSize size);
// Throws protocol::FormatException for a malformed manifest (the loaders turn
// that into the empty manifest).
[[nodiscard]] CardVisualManifestData parseManifest(const QByteArray& json, CardVisualSize size);
[[nodiscard]] CardVisualManifestData parseManifestObject(const boost::json::object& json, CardVisualSize size);
[[nodiscard]] QString immutableVisualPath(const std::string& manifestKey, const std::string& sha256,
                                          CardVisualSize size);
[[nodiscard]] QString plainVisualPath(const std::string& manifestKey, CardVisualSize size);
[[nodiscard]] bool isSafeManifestKey(std::string_view key);
[[nodiscard]] bool isSha256Text(std::string_view text);
// The process's default GET over the client's trusted TLS settings.
[[nodiscard]] Future<CardVisualHttpResponse> defaultCardVisualHttpGet(const QUrl& url,
                                                                      std::chrono::milliseconds timeout);
[[nodiscard]] std::string sha256Hex(const QByteArray& bytes);
// Whether the folder, once links are resolved, still lies inside the root.
[[nodiscard]] bool folderLiesInside(const QString& root, const QString& folder);
// A file name beside `target` that no other download writes at the same time, in this
// process or in another program of the same user sharing the picture folder.
[[nodiscard]] QString privateDownloadPath(const QString& target);
// Puts `from` in the place of `to` in one step, whether `to` exists or not: a reader
// finds the old file or the new one, never none and never half of one.
[[nodiscard]] bool replaceFile(const QString& from, const QString& to);

}  // namespace detail
}  // namespace zelk::online::cards
