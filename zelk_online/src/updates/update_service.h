#pragma once

#include "updates/download_manifest.h"
#include "updates/manifest_signature.h"
#include "updates/update_http.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online {

enum class UpdateCheckState { upToDate, updateAvailable, unsupportedPlatform, checkFailed };

enum class UpdatePlatform { windows };

struct UpdateCheckResult {
  UpdateCheckState state = UpdateCheckState::checkFailed;
  std::optional<DownloadManifest> manifest;  // absent when the check failed
  QUrl downloadUri;                          // empty when the check failed
  std::exception_ptr error;                  // set only when the check failed
};

// The text of a failure of the updater, as its error path shows it.
QString describeUpdateFailure(const std::exception_ptr& error);

// Is there a newer Windows build than the running one, and where are its files?
class UpdateService {
 public:
  using ManifestFetcher = std::function<QFuture<DownloadManifest>(const QUrl& address)>;

  struct Settings {
    QString currentVersion;
    QString manifestLocation;
    UpdatePlatform platform = UpdatePlatform::windows;
    // The content server's Windows download page.
    QUrl defaultDownloadUri;
    UpdateHttpSettings http;
    UpdateSigningTrust trust;
    // Empty: fetch over HTTP and verify the signature (defaultFetchManifest).
    ManifestFetcher fetcher;

    // The running build's version, manifest location, download page and signing key.
    static Settings forBuild(QNetworkAccessManager* network);
  };

  explicit UpdateService(Settings settings);

  // Never fails: every failure becomes a checkFailed result.
  [[nodiscard]] QFuture<UpdateCheckResult> checkForUpdates(bool bypassCache = false) const;

  [[nodiscard]] QUrl manifestUri() const;
  [[nodiscard]] QUrl fileUriFor(const DownloadManifestFile& file) const;
  // The full archive of a release (resolved against base), else the download page.
  [[nodiscard]] QUrl fullZipUriFor(const DownloadManifest& manifest, const QUrl& base) const;
  [[nodiscard]] QUrl defaultDownloadUri() const;

  // Fetches, size-limits, verifies and reads the manifest at address.
  [[nodiscard]] QFuture<DownloadManifest> defaultFetchManifest(const QUrl& address) const;

  [[nodiscard]] const UpdateHttpSettings& http() const { return settings_->http; }
  [[nodiscard]] QDateTime nowUtc() const { return online::nowUtc(*settings_->http.scheduler); }

 private:
  [[nodiscard]] QUrl checkAddress(bool bypassCache) const;
  [[nodiscard]] UpdateCheckResult resultFor(DownloadManifest manifest, const QUrl& address) const;

  std::shared_ptr<const Settings> settings_;
};

}  // namespace zelk::online
