/*
 * Converts release manifests between JSON and C++ structs and refuses values the installer could
 * not use. The read helpers treat an absent or null field as empty or zero but throw
 * FormatException for a wrong type, naming the field. File entries pass through readFile, which
 * normalises and checks the path before fromJson compares it with the paths already accepted.
 * Writing uses the same field names, so the output can be read back.
 */
#include "updates/download_manifest.h"

#include "json_errors.h"
#include "navigation/app_version.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zelk::online {

namespace {

namespace json = boost::json;
using protocol::FormatException;

QString fromJsonString(const json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

json::string toJsonString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return json::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Folds "absent" and "null" into one nullptr, so callers have a single case for a missing value.
const json::value* member(const json::object& json, std::string_view key) {
  const json::value* value = json.if_contains(key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

QString readText(const json::object& json, std::string_view key, const std::string& field) {
  const json::value* value = member(json, key);
  if (value == nullptr) return {};
  if (!value->is_string()) throw FormatException("Manifest field " + field + " must be a text.");
  return fromJsonString(value->get_string());
}

// Boost.JSON may hold a number as signed, unsigned or double, so each form is converted with its
// own range check. A fraction is cut towards zero: 1.9 gives 1 and -1.9 gives -1. Numbers outside
// the signed 64-bit range throw instead of wrapping.
qint64 readInteger(const json::object& json, std::string_view key, const std::string& field) {
  const json::value* value = member(json, key);
  if (value == nullptr) return 0;
  if (value->is_int64()) return value->get_int64();
  if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
    return static_cast<qint64>(value->get_uint64());
  }
  if (value->is_double()) {
    const double truncated = std::trunc(value->get_double());
    // 2^63 is exactly representable; everything below it converts without overflow.
    if (std::isfinite(truncated) && truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0) {
      return static_cast<qint64>(truncated);
    }
  }
  if (value->is_number()) throw FormatException("Manifest field " + field + " is out of range.");
  throw FormatException("Manifest field " + field + " must be a number.");
}

qint64 readSize(const json::object& json, std::string_view key, const std::string& field) {
  const qint64 size = readInteger(json, key, field);
  if (size < 0) throw FormatException("Manifest field " + field + " must not be negative.");
  return size;
}

// An allow-list of ASCII letters, digits and some punctuation. A colon is not on it, so drive
// prefixes such as "C:" and alternate stream names are refused, as are wildcards, control
// characters and non-ASCII letters.
bool isAllowedPathCharacter(QChar character) {
  const char16_t code = character.unicode();
  if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')) return true;
  return QStringView(u" ._-+()[]~!@#$&',;=").contains(character);
}

// Names Windows opens as devices whatever folder or extension they carry.
bool isReservedDeviceName(const QString& segment) {
  static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
  // Only the part before the first dot decides, without its trailing spaces: "nul.tar.gz" is
  // tested as "nul" and "con .txt" as "con".
  QString stem = segment.section(QLatin1Char('.'), 0, 0);
  while (stem.endsWith(QLatin1Char(' '))) stem.chop(1);
  return reserved.match(stem).hasMatch();
}

bool isSafeSegment(const QString& segment) {
  if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) return false;
  // Windows drops trailing dots and spaces from names, so "a.txt." would land on "a.txt" and
  // escape the duplicate check in fromJson.
  if (segment.endsWith(QLatin1Char('.')) || segment.endsWith(QLatin1Char(' '))) return false;
  for (const QChar character : segment) {
    if (!isAllowedPathCharacter(character)) return false;
  }
  return !isReservedDeviceName(segment);
}

// fieldPrefix places an error within the list, as in "files[2].sizeBytes". A missing path reads as
// empty and is refused by the normalisation. The hash is lower-cased to match the form that
// sha256ForFile returns.
DownloadManifestFile readFile(const json::object& json, const std::string& fieldPrefix) {
  DownloadManifestFile file;
  file.path = normalizeManifestFilePath(readText(json, "path", fieldPrefix + "path"));
  file.sizeBytes = readSize(json, "sizeBytes", fieldPrefix + "sizeBytes");
  file.sha256 = readText(json, "sha256", fieldPrefix + "sha256").toLower();
  file.downloadPath = readText(json, "downloadPath", fieldPrefix + "downloadPath");
  return file;
}

}  // namespace

QString normalizeManifestFilePath(const QString& path) {
  QString normalised = path.trimmed();
  // Backslashes must become slashes before the split; otherwise a path such as "a\..\b" would
  // reach the segment check as one piece.
  normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
  bool safe = !normalised.isEmpty() && !normalised.startsWith(QLatin1Char('/'));
  if (safe) {
    // The split keeps empty pieces, so "a//b" and "a/" are refused through their empty segment.
    for (const QString& segment : normalised.split(QLatin1Char('/'))) {
      if (!isSafeSegment(segment)) {
        safe = false;
        break;
      }
    }
  }
  if (!safe) throw FormatException("Unsafe manifest file path: " + path.toStdString());
  return normalised;
}

// The time is converted to UTC before formatting, because the "Z" is appended as plain text and
// would otherwise label a local time as UTC.
QString formatManifestTime(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime parseManifestTime(const QString& text) {
  const QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  return time.isValid() ? time.toUTC() : QDateTime();
}

DownloadManifestFile DownloadManifestFile::fromJson(const json::object& json) { return readFile(json, ""); }

json::object DownloadManifestFile::toJson() const {
  return json::object{
      {"path", toJsonString(path)},
      {"sizeBytes", sizeBytes},
      {"sha256", toJsonString(sha256.toLower())},
      {"downloadPath", toJsonString(downloadPath)},
  };
}

DownloadManifest DownloadManifest::fromJson(const json::object& json) {
  DownloadManifest manifest;
  manifest.version = readText(json, "version", "version");
  manifest.displayVersion = readText(json, "displayVersion", "displayVersion");
  manifest.platform = readText(json, "platform", "platform");
  manifest.fileName = readText(json, "fileName", "fileName");
  manifest.downloadPath = readText(json, "downloadPath", "downloadPath");
  manifest.fullZipPath = readText(json, "fullZipPath", "fullZipPath");
  // The fallback applies when the field is absent or null. A field present as empty text stays
  // empty.
  if (member(json, "fullZipPath") == nullptr) manifest.fullZipPath = manifest.downloadPath;
  manifest.serverUrl = readText(json, "serverUrl", "serverUrl");
  manifest.sizeBytes = readSize(json, "sizeBytes", "sizeBytes");
  manifest.sha256 = readText(json, "sha256", "sha256");
  // A missing or unparseable time is no error: publishedAtUtc then keeps its default, the start of
  // 1970 in UTC.
  if (const QDateTime published = parseManifestTime(readText(json, "publishedAtUtc", "publishedAtUtc"));
      published.isValid()) {
    // Written back with a four-digit year only: another year would read back
    // as another date, or as none.
    if (published.date().year() < 1 || published.date().year() > 9999) {
      throw FormatException("Manifest field publishedAtUtc is outside the years 1 to 9999 in UTC.");
    }
    manifest.publishedAtUtc = published;
  }
  manifest.versionCode = readInteger(json, "versionCode", "versionCode");
  if (const json::value* files = member(json, "files")) {
    if (!files->is_array()) throw FormatException("Manifest field files must be a list.");
    QSet<QString> installedNames;
    std::size_t index = 0;
    for (const json::value& item : files->get_array()) {
      // Entries that are not objects are skipped but still counted, so an error names the position
      // in the received list: after one skipped entry, the next is files[1].
      if (!item.is_object()) {
        ++index;
        continue;
      }
      DownloadManifestFile file = readFile(item.get_object(), "files[" + std::to_string(index++) + "].");
      // Windows file names ignore letter case: two such entries would overwrite each other.
      if (const QString folded = file.path.toCaseFolded(); !installedNames.contains(folded)) {
        installedNames.insert(folded);
      } else {
        throw FormatException("Duplicate manifest file path: " + file.path.toStdString());
      }
      manifest.files.append(std::move(file));
    }
  }
  return manifest;
}

// Every field is written, including empty ones. The manifest's own hash is written as stored,
// while each file's hash is lower-cased by its own toJson.
json::object DownloadManifest::toJson() const {
  json::array fileList;
  for (const auto& file : files) fileList.emplace_back(file.toJson());
  return json::object{
      {"version", toJsonString(version)},
      {"displayVersion", toJsonString(displayVersion)},
      {"platform", toJsonString(platform)},
      {"fileName", toJsonString(fileName)},
      {"downloadPath", toJsonString(downloadPath)},
      {"fullZipPath", toJsonString(fullZipPath)},
      {"serverUrl", toJsonString(serverUrl)},
      {"sizeBytes", sizeBytes},
      {"sha256", toJsonString(sha256)},
      {"publishedAtUtc", toJsonString(formatManifestTime(publishedAtUtc))},
      {"versionCode", versionCode},
      {"files", std::move(fileList)},
  };
}

// displayVersion takes precedence; version stands in when it is empty.
QString DownloadManifest::visibleVersion() const {
  return formatZelkVersionForDisplay(displayVersion.isEmpty() ? version : displayVersion);
}

}  // namespace zelk::online
