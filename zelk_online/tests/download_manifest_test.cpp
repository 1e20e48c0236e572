/*
 * Checks that a download manifest is either read into normalised values or refused as a whole with
 * a FormatException naming the cause. File paths get the strictest treatment, because they become
 * files on a Windows disk. Absent or null fields fall back to defaults, while wrong types,
 * negative file sizes and colliding paths fail. The refusal tests compare the exact message
 * through formatFailure, and the round trip test compares the exact JSON text.
 */
#include "updates/download_manifest.h"

#include "json_errors.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace download_manifest_test {

namespace json = boost::json;

json::object parseObject(std::string_view text) { return json::parse(text).as_object(); }

// Returns the message so that a test can compare its wording. An accepted manifest gives "no
// failure", which shows up as a plain mismatch, and an exception of another type escapes and fails
// the test.
std::string formatFailure(const json::object& manifest) {
  try {
    (void)DownloadManifest::fromJson(manifest);
  } catch (const protocol::FormatException& error) {
    return error.what();
  }
  return "no failure";
}

class UnsafeManifestPath : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafeManifestPath, FailsTheWholeManifest) {
  // The first entry is acceptable, so the failure shows that one bad path rejects the manifest
  // instead of being skipped.
  json::object manifest{{"version", "1.0.0"},
                        {"files", json::array{json::object{{"path", "data/ok.txt"}},
                                              json::object{{"path", GetParam()}}}}};
  // The message quotes the path as it was given, before trimming or turning backslashes: for "\\a"
  // it still shows the backslash.
  EXPECT_EQ(formatFailure(manifest), std::string("Unsafe manifest file path: ") + GetParam());
}

// The first group covers parent and current directory segments, drive prefixes, absolute paths and
// empty segments such as the one in "a//b". The backslash forms must fail like their slash forms.
// In the second group, a device name counts in any segment and with any extension, and Windows
// drops a dot or blank at the end of a name, so "a./b" could land on "a/b".
INSTANTIATE_TEST_SUITE_P(Paths, UnsafeManifestPath,
                         ::testing::Values("..", ".", "C:x", "/a", "a//b", "a/", "", "  ", "a/../b", "\\a", "a\\.\\b",
                                           // names Windows treats specially or cannot hold
                                           "data/con.txt", "NUL", "lpt1/x", "a./b", "a /b", "a|b", "a?b", "a*b",
                                           "a<b", "a\"b", "tab\there"));

TEST(NormalizeManifestFilePath, TurnsBackslashesIntoSlashesAndKeepsTheRest) {
  // Only the outer blanks are trimmed; inner blanks, brackets and letter case stay.
  EXPECT_EQ(normalizeManifestFilePath(QStringLiteral(" data\\Assets\\a b (1).png ")),
            QStringLiteral("data/Assets/a b (1).png"));
  // The name merely begins with "con". A device name has to match the whole part before the dot.
  EXPECT_EQ(normalizeManifestFilePath(QStringLiteral("console.dll")), QStringLiteral("console.dll"));
}

// Windows ignores letter case, so paths are compared without it and after backslashes are turned.
// The message shows the normalised path of the second entry in its own spelling.
TEST(DownloadManifest, RefusesTwoFilesThatLandOnTheSameInstalledFile) {
  json::object manifest{{"files", json::array{json::object{{"path", "data/App.dll"}},
                                              json::object{{"path", "DATA\\app.DLL"}}}}};
  EXPECT_EQ(formatFailure(manifest), "Duplicate manifest file path: DATA/app.DLL");
}

TEST(DownloadManifest, NamesTheFieldOfTheWrongType) {
  EXPECT_EQ(formatFailure(parseObject(R"({"version":3})")), "Manifest field version must be a text.");
  EXPECT_EQ(formatFailure(parseObject(R"({"sizeBytes":"3"})")), "Manifest field sizeBytes must be a number.");
  EXPECT_EQ(formatFailure(parseObject(R"({"files":{}})")), "Manifest field files must be a list.");
  // For an entry in the list, the message gives its index as well as the field.
  EXPECT_EQ(formatFailure(parseObject(R"({"files":[{"path":"a","sha256":1}]})")),
            "Manifest field files[0].sha256 must be a text.");
  EXPECT_EQ(formatFailure(parseObject(R"({"files":[{"path":"a","sizeBytes":-1}]})")),
            "Manifest field files[0].sizeBytes must not be negative.");
}

