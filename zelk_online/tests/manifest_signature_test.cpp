/*
 * Checks which update manifests are accepted, and with which message the others are refused. The
 * fixture signs a small manifest with a test key; each test alters the manifest or the trust
 * settings and passes both to failureOf, which runs the verification at a fixed time. The last
 * test looks at the canonical bytes directly, whose sorted keys explain why layout and key order
 * do not matter to a signature.
 */
#include "updates/manifest_signature.h"

#include "support/update_signing_key.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace manifest_signature_test {

namespace json = boost::json;

// Expiry dates are judged against this fixed instant, so the results do not depend on the day the
// tests run.
const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC);

json::object releaseManifest() {
  return json::parse(R"({
    "version": "0.14.0-alpha.24+427", "platform": "windows", "sizeBytes": 10, "sha256": "aa",
    "files": [
      {"path": "zelk_online.exe", "sizeBytes": 4, "sha256": "11", "downloadPath": ""},
      {"path": "data/zelk_assets/a b.png", "sizeBytes": 6, "sha256": "22", "downloadPath": ""}
    ]})")
      .as_object();
}

// Turns the outcome into one comparable text: the exception's message, or "verified" when nothing
// is thrown.
std::string failureOf(const json::object& manifest, const UpdateSigningTrust& trust) {
  try {
    verifyUpdateManifest(manifest, trust, now);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "verified";
}

// GoogleTest builds a new fixture for each test, so a test may change signed_ freely. The key must
// stay declared before signed_, because members are initialized in declaration order and signing
// uses it.
class ManifestSignature : public ::testing::Test {
 protected:
  test::UpdateSigningKey key{QStringLiteral("zelk-test-release")};
  json::object signed_ = key.sign(releaseManifest(), now.addDays(7));
};

TEST_F(ManifestSignature, AcceptsTheSignedManifestInAnyLayoutAndKeyOrder) {
  EXPECT_EQ(failureOf(signed_, key.trust()), "verified");

  json::object reordered;
  std::vector<const json::key_value_pair*> members;
  for (const auto& member : signed_) members.push_back(&member);
  // A Boost.JSON object keeps insertion order, so inserting the members backwards really changes
  // the serialized text.
  for (auto it = members.rbegin(); it != members.rend(); ++it) reordered[(*it)->key()] = (*it)->value();
  // substr(1) drops the opening brace, which the new prefix puts back with added white space.
  const std::string reindented = "{\n    " + json::serialize(reordered).substr(1);
  EXPECT_EQ(failureOf(json::parse(reindented).as_object(), key.trust()), "verified");
}

TEST_F(ManifestSignature, AcceptsASignatureWithWhiteSpaceAround) {
  signed_["signature"] = "  " + std::string(signed_["signature"].as_string()) + "\n";
  EXPECT_EQ(failureOf(signed_, key.trust()), "verified");
}

TEST_F(ManifestSignature, RefusesAChangedManifest) {
  json::object reordered = signed_;
  auto& files = reordered["files"].as_array();
  // Unlike the keys of an object, the order of an array is part of what is signed.
  std::swap(files[0], files[1]);
  EXPECT_EQ(failureOf(reordered, key.trust()), "The update manifest signature is invalid.");

  json::object rehashed = signed_;
  rehashed["files"].as_array()[1].as_object()["sha256"] = "23";
  EXPECT_EQ(failureOf(rehashed, key.trust()), "The update manifest signature is invalid.");

  // This key has the same id as the fixture's, so the id check passes and the refusal comes from
  // the signature itself.
  const test::UpdateSigningKey otherKey{QStringLiteral("zelk-test-release")};
  EXPECT_EQ(failureOf(signed_, otherKey.trust()), "The update manifest signature is invalid.");
}

struct RefusalCase {
  const char* name;
  std::function<void(json::object& manifest, UpdateSigningTrust& trust)> change;
  std::string message;
};

// The manifests are changed after signing and not signed again. A case that expects a message
// about the key id or the expiry therefore also shows that this check comes before the signature
// comparison, which would fail too.
TEST_F(ManifestSignature, RefusesEachUntrustedManifestWithItsReason) {
  const std::vector<RefusalCase> cases{
      {"unsigned", [](auto& m, auto&) { m.erase("signature"); }, "The update manifest is not signed."},
      {"null signature", [](auto& m, auto&) { m["signature"] = nullptr; }, "The update manifest is not signed."},
      {"no trusted key", [](auto&, auto& t) { t.publicKeyBase64 = QStringLiteral("  "); },
       "No trusted update signing public key is configured."},
      {"lower-case algorithm", [](auto& m, auto&) { m["signatureAlgorithm"] = "ed25519"; },
       "Unsupported update signature algorithm: ed25519."},
      {"other key id", [](auto& m, auto&) { m["signatureKeyId"] = "zelk-test-other"; },
       "The update manifest signing key id is not trusted: zelk-test-other."},
      {"key id checked before expiry",
       [](auto& m, auto&) {
         // Both the key id and the expiry are wrong here, so the message shows which is checked
         // first.
         m["signatureKeyId"] = "zelk-test-other";
         m["expiresAtUtc"] = "2020-01-01T00:00:00Z";
       },
       "The update manifest signing key id is not trusted: zelk-test-other."},
      {"no trusted key id", [](auto&, auto& t) { t.keyId = QStringLiteral(" "); },
       "The update manifest signing key id is not trusted: zelk-test-release."},
      {"no expiry", [](auto& m, auto&) { m.erase("expiresAtUtc"); },
       "The signed update manifest has no valid expiry date."},
      {"bad expiry", [](auto& m, auto&) { m["expiresAtUtc"] = "soon"; },
       "The signed update manifest has no valid expiry date."},
      {"expired a second ago", [](auto& m, auto&) { m["expiresAtUtc"] = "2026-12-15T05:59:59Z"; },
       "The signed update manifest has expired."},
      {"expiring now", [](auto& m, auto&) { m["expiresAtUtc"] = "2026-12-15T06:00:00.000Z"; },
       "The signed update manifest has expired."},
      {"short public key", [](auto&, auto& t) { t.publicKeyBase64 = QStringLiteral("AAAA"); },
       "The Ed25519 public signing key must contain exactly 32 bytes."},
      {"public key not Base64", [](auto&, auto& t) { t.publicKeyBase64 = QStringLiteral("no#key"); },
       "The public signing key is not valid Base64."},
      {"signature not Base64", [](auto& m, auto&) { m["signature"] = "abc$"; },
       "The manifest signature is not valid Base64."},
      {"signature field of another type", [](auto& m, auto&) { m["signatureKeyId"] = 5; },
       "Manifest field signatureKeyId must be a text."},
  };
  for (const auto& refusal : cases) {
    // Each case starts from new copies, so one change cannot leak into the next.
    json::object manifest = signed_;
    UpdateSigningTrust trust = key.trust();
    refusal.change(manifest, trust);
    EXPECT_EQ(failureOf(manifest, trust), refusal.message) << refusal.name;
  }
}

TEST_F(ManifestSignature, ReadsAnExpiryWithoutZoneAsLocalTime) {
  // The text written below has no zone. Read as UTC, it would seem long expired on a machine west
  // of UTC: at UTC-5 it says 01:01 while now is 06:00 UTC.
  const QDateTime localExpiry = now.toLocalTime().addSecs(60);
  json::object manifest = releaseManifest();
  manifest["expiresAtUtc"] = localExpiry.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
  // The expiry is set before signing, so the signature covers it.
  EXPECT_EQ(failureOf(key.sign(manifest), key.trust()), "verified");
}

TEST_F(ManifestSignature, GivesTheTextFormWithItsLabel) {
  EXPECT_EQ(UpdateManifestSecurityException("The update manifest is not signed.").toString(),
            QStringLiteral("UpdateManifestSecurityException: The update manifest is not signed."));
}

// Only the outermost signature is dropped; the one nested under "a" is ordinary data and stays.
TEST(CanonicalUpdateManifestBytes, SortsKeysDropsTheTopLevelSignatureAndEscapesMinimally) {
  const json::object manifest = json::parse(
      R"({"signature":"x","b":[1,-2,true,null],"a":{"signature":"kept","z":"\"\\\b\t\n\f\r\u0001/é€"},)"
      R"("\uE000":1,"\uD83D\uDE00":2,"big":18446744073709551615})")
                                    .as_object();
  // Keys sort by UTF-16 code units: U+1F600 starts with the surrogate D83D and so comes before
  // U+E000, whereas UTF-8 byte order would put it after. The slash and the é stay unescaped, and
  // the largest unsigned 64-bit number keeps all its digits.
  const QByteArray expected =
      QStringLiteral(u"{\"a\":{\"signature\":\"kept\",\"z\":\"\\\"\\\\\\b\\t\\n\\f\\r\\u0001/é€\"},"
                     u"\"b\":[1,-2,true,null],\"big\":18446744073709551615,\"\U0001F600\":2,\"\uE000\":1}")
          .toUtf8();
  EXPECT_EQ(canonicalUpdateManifestBytes(manifest), expected);
  EXPECT_TRUE(manifest.contains("signature"));
}

}  // namespace manifest_signature_test
}  // namespace zelk::online
