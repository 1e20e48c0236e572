/*
 * Answers an updater's requests with a signed manifest, the bytes of the release's files and a
 * small download page. The current release and the fault switches share one mutex, and handlers
 * work on a copied pointer and a copied set of switches, so either can be replaced between
 * requests. The manifest is built and signed anew for each request, with some faults put in before
 * signing and others after. File requests go through the range parser, which picks a 200, 206 or
 * 416 answer.
 */
#include "content/update_routes.h"

#include "zelk_build_settings.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <variant>
#include <thread>

namespace zelk::server {

namespace {

namespace json = boost::json;

// Used both to register the wildcard route and to cut the file's path out of the request, so the
// two stay in step when it changes.
constexpr QStringView filesPrefix = u"/download/windows/files/";

// The length is passed along because a string_view need not end in a null character.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A variable that is set but empty counts as unset and gives the fallback.
QString environment(const char* name, const QString& fallback = {}) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? fallback : value;
}

QPair<QByteArray, QByteArray> header(const char* name, QByteArray value) { return {QByteArray(name), std::move(value)}; }

HttpResponse withStatus(int status, QByteArray contentType, QByteArray body) {
  HttpResponse response;
  response.status = status;
  response.contentType = std::move(contentType);
  response.body = std::move(body);
  return response;
}

// What a Range header asks of a file of `size` bytes. Only a single "bytes=N-" or
// "bytes=N-M" is served in part; another unit or form gets the whole file, and a
// byte range that is malformed, overflows or starts past the end cannot be met.
struct WholeFile {};
struct Unsatisfiable {};
struct ByteRange {
  qint64 first = 0;
  qint64 last = 0;  // inclusive, within the file
};

// Gives nothing for empty text, for any character but 0-9 (signs and spaces included) and for a
// number beyond qint64.
std::optional<qint64> parseDigits(QByteArrayView digits) {
  if (digits.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a next digit 7 just fits the largest qint64, while 8 lowers the bound to
    // 922337203685477579 and is refused.
    if (value > (std::numeric_limits<qint64>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// For a file of 1000 bytes, "bytes=200-" gives 200 to 999, "bytes=200-299" gives those 100 bytes,
// "bytes=1000-" cannot be met and "bytes=-500" gets the whole file.
std::variant<WholeFile, ByteRange, Unsatisfiable> parseRange(const QByteArray& header, qint64 size) {
  const QByteArray value = header.trimmed();
  if (value.isEmpty()) return WholeFile{};
  const qsizetype equals = value.indexOf('=');
  if (equals < 0) return Unsatisfiable{};
  if (value.left(equals).trimmed().compare("bytes", Qt::CaseInsensitive) != 0) return WholeFile{};
  const QByteArray ranges = value.mid(equals + 1).trimmed();
  // Must come before the dash is looked up: a leading dash would leave no first digits, and the
  // request would be refused instead of getting the whole file.
  if (ranges.contains(',') || ranges.startsWith('-')) return WholeFile{};
  const qsizetype dash = ranges.indexOf('-');
  if (dash < 0) return Unsatisfiable{};
  const auto first = parseDigits(QByteArrayView(ranges).first(dash));
  // Also turns away every start in an empty file. Past this line size - 1 is at least first, which
  // the ranges built below rely on.
  if (!first || *first >= size) return Unsatisfiable{};
  const QByteArrayView lastDigits = QByteArrayView(ranges).sliced(dash + 1);
  if (lastDigits.isEmpty()) return ByteRange{*first, size - 1};
  const auto last = parseDigits(lastDigits);
  // A last byte too large to count still means "to the end".
  if (!last) {
    // parseDigits gives nothing both for an overflow and for a stray character, so the digits are
    // scanned again to tell the two apart.
    const bool allDigits = std::all_of(lastDigits.begin(), lastDigits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return allDigits ? std::variant<WholeFile, ByteRange, Unsatisfiable>(ByteRange{*first, size - 1}) : Unsatisfiable{};
  }
  if (*last < *first) return Unsatisfiable{};
  // An end past the file is cut to its last byte: "bytes=0-4095" of 1000 bytes becomes 0 to 999.
  return ByteRange{*first, std::min(*last, size - 1)};
}

}  // namespace

// Names are case-sensitive and may have spaces around them. An empty list sets no fault, but an
// entry of spaces alone is not skipped by the split and throws as an unknown name. slowDelay keeps
// its default here.
UpdateContentFaults UpdateContentFaults::fromNames(const QString& names) {
  UpdateContentFaults faults;
  for (const QString& raw : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = raw.trimmed();
    if (name == QLatin1String("unsigned")) faults.unsignedManifest = true;
    else if (name == QLatin1String("wrong-key-id")) faults.wrongKeyId = true;
    else if (name == QLatin1String("expired")) faults.expired = true;
    else if (name == QLatin1String("tampered")) faults.tampered = true;
    else if (name == QLatin1String("unsafe-path")) faults.unsafePath = true;
    else if (name == QLatin1String("truncated")) faults.truncated = true;
    else if (name == QLatin1String("oversized")) faults.oversized = true;
    else if (name == QLatin1String("slow")) faults.slow = true;
    else throw std::invalid_argument("Unknown update content fault: " + name.toStdString());
  }
  return faults;
}

UpdateContent::UpdateContent(UpdateRelease release, UpdateSigningKey key, UpdateContentFaults faults,
                             std::function<QDateTime()> nowUtc)
    : release_(std::make_shared<const UpdateRelease>(std::move(release))), key_(std::move(key)), nowUtc_(std::move(nowUtc)), faults_(faults) {}

// Throws when no seed file is configured or a fault name is unknown, so a wrong setup shows at
// start and not at the first request.
std::shared_ptr<UpdateContent> UpdateContent::fromEnvironment() {
  const QString version = environment("ZELK_STANDIN_UPDATE_VERSION", fromView(build::buildVersion));
  const QString releaseDir = environment("ZELK_STANDIN_UPDATE_RELEASE_DIR");
  UpdateRelease release;
  if (releaseDir.isEmpty()) {
    release.version = version;
    // The version code is the part after the first "+": "1.4.0+37" gives 37, and a version without
    // "+" gives 0. Such a release lists no files.
    release.versionCode = version.section(QLatin1Char('+'), 1, 1).toLongLong();
    release.publishedAtUtc = QDateTime::currentDateTimeUtc();
  } else {
    release = UpdateRelease::fromDirectory(releaseDir, version);
  }
  // The build's display version describes only the build's own version; for any other version the
  // fallback stays empty.
  release.displayVersion = environment("ZELK_STANDIN_UPDATE_DISPLAY_VERSION",
                                       version == fromView(build::buildVersion) ? fromView(build::displayVersion) : QString());
  // Kept empty when the build names no folder, so that the check below throws instead of a path in
  // the working directory being tried.
  const QString localSeed =
      build::localUpdateSigningDir.empty()
          ? QString()
          : QDir(fromView(build::localUpdateSigningDir)).filePath(QStringLiteral("update_signing_seed.b64"));
  const QString seedFile = environment("ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE", localSeed);
  if (seedFile.isEmpty()) throw std::runtime_error("No update signing key: set ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE");
  auto key = UpdateSigningKey::fromSeedFile(
      seedFile, environment("ZELK_STANDIN_UPDATE_SIGNING_KEY_ID", fromView(build::updateSigningKeyId)));
  auto faults = UpdateContentFaults::fromNames(environment("ZELK_STANDIN_UPDATE_FAULTS"));
  // Sets only the length of the wait; answers are held back only when "slow" is among the faults
  // too.
  if (const QString slowMs = environment("ZELK_STANDIN_UPDATE_SLOW_MS"); !slowMs.isEmpty()) {
    faults.slowDelay = std::chrono::milliseconds(slowMs.toLongLong());
  }
  return std::make_shared<UpdateContent>(std::move(release), std::move(key), faults);
}

// The new release is built before the lock is taken. Requests that already hold the old one finish
// with it, as their shared pointer keeps it alive.
void UpdateContent::publish(UpdateRelease release) {
  auto published = std::make_shared<const UpdateRelease>(std::move(release));
  const std::lock_guard lock(mutex_);
  release_ = std::move(published);
}

std::shared_ptr<const UpdateRelease> UpdateContent::release() const {
  const std::lock_guard lock(mutex_);
  return release_;
}

void UpdateContent::setFaults(const UpdateContentFaults& faults) {
  const std::lock_guard lock(mutex_);
  faults_ = faults;
}

// Gives a copy, so one answer sees one set of switches. The mutex is not recursive: calling this
// or release() with it held would deadlock.
UpdateContentFaults UpdateContent::faults() const {
  const std::lock_guard lock(mutex_);
  return faults_;
}

// The lock is already released when the sleep starts, so setFaults need not wait for it.
void UpdateContent::holdBackIfSlow() const {
  // The router answers synchronously, so a slow answer holds back this listener's other requests too.
  if (const auto current = faults(); current.slow) std::this_thread::sleep_for(current.slowDelay);
}

json::object UpdateContent::publishedManifest() const {
  const UpdateContentFaults current = faults();
  json::object manifest = release()->manifest();
  // Added before signing, so the signature covers this entry and only a check of the path itself
  // can turn it down.
  if (current.unsafePath) {
    manifest["files"].as_array().push_back(
        json::object{{"path", "../outside.dll"}, {"sizeBytes", 1}, {"sha256", std::string(64, '0')}, {"downloadPath", ""}});
  }
  const QDateTime now = nowUtc_();
  const QDateTime expiry = current.expired ? now.addSecs(-60) : now.addDays(7);
  if (current.wrongKeyId) {
    manifest = signUpdateManifest(std::move(manifest), key_.withKeyId(QStringLiteral("zelk-test-unknown-key")), expiry);
  } else {
    manifest = signUpdateManifest(std::move(manifest), key_, expiry);
  }
  // Changed after signing, so the content no longer matches the signature. A release without files
  // has no hash to change, and its version is altered instead.
  if (current.tampered) {
    auto& files = manifest["files"].as_array();
    if (files.empty()) {
      manifest["version"] = "99.0.0";
    } else {
      files[0].as_object()["sha256"] = std::string(64, 'f');
    }
  }
  // Comes last, so no signature is left whichever key id and expiry were chosen above.
  if (current.unsignedManifest) manifest.erase("signature");
  return manifest;
}

HttpResponse UpdateContent::manifestResponse(const HttpRequest&) const {
  holdBackIfSlow();
  HttpResponse response = HttpResponse::json(QByteArray::fromStdString(json::serialize(publishedManifest())));
  // Each answer carries its own expiry and the faults of the moment, which a cached copy would
  // keep past their time.
  response.headers.append(header("cache-control", "no-store"));
  return response;
}

HttpResponse UpdateContent::fileResponse(const HttpRequest& request) const {
  holdBackIfSlow();
  const QString path = request.path.mid(filesPrefix.size());
  // Held for the whole answer, so that a release published meanwhile cannot pull the file away.
  const auto published = release();
  const UpdateReleaseFile* file = published->file(path);
  // The path is tried as it came first, so a name that really contains "%" is found; then
  // "a%20b.dll" is tried as "a b.dll".
  if (file == nullptr) file = published->file(QUrl::fromPercentEncoding(path.toUtf8()));
  if (file == nullptr) return HttpResponse::notFound();

  const UpdateContentFaults current = faults();
  const qint64 size = file->sizeBytes;
  // Without a range the whole file goes out; for an empty file last is -1 and the length comes to
  // 0.
  qint64 first = 0;
  qint64 last = size - 1;
  HttpResponse response = withStatus(200, "application/octet-stream", {});
  response.headers.append(header("accept-ranges", "bytes"));
  const auto range = parseRange(request.header("range"), size);
  if (std::holds_alternative<Unsatisfiable>(range)) {
    response.status = 416;
    // A refused range still tells the file's size, so the client can ask again within it.
    response.headers.append(header("content-range", "bytes */" + QByteArray::number(size)));
    return response;
  }
  if (const auto* part = std::get_if<ByteRange>(&range)) {
    first = part->first;
    last = part->last;
    response.status = 206;
    response.headers.append(header("content-range", "bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) +
                                                  "/" + QByteArray::number(size)));
  }
  qint64 length = last - first + 1;
  // Only the bytes sent are halved; the status and content-range still speak of the full range. A
  // range of 1000 bytes sends 500, and one of a single byte sends none.
  if (current.truncated) length /= 2;
  // The oversized fault appends to the bytes, so it needs them in memory and takes the path below,
  // as do files without a source on disk.
  if (!file->sourcePath.isEmpty() && !current.oversized) {
    // Read while it is sent: a release file may be far larger than what one answer should hold in memory.
    response.fileBody = HttpFileBody{file->sourcePath, first, length};
    return response;
  }
  response.body = file->read(first, length);
  if (current.oversized) response.body.append(QByteArray(1024, 'Z'));
  return response;
}

HttpResponse UpdateContent::downloadPageResponse(const HttpRequest&) const {
  // Escaped because the version is placed straight into the page's HTML.
  const QString version = release()->version.toHtmlEscaped();
  return withStatus(200, "text/html; charset=utf-8",
                    ("<!doctype html><html><head><meta charset=\"utf-8\"><title>ZELK Online for Windows</title></head>"
                     "<body><h1>ZELK Online for Windows</h1><p>Version " +
                     version + "</p></body></html>")
                        .toUtf8());
}

// Each handler holds its own shared pointer, so the content lives as long as the routes that use
// it.
void registerUpdateRoutes(HttpRouter& router, std::shared_ptr<UpdateContent> content) {
  router.add("GET", QStringLiteral("/download/manifest.json"),
             [content](const HttpRequest& request) { return content->manifestResponse(request); });
  router.add("GET", QStringLiteral("/download/windows"),
             [content](const HttpRequest& request) { return content->downloadPageResponse(request); });
  router.add("GET", filesPrefix.toString() + QLatin1Char('*'),
             [content](const HttpRequest& request) { return content->fileResponse(request); });
}

}  // namespace zelk::server
