/*
 * Finds card pictures by way of the content server's manifests and keeps them as files below a
 * "card_visuals" folder. A lookup goes from the remembered paths to a fetch already running, then
 * to the files on disk and last to an HTTP GET, whose body is checked before it is renamed into
 * place. Manifests come from one catalog document, or from a document per size when the catalog
 * has none. The lookups share one process-wide state, whose generation number keeps results of
 * fetches begun before an invalidation out of the current records. Until configure has supplied a
 * server or asset address, no url can be built and only files on disk can answer.
 */
#include "card_visual_network.h"

#include "json_errors.h"
#include "json_reading.h"
#include "online/online_channel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

namespace zelk::online::cards {
namespace {

using Manifests = std::map<CardVisualSize, CardVisualManifestData>;

// Both limits are passed to httpGet. The default getter applies them to the whole exchange, body
// included, so a slow but steady transfer is cut off too.
constexpr std::chrono::milliseconds manifestTimeout{10000};
constexpr std::chrono::milliseconds pictureTimeout{20000};

// Everything the lookups remember between calls. Nothing here is locked: the helpers that the
// installer's storePicture calls on a pool thread (sha256Hex, privateDownloadPath, replaceFile) do
// not touch it, and that must stay so.
struct NetworkState {
  std::optional<QString> serverUrl;
  std::optional<QString> assetBaseUrl;
  // One future shared by the sizes, so that asking for small and then large without a refresh
  // loads the catalog once.
  std::optional<Future<Manifests>> catalogManifestRequest;
  std::map<CardVisualSize, Future<CardVisualManifestData>> manifestRequests;
  // Goes up with each invalidation. A fetch notes the value at its start and records its file only
  // if the value is still the same at its end.
  std::int64_t generation = 0;
  // Normalized visual key to file path. The file may have gone since, so resolvedVisual looks
  // again before it hands the path out.
  QHash<QString, QString> resolvedFiles;
  // Keyed by generation and visual key, as in "3:small/AB1/AB1-012", so callers asking for the
  // same picture share one fetch.
  QHash<QString, Future<std::optional<QString>>> inFlight;
  CardVisualHttpGet httpGet = detail::defaultCardVisualHttpGet;
  CardVisualCacheRootProvider cacheRoot = [] {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  };
};

NetworkState& state() {
  static NetworkState network;
  return network;
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// A url on the given origin only: scheme, host and port of the base.
bool sameOrigin(const QUrl& a, const QUrl& b) {
  // port() gives -1 when the url names no port, so an explicit default port and an omitted one
  // count as different.
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

bool isWebScheme(const QString& scheme) { return scheme == QLatin1String("http") || scheme == QLatin1String("https"); }

// The newest of the card's cached versions that is still there.
std::optional<QString> firstExisting(const std::vector<QString>& versions) {
  // The list can be out of date: fetchVisual may have removed a file with a wrong digest after
  // listing it, hence the look at the disk.
  for (const auto& version : versions) {
    if (QFileInfo(version).isFile()) return version;
  }
  return std::nullopt;
}

// The card's files "<id>_*.jpg" directly in the folder, newest first; links are passed over.
std::vector<QString> cachedVersions(const QString& folder, const QString& cardId) {
  const QDir directory(folder);
  auto entries = directory.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
  std::vector<QFileInfo> matching;
  for (const auto& entry : entries) {
    const auto name = entry.fileName();
    // The underscore ends the id: "AB1-1_" does not match a file of card "AB1-10". Unfinished
    // downloads end in ".download" and so drop out here.
    if (name.startsWith(cardId + QLatin1Char('_')) && name.endsWith(QLatin1String(".jpg"))) matching.push_back(entry);
  }
  std::stable_sort(matching.begin(), matching.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.lastModified() > b.lastModified();
  });
  std::vector<QString> paths;
  for (const auto& entry : matching) paths.push_back(entry.filePath());
  return paths;
}

// A size the catalog lacks gets no entry, and any failure gives an empty map;
// loadManifestFromCatalog then asks for that size's own document. One malformed collection makes
// parseManifestObject throw, which empties the map for both sizes.
Future<Manifests> loadCatalogManifest() {
  Manifests manifests;
  try {
    const auto url = CardVisualNetwork::httpUri(QStringLiteral("/assets/cards/manifest.json"));
    if (!url) co_return manifests;
    const auto response = co_await state().httpGet(*url, manifestTimeout);
    if (response.status != 200) co_return manifests;
    boost::system::error_code failure;
    const auto body = boost::json::parse(std::string_view(response.body.constData(), response.body.size()), failure);
    if (failure || !body.is_object()) co_return manifests;
    const auto& document = body.get_object();
    const auto* collections = document.if_contains("collections");
    if (collections == nullptr || !collections->is_object()) co_return manifests;
    for (const auto size : allCardVisualSizes) {
      const auto* collection = collections->get_object().if_contains(cardVisualSizeName(size).toStdString());
      if (collection == nullptr || !collection->is_object()) continue;
      boost::json::object merged;
      // The document's version goes in first so that a collection's own "version" overwrites it.
      // Without it a collection would be read as version 1 and its entries would get no immutable
      // paths.
      if (const auto* version = document.if_contains("version")) merged["version"] = *version;
      for (const auto& [key, value] : collection->get_object()) merged[key] = value;
      manifests[size] = detail::parseManifestObject(merged, size);
    }
    co_return manifests;
  } catch (...) {
    co_return Manifests{};
  }
}

// Every failure becomes an empty manifest. fetchVisual can then still work from cached files or
// the plain path, while the installer refuses an empty manifest.
Future<CardVisualManifestData> loadManifest(CardVisualSize size) {
  try {
    const auto url =
        CardVisualNetwork::httpUri(QStringLiteral("/assets/cards/%1/manifest.json").arg(cardVisualSizeName(size)));
    if (!url) co_return CardVisualManifestData{};
    const auto response = co_await state().httpGet(*url, manifestTimeout);
    if (response.status != 200) co_return CardVisualManifestData{};
    co_return detail::parseManifest(response.body, size);
  } catch (...) {
    co_return CardVisualManifestData{};
  }
}

Future<CardVisualManifestData> loadManifestFromCatalog(CardVisualSize size) {
  auto& network = state();
  if (!network.catalogManifestRequest) network.catalogManifestRequest = loadCatalogManifest();
  const auto catalog = co_await *network.catalogManifestRequest;
  if (const auto found = catalog.find(size); found != catalog.end()) co_return found->second;
  co_return co_await loadManifest(size);
}

// The resolved files go as well, since they were chosen by the hashes of the manifests being
// dropped.
void forgetManifests() {
  state().catalogManifestRequest.reset();
  state().manifestRequests.clear();
  CardVisualNetwork::invalidateResolvedVisuals();
}

// Expects the id and set code in the form normalizedVisualKey accepts, because both become parts
// of a path. Network trouble falls back to the newest cached version; a failure to create the
// folder, write or rename gives no picture, as does any other exception.
Future<std::optional<QString>> fetchVisual(QString cardId, QString setCode, CardVisualSize size) {
  try {
    const auto manifest = co_await CardVisualNetwork::manifest(size);
    const auto manifestKey = (setCode + QLatin1Char('/') + cardId + QStringLiteral(".jpg")).toStdString();
    // Null both for a card the manifest does not list and for a manifest that failed to load.
    const auto* entry = manifest.files.find(manifestKey);
    const auto folder = QStringLiteral("%1/%2/%3").arg(CardVisualNetwork::pictureFolder(), cardVisualSizeName(size), setCode);
    // The folder is made before the check because folderLiesInside can only resolve paths that
    // exist.
    if (!QDir().mkpath(folder) || !detail::folderLiesInside(CardVisualNetwork::pictureFolder(), folder)) co_return std::nullopt;
    const auto versions = cachedVersions(folder, cardId);
    // With no hash to compare against, any cached version will do, and the network is left alone.
    if (entry == nullptr && !versions.empty()) co_return versions.front();
    // A manifest hash becomes part of a file name: only the form a hash has.
    if (entry != nullptr && !detail::isSha256Text(entry->sha256)) co_return firstExisting(versions);
    // An unlisted card has no content hash, so the digest of its key takes that place in the file
    // name. It gives the card a steady name but says nothing about the bytes.
    const auto hash = entry != nullptr ? entry->sha256 : detail::sha256Hex(QByteArray::fromStdString(manifestKey));
    const auto target = QStringLiteral("%1/%2_%3.jpg").arg(folder, cardId, fromStd(hash));
    if (QFileInfo(target).isFile()) {
      // A listed file is hashed again even though its name carries the hash, because the name does
      // not show that the content is whole. A wrong one is removed and fetched anew.
      if (entry == nullptr || CardVisualNetwork::sha256ForFile(target) == hash) co_return target;
      QFile::remove(target);
    }
    const auto source = entry != nullptr && !entry->objectPath.empty() ? fromStd(entry->objectPath)
                                                                       : detail::plainVisualPath(manifestKey, size);
    const auto url = CardVisualNetwork::httpUri(source);
    if (!url) co_return firstExisting(versions);
    CardVisualHttpResponse response;
    try {
      response = co_await state().httpGet(*url, pictureTimeout);
    } catch (...) {
      // The content server cannot be reached: the newest picture we have will do.
      co_return firstExisting(versions);
    }
    if (response.status != 200 || response.body.isEmpty()) co_return firstExisting(versions);
    if (entry != nullptr && detail::sha256Hex(response.body) != hash) co_return firstExisting(versions);
    // Nothing vouches for a picture the manifest does not list: keep it only if it is one.
    if (entry == nullptr && QImage::fromData(response.body).isNull()) co_return firstExisting(versions);
    // The temporary file lies beside the target, so the rename stays within one file system and
    // readers do not meet a half-written ".jpg".
    const auto temporary = detail::privateDownloadPath(target);
    {
      // The inner block closes the file before the rename; Windows normally refuses to rename a
      // file that is still open.
      QFile file(temporary);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) co_return std::nullopt;
      if (file.write(response.body) != response.body.size() || !file.flush()) {
        file.close();
        QFile::remove(temporary);
        co_return std::nullopt;
      }
    }
    if (!detail::replaceFile(temporary, target)) {
      QFile::remove(temporary);
      co_return std::nullopt;
    }
    // Older versions go only once the new one is in place, so each earlier failure still leaves
    // them for a later lookup.
    for (const auto& version : versions) {
      if (version != target && QFileInfo::exists(version)) QFile::remove(version);
    }
    co_return target;
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace

// The name serves as folder name, url part and catalog key. Changing it would leave the pictures
// already on disk unfound.
QString cardVisualSizeName(CardVisualSize size) {
  return size == CardVisualSize::small ? QStringLiteral("small") : QStringLiteral("large");
}

std::string toString(CardVisualSize size) { return "CardVisualSize." + cardVisualSizeName(size).toStdString(); }

void CardVisualNetwork::configure(const QString& serverUrl, const QString& assetBaseUrl) {
  auto& network = state();
  const auto base = assetBaseUrl.trimmed();
  // Repeating the same settings keeps the manifests and resolved files. The first call gets past
  // this test even with empty texts, since an unset optional differs from an empty string.
  if (network.serverUrl == serverUrl && network.assetBaseUrl == base) return;
  network.serverUrl = serverUrl;
  network.assetBaseUrl = base;
  forgetManifests();
}

// Running fetches are not cancelled: their callers still get an answer, but the file is no longer
// recorded. A new request for the same card starts a fetch of its own.
void CardVisualNetwork::invalidateResolvedVisuals() {
  auto& network = state();
  ++network.generation;
  network.resolvedFiles.clear();
  network.inFlight.clear();
}

Future<CardVisualManifestData> CardVisualNetwork::manifest(CardVisualSize size, bool refresh) {
  // Drops the catalog and both sizes, not just the size asked for.
  if (refresh) forgetManifests();
  auto& requests = state().manifestRequests;
  // Failed loads are remembered too, as empty manifests, until a refresh, a change of
  // configuration or a reset.
  if (const auto found = requests.find(size); found != requests.end()) return found->second;
  auto request = loadManifestFromCatalog(size);
  requests.emplace(size, request);
  return request;
}

// Answers at once for a key of the wrong form (nothing) or a file already resolved; otherwise
// joins or starts a fetch. Errors of the fetch reach the caller as an empty result, not as a
// failed future.
Future<std::optional<QString>> CardVisualNetwork::cachedVisual(const QString& cardId, const QString& setCode,
                                                               CardVisualSize size) {
  const auto key = detail::normalizedVisualKey(cardId, setCode, size);
  if (!key) return Future<std::optional<QString>>::ready(std::nullopt);
  if (auto resolved = resolvedVisual(cardId, setCode, size)) return Future<std::optional<QString>>::ready(resolved);
  auto& network = state();
  const auto generation = network.generation;
  const auto flightKey = QString::number(generation) + QLatin1Char(':') + *key;
  if (const auto found = network.inFlight.find(flightKey); found != network.inFlight.end()) return found.value();
  Promise<std::optional<QString>> done;
  // Entered before the fetch starts, so the removal at its end cannot come first and leave a
  // finished request behind.
  network.inFlight.insert(flightKey, done.future());
  fetchVisual(cardId.trimmed(), setCode.trimmed().toUpper(), size)
      .then([done, generation, flightKey, key = *key](const Future<std::optional<QString>>& fetched) mutable {
        auto& current = state();
        const auto file = fetched.hasError() ? std::nullopt : fetched.get();
        if (file && current.generation == generation) current.resolvedFiles.insert(key, *file);
        // The generation in the key makes this harmless after an invalidation: an old fetch
        // removes "3:..." and leaves the newer "4:..." alone.
        current.inFlight.remove(flightKey);
        done.resolve(file);
      });
  return done.future();
}

std::optional<QString> CardVisualNetwork::resolvedVisual(const QString& cardId, const QString& setCode,
                                                         CardVisualSize size) {
  const auto key = detail::normalizedVisualKey(cardId, setCode, size);
  if (!key) return std::nullopt;
  auto& resolved = state().resolvedFiles;
  const auto found = resolved.find(*key);
  if (found == resolved.end()) return std::nullopt;
  if (QFileInfo(found.value()).isFile()) return found.value();
  // The file has vanished from disk; forgetting it lets cachedVisual fetch it again.
  resolved.erase(found);
  return std::nullopt;
}

// Throws when the file cannot be read. In fetchVisual that ends as no picture; in the installer it
// fails the installation.
std::string CardVisualNetwork::sha256ForFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read " + path.toStdString() + ".");
  // A picture is small: read whole, then hashed at once.
  const auto bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw std::runtime_error("Cannot read " + path.toStdString() + ".");
  return detail::sha256Hex(bytes);
}

// A usable asset base takes precedence; only without one is the address derived from the game
// server. An asset base with a scheme other than http or https gives nothing and does not fall
// back to the server.
std::optional<QUrl> CardVisualNetwork::httpUri(const QString& path) {
  const auto& network = state();
  const QUrl base(network.assetBaseUrl.value_or(QString()), QUrl::StrictMode);
  if (base.isValid() && !base.host().isEmpty()) {
    if (!isWebScheme(base.scheme())) return std::nullopt;
    // The leading slash is cut so that the base's own path is kept: base path "/a/" with
    // "/assets/x.jpg" gives "/a/assets/x.jpg". A base path without its closing slash loses its
    // last part, as relative urls resolve.
    const QUrl reference(path.startsWith(QLatin1Char('/')) ? path.mid(1) : path, QUrl::StrictMode);
    // Paths come from the content server's manifests: never another site.
    if (!reference.isValid() || !reference.scheme().isEmpty() || !reference.authority().isEmpty()) return std::nullopt;
    const auto resolved = base.resolved(reference);
    if (!sameOrigin(resolved, base)) return std::nullopt;
    return resolved;
  }
  QUrl server(network.serverUrl.value_or(QString()), QUrl::StrictMode);
  if (!server.isValid() || server.host().isEmpty()) return std::nullopt;
  server.setScheme(server.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http"));
  // Replaces whatever path the server address had. A path without a leading slash makes the url
  // invalid beside a host, which the next check turns into no url.
  server.setPath(path);
  if (!server.isValid()) return std::nullopt;
  return server;
}

QString CardVisualNetwork::pictureFolder() { return state().cacheRoot() + QStringLiteral("/card_visuals"); }

void CardVisualNetwork::setHttpGet(CardVisualHttpGet get) {
  state().httpGet = get ? std::move(get) : CardVisualHttpGet(detail::defaultCardVisualHttpGet);
}

void CardVisualNetwork::setCacheRootProvider(CardVisualCacheRootProvider provider) {
  if (provider) {
    state().cacheRoot = std::move(provider);
  } else {
    // A throwaway state supplies the default from its field initializer, so the default is written
    // in one place.
    state().cacheRoot = NetworkState{}.cacheRoot;
  }
}

void CardVisualNetwork::reset() {
  // Read before the assignment, which sets the number back to zero.
  const auto generation = state().generation;
  state() = NetworkState{};
  // Fetches still running belong to the old generation and must stay out.
  state().generation = generation + 1;
}

std::optional<QString> cardVisualAssetPath(const TidewakeCard* card, CardVisualSize size) {
  if (card == nullptr) return std::nullopt;
  return cardVisualAssetPath(fromStd(card->id()), fromStd(card->set()), size);
}

// Builds the path without a leading slash. An empty set code is taken from the id up to its first
// dash: "ab1-012" gives set "AB1" and "assets/cards/small/AB1/ab1-012.jpg". An id without a dash,
// or starting with one, then has no path.
std::optional<QString> cardVisualAssetPath(const QString& cardId, const QString& cardSet, CardVisualSize size) {
  const auto id = cardId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  auto setCode = cardSet.trimmed().toUpper();
  if (setCode.isEmpty()) {
    const auto dash = cardId.indexOf(QLatin1Char('-'));
    if (dash > 0) setCode = cardId.left(dash).toUpper();
  }
  if (setCode.isEmpty()) return std::nullopt;
  return QStringLiteral("assets/cards/%1/%2/%3.jpg").arg(cardVisualSizeName(size), setCode, id);
}

namespace detail {

// The id keeps its case while the set is raised to upper case: " ab1-012 " with "ab1" gives
// "small/AB1/ab1-012". The patterns admit no slash, dot or underscore, so neither part can change
// the folder or blur where the id ends in a cached file's name.
std::optional<QString> normalizedVisualKey(const QString& cardId, const QString& setCode, CardVisualSize size) {
  static const QRegularExpression safeCardId(QStringLiteral("^[A-Za-z0-9-]+$"));
  static const QRegularExpression safeSet(QStringLiteral("^[A-Z0-9]+$"));
  const auto id = cardId.trimmed();
  const auto set = setCode.trimmed().toUpper();
  if (!safeCardId.match(id).hasMatch() || !safeSet.match(set).hasMatch()) return std::nullopt;
  return cardVisualSizeName(size) + QLatin1Char('/') + set + QLatin1Char('/') + id;
}

CardVisualManifestData parseManifest(const QByteArray& json, CardVisualSize size) {
  boost::system::error_code failure;
  const auto value = boost::json::parse(std::string_view(json.constData(), json.size()), failure);
  if (failure) throw protocol::FormatException("Card visual manifest is not JSON.");
  if (!value.is_object()) throw protocol::FormatException("Card visual manifest is not an object.");
  return parseManifestObject(value.get_object(), size);
}

// Tolerant of what is absent, strict on what is malformed: no "files" object gives an empty
// manifest and a hash that is not text skips its entry, but a size, path or version of the wrong
// type throws. The form of the hash is left to the users of the entry.
CardVisualManifestData parseManifestObject(const boost::json::object& json, CardVisualSize size) {
  const auto* files = json.if_contains("files");
  if (files == nullptr || !files->is_object()) return {};
  // Static because the lambda below returns a reference to it.
  static const boost::json::object none;
  const auto objectOrNone = [&json](const char* key) -> const boost::json::object& {
    const auto* member = json.if_contains(key);
    return member != nullptr && member->is_object() ? member->get_object() : none;
  };
  const auto& sizes = objectOrNone("sizes");
  const auto& objects = objectOrNone("objects");
  std::int64_t version = 1;
  if (const auto* member = json.if_contains("version"); member != nullptr && !member->is_null()) {
    if (!member->is_number()) throw protocol::FormatException("Card visual manifest version is not a number.");
    version = protocol::detail::integerFromNumber(*member, "version");
  }
  std::vector<std::pair<std::string, CardVisualManifestEntry>> entries;
  for (const auto& [key, hash] : files->get_object()) {
    if (!hash.is_string()) continue;
    CardVisualManifestEntry entry;
    entry.sha256 = std::string(hash.get_string());
    if (const auto* bytes = sizes.if_contains(key)) {
      if (!bytes->is_number()) throw protocol::FormatException("Card visual manifest size is not a number.");
      entry.sizeBytes = protocol::detail::integerFromNumber(*bytes, "sizes");
    }
    // A listed path wins in every version. From version 3 a missing one is built from key and
    // hash; below that it is left unset here, and users of an empty path turn to plainVisualPath.
    if (const auto* path = objects.if_contains(key)) {
      if (!path->is_string()) throw protocol::FormatException("Card visual manifest object path is not a text.");
      entry.objectPath = std::string(path->get_string());
    } else if (version >= 3) {
      entry.objectPath = immutableVisualPath(std::string(key), entry.sha256, size).toStdString();
    }
    entries.emplace_back(std::string(key), std::move(entry));
  }
  return {engine::OrderedMap<std::string, CardVisualManifestEntry>(std::move(entries))};
}

// Puts the hash before the extension: key "AB1/AB1-012.jpg" with hash H gives
// "/assets/cards/small/AB1/AB1-012_H.jpg". A key without a dot gets the hash at its end.
QString immutableVisualPath(const std::string& manifestKey, const std::string& sha256, CardVisualSize size) {
  const auto key = fromStd(manifestKey);
  const auto dot = key.lastIndexOf(QLatin1Char('.'));
  const auto stem = dot < 0 ? key : key.left(dot);
  const auto extension = dot < 0 ? QString() : key.mid(dot);
  return QStringLiteral("/assets/cards/%1/%2_%3%4").arg(cardVisualSizeName(size), stem, fromStd(sha256), extension);
}

QString plainVisualPath(const std::string& manifestKey, CardVisualSize size) {
  return QStringLiteral("/assets/cards/%1/%2").arg(cardVisualSizeName(size), fromStd(manifestKey));
}

// Accepts "AB1/AB1-012.jpg" but not "ab1/x.jpg" or "A/B/c.jpg": one upper-case set folder, one
// file, and no dot except that of ".jpg", so ".." cannot occur.
bool isSafeManifestKey(std::string_view key) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+/[A-Za-z0-9-]+\\.jpg$"));
  return pattern.match(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).hasMatch();
}

// Capital letters are refused because digests are compared as text and sha256Hex writes lower
// case.
bool isSha256Text(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Canonical paths have their links resolved, so a link leading elsewhere is seen for what it is. A
// path that does not exist comes back empty and counts as outside. The added slash keeps
// "/a/pics2" from passing as part of "/a/pics".
bool folderLiesInside(const QString& root, const QString& folder) {
  const auto realRoot = QFileInfo(root).canonicalFilePath();
  const auto real = QFileInfo(folder).canonicalFilePath();
  return !realRoot.isEmpty() && !real.isEmpty() && (real == realRoot || real.startsWith(realRoot + QLatin1Char('/')));
}

// OpenSSL's digest: Qt's took most of the installer's file work over the thousands of
// pictures of a first preparation.
std::string sha256Hex(const QByteArray& bytes) {
  // The buffer has room for OpenSSL's longest digest; length tells how much was filled, 32 bytes
  // here, giving 64 hex digits.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest.data(), &length, EVP_sha256(),
                 nullptr) != 1) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
  }
  return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex().toStdString();
}

Future<CardVisualHttpResponse> defaultCardVisualHttpGet(const QUrl& url, std::chrono::milliseconds timeout) {
  static QPointer<QNetworkAccessManager> network;
  // One manager serves all requests; the QPointer turns null if it is ever deleted, and the next
  // call makes another.
  if (network.isNull()) network = new QNetworkAccessManager();
  QNetworkRequest request(url);
  request.setSslConfiguration(onlineSslConfiguration());
  Promise<CardVisualHttpResponse> done;
  auto* reply = network->get(request);
  // The whole answer within the time-out, not just the wait between packets.
  QTimer::singleShot(timeout, reply, [reply] { reply->abort(); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done]() mutable {
    // Deferred because this runs inside the reply's own signal, and the reply is still read below.
    reply->deleteLater();
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only a request that got no HTTP status is rejected. A 404 resolves like a 200, so callers
    // must look at the status.
    if (!status.isValid()) {
      done.rejectWith(std::runtime_error("Card picture request failed: " + reply->errorString().toStdString()));
      return;
    }
    done.resolve(CardVisualHttpResponse{status.toInt(), reply->readAll()});
  });
  return done.future();
}

// Process id and counter keep concurrent downloads of one target apart: "x.jpg" in process 4120
// first gives "x.jpg.4120-1.download". The counter is atomic because the installer's pool threads
// call this at the same time.
QString privateDownloadPath(const QString& target) {
  static std::atomic<std::uint64_t> downloads{0};
  return target + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
         QString::number(++downloads) + QStringLiteral(".download");
}

// Takes the place of an existing target file. On failure it returns false and leaves the source to
// the caller, who removes it. The UTF-16 text keeps names outside ASCII intact on Windows.
bool replaceFile(const QString& from, const QString& to) {
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                          error);
  return !error;
}

}  // namespace detail
}  // namespace zelk::online::cards