TEST(DownloadManifest, ReadsAbsentAndNullFieldsAsDefaults) {
  // An absent fullZipPath takes the downloadPath. Fractions are cut towards zero, so 12.9 gives 12
  // and -3.7 gives -3, where rounding down would give -4. An unreadable time becomes the epoch,
  // the entry 7 is skipped because it is no object, and the hash is put in lower case.
  const auto manifest = DownloadManifest::fromJson(parseObject(
      R"({"version":null,"downloadPath":"/download/windows/full.zip","sizeBytes":12.9,"versionCode":-3.7,
          "publishedAtUtc":"not a time","files":[7,{"path":"a\\b.txt","sha256":"ABCDEF","sizeBytes":2.5}]})"));
  EXPECT_EQ(manifest.version, QString());
  EXPECT_EQ(manifest.fullZipPath, QStringLiteral("/download/windows/full.zip"));
  EXPECT_EQ(manifest.sizeBytes, 12);
  EXPECT_EQ(manifest.versionCode, -3);
  EXPECT_EQ(manifest.publishedAtUtc, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
  ASSERT_EQ(manifest.files.size(), 1);
  EXPECT_EQ(manifest.files[0], (DownloadManifestFile{.path = QStringLiteral("a/b.txt"),
                                                     .sizeBytes = 2,
                                                     .sha256 = QStringLiteral("abcdef"),
                                                     .downloadPath = {}}));
  EXPECT_TRUE(manifest.supportsIncrementalUpdate());
}

TEST(DownloadManifest, KeepsAnEmptyFullZipPathWhenOneIsGiven) {
  // The fallback to downloadPath applies only when fullZipPath is absent, so a given value is kept
  // even if it is empty.
  const auto manifest =
      DownloadManifest::fromJson(parseObject(R"({"downloadPath":"/download/windows","fullZipPath":""})"));
  EXPECT_EQ(manifest.fullZipPath, QString());
}

TEST(DownloadManifest, WritesWhatItReadsBack) {
  // The size is 2^53 + 1, which a double cannot hold, so it would come back as 9007199254740992 if
  // it passed through one. The time 10:20:30.456 at +01:00 must be written as 09:20:30.456Z with
  // its milliseconds.
  const auto manifest = DownloadManifest::fromJson(parseObject(
      R"({"version":"0.14.0-alpha.24+427","displayVersion":"alpha.25","platform":"Windows","fileName":"zelk.zip",
          "downloadPath":"/download/windows","serverUrl":"wss://localhost:47101/ws","sizeBytes":9007199254740993,
          "sha256":"ab","publishedAtUtc":"2026-12-01T10:20:30.456+01:00","versionCode":427,
          "files":[{"path":"data\\x.bin","sizeBytes":3,"sha256":"CD","downloadPath":"https://cdn.example/x"}]})"));
  const json::object written = manifest.toJson();
  EXPECT_EQ(json::serialize(written),
            R"({"version":"0.14.0-alpha.24+427","displayVersion":"alpha.25","platform":"Windows","fileName":"zelk.zip",)"
            R"("downloadPath":"/download/windows","fullZipPath":"/download/windows","serverUrl":"wss://localhost:47101/ws",)"
            R"("sizeBytes":9007199254740993,"sha256":"ab","publishedAtUtc":"2026-12-01T09:20:30.456Z","versionCode":427,)"
            R"("files":[{"path":"data/x.bin","sizeBytes":3,"sha256":"cd","downloadPath":"https://cdn.example/x"}]})");
  EXPECT_EQ(DownloadManifest::fromJson(written), manifest);
}

TEST(DownloadManifest, RefusesAPublicationDateOutsideTheFourDigitYearsInUtc) {
  // The year is judged after conversion to UTC. The first time becomes 13:59:59 on 1 January
  // 10000, and the second becomes 23:30 on the day before year 1 begins.
  for (const auto* published : {"9999-12-31T23:59:59.000-14:00", "0001-01-01T00:30:00.000+01:00"}) {
    const std::string text = std::string(R"({"publishedAtUtc":")") + published + "\"}";
    EXPECT_EQ(formatFailure(parseObject(text)), "Manifest field publishedAtUtc is outside the years 1 to 9999 in UTC.")
        << published;
  }
  // Adding 14 hours gives 23:59:59 on 31 December 9999, which is still inside the range and must
  // survive being written and read again.
  const auto latest = DownloadManifest::fromJson(parseObject(R"({"publishedAtUtc":"9999-12-31T09:59:59.000-14:00"})"));
  EXPECT_EQ(DownloadManifest::fromJson(latest.toJson()).publishedAtUtc, latest.publishedAtUtc);
  EXPECT_EQ(latest.toJson().at("publishedAtUtc"), "9999-12-31T23:59:59.000Z");
}

TEST(DownloadManifest, ShowsTheDisplayVersionOrElseTheVersion) {
  DownloadManifest manifest;
  // Without a display version, the label drops the leading 0 and everything from the hyphen on:
  // 0.14.2-alpha.25+430 becomes tw14.2.
  manifest.version = QStringLiteral("0.14.2-alpha.25+430");
  EXPECT_EQ(manifest.visibleVersion(), QStringLiteral("tw14.2"));
  manifest.displayVersion = QStringLiteral("alpha.25");
  EXPECT_EQ(manifest.visibleVersion(), QStringLiteral("alpha.25"));
}

}  // namespace download_manifest_test
}  // namespace zelk::online
