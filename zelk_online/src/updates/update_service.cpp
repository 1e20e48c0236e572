/*
 * Finds out whether a release manifest describes a newer build than the running one, and works out
 * where its files can be downloaded. checkForUpdates builds the address, obtains the manifest from
 * the injected fetcher or from defaultFetchManifest, and turns manifest or exception into an
 * UpdateCheckResult. defaultFetchManifest limits the size while data arrives and checks the
 * signature before the fields are read. The settings are shared and constant, so callbacks still
 * have them after the service object is gone.
 */
#include "updates/update_service.h"

#include "json_errors.h"
#include "wire_json.h"
#include "online/online_server_defaults.h"
#include "updates/app_version_order.h"
#include "zelk_build_settings.h"

#include <QNetworkReply>
#include <QPromise>

namespace zelk::online {

namespace {

namespace json = boost::json;
using Settings = UpdateService::Settings;

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QUrl manifestUriOf(const Settings& settings) { return QUrl(settings.manifestLocation); }

// The fallback path starts with a slash and so replaces the manifest's whole path: a manifest at
// /a/b.json leads to /download/windows on the same host, not to /a/download/windows.
QUrl defaultDownloadUriOf(const Settings& settings) {
  if (!settings.defaultDownloadUri.isEmpty()) return settings.defaultDownloadUri;
  return manifestUriOf(settings).resolved(QUrl(QStringLiteral("/download/windows")));
}

QString platformName(UpdatePlatform platform) {
  switch (platform) {
    case UpdatePlatform::windows: return QStringLiteral("windows");
  }
  return {};
}

QUrl fullZipUriOf(const Settings& settings, const DownloadManifest& manifest, const QUrl& base) {
  const QString reference = (manifest.fullZipPath.isEmpty() ? manifest.downloadPath : manifest.fullZipPath).trimmed();
  if (reference.isEmpty()) return defaultDownloadUriOf(settings);
  // An absolute reference replaces the host of the base, which is why the address is checked after
  // resolving.
  const QUrl resolved = base.resolved(QUrl(reference));
  // The browser is only ever sent to the content server's kind of address.
  return isAllowedUpdateUrl(resolved, settings.http.allowLoopbackHttp) ? resolved : defaultDownloadUriOf(settings);
}

// Only a strictly newer version counts as an update: with 1.4.0 running, a manifest for 1.4.0 or
// 1.3.9 gives upToDate. A manifest for another platform is still returned, together with its
// download address.
UpdateCheckResult resultOf(const Settings& settings, DownloadManifest manifest, const QUrl& address) {
  UpdateCheckResult result;
  result.downloadUri = fullZipUriOf(settings, manifest, address);
  if (manifest.platform.toLower() == platformName(settings.platform)) {
    result.state = compareAppVersions(manifest.version, settings.currentVersion) > 0 ? UpdateCheckState::updateAvailable
                                                                                     : UpdateCheckState::upToDate;
  } else {
    result.state = UpdateCheckState::unsupportedPlatform;
  }
  result.manifest = std::move(manifest);
  return result;
}

UpdateCheckResult failedResult(std::exception_ptr error) {
  UpdateCheckResult result;
  result.state = UpdateCheckState::checkFailed;
  result.error = std::move(error);
  return result;
}

DownloadManifest readManifestBody(const QByteArray& body, const UpdateSigningTrust& trust, const QDateTime& nowUtc) {
  json::value parsed;
  // The wire reader refuses malformed UTF-8 as well as malformed JSON, and
  // numbers that could not be written back for the signature check.
  try {
    parsed = protocol::parseWireJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  } catch (const protocol::WireJsonError& error) {
    throw protocol::FormatException(std::string("The update manifest is not valid JSON: ") + error.what());
  }
  if (!parsed.is_object()) throw protocol::FormatException("Manifest must be a JSON object.");
  // A rejected manifest has to leave by exception, as no return value is looked at here; that
  // keeps fromJson from reading unverified fields.
  verifyUpdateManifest(parsed.get_object(), trust, nowUtc);
  return DownloadManifest::fromJson(parsed.get_object());
}

}  // namespace

// The null check comes first because rethrowing a null exception_ptr is undefined. Handlers are
// tried in order, so the specific type stands before std::exception.
QString describeUpdateFailure(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const UpdateManifestSecurityException& failure) {
    return failure.toString();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return QStringLiteral("Unknown update failure.");
  }
}

// platform and fetcher keep their defaults, which means Windows and the HTTP fetch with its
// signature check.
Settings Settings::forBuild(QNetworkAccessManager* network) {
  Settings settings;
  settings.currentVersion = fromView(build::buildVersion);
  settings.manifestLocation = fromView(build::updateManifestUrl);
  settings.defaultDownloadUri = productionWindowsDownloadUri();
  settings.http = UpdateHttpSettings::forBuild(network);
  settings.trust = UpdateSigningTrust::fromBuildSettings();
  return settings;
}

UpdateService::UpdateService(Settings settings) : settings_(std::make_shared<const Settings>(std::move(settings))) {}

