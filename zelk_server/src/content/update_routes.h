#pragma once

#include "content/update_manifest_signer.h"
#include "content/update_release.h"
#include "http_routes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace zelk::server {

// Ways the content server can misbehave on purpose, so the updater's refusals
// can be seen end to end. Names as in ZELK_STANDIN_UPDATE_FAULTS.
struct UpdateContentFaults {
  bool unsignedManifest = false;  // "unsigned": no signature at all
  bool wrongKeyId = false;        // "wrong-key-id": signed under another key id
  bool expired = false;           // "expired": signed, but already expired
  bool tampered = false;          // "tampered": a file hash changed after signing
  bool unsafePath = false;        // "unsafe-path": a signed file path leaving the install folder
  bool truncated = false;         // "truncated": files served short
  bool oversized = false;         // "oversized": files served with bytes beyond their size
  bool slow = false;              // "slow": every answer held back by slowDelay
  std::chrono::milliseconds slowDelay{25'000};

  // A comma-separated list of the names above; throws std::invalid_argument for another name.
  static UpdateContentFaults fromNames(const QString& names);
};

// The release and key the content server publishes, and its fault switches.
class UpdateContent {
 public:
  UpdateContent(UpdateRelease release, UpdateSigningKey key, UpdateContentFaults faults = {},
                std::function<QDateTime()> nowUtc = [] { return QDateTime::currentDateTimeUtc(); });

  // From the environment of the stand-in:
  //   ZELK_STANDIN_UPDATE_RELEASE_DIR   folder of the published files (default: none)
  //   ZELK_STANDIN_UPDATE_VERSION       release version (default: the build's, so it is up to date)
  //   ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE and ZELK_STANDIN_UPDATE_SIGNING_KEY_ID
  //                                     (default: the local key this build trusts)
  //   ZELK_STANDIN_UPDATE_FAULTS        see UpdateContentFaults; ZELK_STANDIN_UPDATE_SLOW_MS
  static std::shared_ptr<UpdateContent> fromEnvironment();

  // Replaces the release offered from now on.
  void publish(UpdateRelease release);
  [[nodiscard]] std::shared_ptr<const UpdateRelease> release() const;

  void setFaults(const UpdateContentFaults& faults);
  [[nodiscard]] UpdateContentFaults faults() const;

  // The manifest as served now: signed, valid for a week, faults applied.
  [[nodiscard]] boost::json::object publishedManifest() const;

  [[nodiscard]] HttpResponse manifestResponse(const HttpRequest& request) const;
  [[nodiscard]] HttpResponse fileResponse(const HttpRequest& request) const;
  [[nodiscard]] HttpResponse downloadPageResponse(const HttpRequest& request) const;

 private:
  void holdBackIfSlow() const;

  std::shared_ptr<const UpdateRelease> release_;
  UpdateSigningKey key_;
  std::function<QDateTime()> nowUtc_;
  mutable std::mutex mutex_;
  UpdateContentFaults faults_;
};

// GET "/download/manifest.json", "/download/windows/files/..." (with Range) and
// the download page "/download/windows".
void registerUpdateRoutes(HttpRouter& router, std::shared_ptr<UpdateContent> content);

}  // namespace zelk::server
