#pragma once

// Installs every card picture of both sizes into the local picture folder before
// the home screen opens: pictures already present and known to be right stay,
// the others are downloaded by six workers, each verified by its SHA-256, the
// progress recorded in "installed_manifest.json" and reported in bytes.

#include "card_visual_network.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QNetworkAccessManager;

namespace zelk::online::cards {

struct CardVisualInstallProgress {
  std::int64_t completedBytes = 0;
  // completedBytes may pass it when a server sends more than it listed; readers clamp.
  std::int64_t totalBytes = 0;

  friend bool operator==(const CardVisualInstallProgress&, const CardVisualInstallProgress&) = default;
};

class InsufficientCardVisualStorage : public std::runtime_error {
 public:
  InsufficientCardVisualStorage(std::int64_t requiredBytes, std::int64_t availableBytes);
  std::int64_t requiredBytes;
  std::int64_t availableBytes;
};

// A picture download that did not answer 200.
class CardVisualHttpException : public std::runtime_error {
 public:
  CardVisualHttpException(QUrl url, const std::string& message) : std::runtime_error(message), url(std::move(url)) {}
  QUrl url;
};

// A GET whose body is handed over chunk by chunk as it arrives (only for a 200
// answer); completes with the status once the body has ended. Fails when the
// answer has not begun within the time-out, or on a network error.
using CardVisualStreamGet = std::function<Future<int>(const QUrl& url, std::chrono::milliseconds firstByteTimeout,
                                                      std::function<void(const QByteArray& chunk)> onChunk)>;

class CardVisualInstaller {
 public:
  struct Settings {
    std::function<Future<CardVisualManifestData>(CardVisualSize)> manifestLoader;
    // The folder that holds "card_visuals".
    std::function<QString()> rootProvider;
    // Free bytes of the storage, or none when the platform cannot tell.
    std::function<Future<std::optional<std::int64_t>>()> availableStorage;
    // None: an HTTP client of the installer's own, closed when its downloads end.
    CardVisualStreamGet streamGet;
    int workers = 6;
    std::function<std::chrono::steady_clock::time_point()> now;
  };

  CardVisualInstaller();
  explicit CardVisualInstaller(Settings settings);
  ~CardVisualInstaller();
  CardVisualInstaller(const CardVisualInstaller&) = delete;
  CardVisualInstaller& operator=(const CardVisualInstaller&) = delete;

  // Run once per installer. Fails with a StateError for an unavailable
  // manifest, a manifest without sizes, no content server or a hash mismatch;
  // protocol::FormatException for a manifest key or hash of another form;
  // InsufficientCardVisualStorage; CardVisualHttpException; or the network's
  // and file system's own errors.
  Future<void> ensureInstalled(std::function<void(CardVisualInstallProgress)> onProgress);

  // What the download workers of one installation share.
  struct Run;

 private:
  Settings settings_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

namespace detail {

// "64.0 MB" below 1 GiB, else "1.5 GB".
[[nodiscard]] std::string formatBytes(std::int64_t bytes);
// Every "\" as "/" and every letter in lower case.
[[nodiscard]] QString normalizedFilePath(const QString& path);
inline constexpr std::int64_t cardVisualStorageReserve = 64LL * 1024 * 1024;
inline constexpr int cardVisualCheckpointEvery = 25;

}  // namespace detail
}  // namespace zelk::online::cards