QUrl UpdateService::manifestUri() const { return manifestUriOf(*settings_); }

QUrl UpdateService::defaultDownloadUri() const { return defaultDownloadUriOf(*settings_); }

QUrl UpdateService::fullZipUriFor(const DownloadManifest& manifest, const QUrl& base) const {
  return fullZipUriOf(*settings_, manifest, base);
}

QUrl UpdateService::fileUriFor(const DownloadManifestFile& file) const {
  const QString reference = file.downloadPath.trimmed();
  if (!reference.isEmpty()) return manifestUri().resolved(QUrl(reference));
  QStringList segments;
  for (const QString& segment : file.path.split(QLatin1Char('/'))) {
    segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment, "!*'()")));
  }
  const QString path = QStringLiteral("/download/windows/files/") + segments.join(QLatin1Char('/'));
  return manifestUri().resolved(QUrl::fromEncoded(path.toLatin1(), QUrl::StrictMode));
}

QUrl UpdateService::checkAddress(bool bypassCache) const {
  QUrl address = manifestUri();
  if (!bypassCache) return address;
  const QString stamp = QString::number(nowUtc().toMSecsSinceEpoch());
  // The parameters already present stay exactly as written, in their order.
  QStringList parameters;
  bool stamped = false;
  // With the stamp 900, a=1&ts=5&b=2&ts=6 becomes a=1&ts=900&b=2: the first ts is replaced in
  // place and later ones are dropped. The whole name is compared, so tsx=1 stays.
  for (const QString& parameter : address.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    if (parameter.section(QLatin1Char('='), 0, 0) != QLatin1String("ts")) {
      parameters.append(parameter);
    } else if (!stamped) {
      parameters.append(QStringLiteral("ts=") + stamp);
      stamped = true;
    }
  }
  if (!stamped) parameters.append(QStringLiteral("ts=") + stamp);
  address.setQuery(parameters.join(QLatin1Char('&')), QUrl::StrictMode);
  return address;
}

QFuture<UpdateCheckResult> UpdateService::checkForUpdates(bool bypassCache) const {
  auto promise = std::make_shared<QPromise<UpdateCheckResult>>();
  promise->start();
  QFuture<UpdateCheckResult> future = promise->future();
  try {
    const QUrl address = checkAddress(bypassCache);
    QFuture<DownloadManifest> fetched =
        settings_->fetcher ? settings_->fetcher(address) : defaultFetchManifest(address);
    // The continuation takes the future itself and so runs after a failure too; result() then
    // rethrows the stored exception into the catch. It captures the settings and not this, so the
    // service may be destroyed meanwhile.
    fetched.then([settings = settings_, promise, address](QFuture<DownloadManifest> done) {
      try {
        promise->addResult(resultOf(*settings, done.result(), address));
      } catch (...) {
        promise->addResult(failedResult(std::current_exception()));
      }
      promise->finish();
    });
  } catch (...) {
    // Reached when building the address or calling the fetcher throws before there is a future to
    // continue from.
    promise->addResult(failedResult(std::current_exception()));
    promise->finish();
  }
  return future;
}

// Unlike checkForUpdates, this reports a failure as an exception in the future.
QFuture<DownloadManifest> UpdateService::defaultFetchManifest(const QUrl& address) const {
  auto promise = std::make_shared<QPromise<DownloadManifest>>();
  promise->start();
  QFuture<DownloadManifest> future = promise->future();
  auto body = std::make_shared<QByteArray>();
  const auto tooLarge = [address] {
    return UpdateHttpException(
        "The update manifest is larger than " + std::to_string(maxUpdateManifestBytes) + " bytes.", address);
  };
  detail::startUpdateGet(
      settings_->http, QNetworkRequest(address), settings_->http.timeouts.manifestHeaders,
      settings_->http.timeouts.manifestDeadline,
      {
          .onHeaders =
              [address, tooLarge](QNetworkReply& reply) {
                const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status != 200) {
                  throw UpdateHttpException("Unexpected manifest status " + std::to_string(status) + ".", address);
                }
                // A missing length header reads as 0 and passes, so onData has to count the bytes
                // as well.
                if (reply.header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxUpdateManifestBytes) {
                  throw tooLarge();
                }
                return true;
              },
          .onData =
              [body, tooLarge](const QByteArray& bytes) {
                // Tested before appending, so the buffer never exceeds the limit: were it 100
                // bytes with 90 held, 10 more would fit and 11 would be refused.
                if (body->size() + bytes.size() > maxUpdateManifestBytes) throw tooLarge();
                body->append(bytes);
              },
          .onDone =
              [promise, body, settings = settings_](std::exception_ptr error) {
                try {
                  // Rethrowing sends transfer errors into the same catch as parse and signature
                  // errors, so both outcomes meet at the single finish below.
                  if (error) std::rethrow_exception(error);
                  const QDateTime now = online::nowUtc(*settings->http.scheduler);
                  promise->addResult(readManifestBody(*body, settings->trust, now));
                } catch (...) {
                  promise->setException(std::current_exception());
                }
                promise->finish();
              },
      });
  return future;
}

}  // namespace zelk::online
