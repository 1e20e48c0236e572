#include "content/update_manifest_signer.h"

#include <sodium.h>

#include <gtest/gtest.h>

namespace zelk::server {
namespace update_manifest_signer_test {

namespace json = boost::json;

bool verifies(const json::object& manifest, const UpdateSigningKey& key) {
  const QByteArray signature = QByteArray::fromBase64(QByteArray::fromStdString(std::string(manifest.at("signature").as_string())));
  const QByteArray publicKey = QByteArray::fromBase64(key.publicKeyBase64());
  const QByteArray message = canonicalManifestBytes(manifest);
  return signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                     reinterpret_cast<const unsigned char*>(message.constData()),
                                     static_cast<unsigned long long>(message.size()),
                                     reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

// The same object and text as the program's own check of the signed bytes: the two must agree.
TEST(CanonicalManifestBytes, MatchesTheFormTheProgramVerifies) {
  const json::object manifest = json::parse(
      R"({"signature":"x","b":[1,-2,true,null],"a":{"signature":"kept","z":"\"\\\b\t\n\f\r\u0001/é€"},)"
      R"("\uE000":1,"\uD83D\uDE00":2,"big":18446744073709551615})")
                                    .as_object();
  const QByteArray expected =
      QStringLiteral(u"{\"a\":{\"signature\":\"kept\",\"z\":\"\\\"\\\\\\b\\t\\n\\f\\r\\u0001/é€\"},"
                     u"\"b\":[1,-2,true,null],\"big\":18446744073709551615,\"\U0001F600\":2,\"\uE000\":1}")
          .toUtf8();
  EXPECT_EQ(canonicalManifestBytes(manifest), expected);
}

TEST(SignUpdateManifest, SignsEveryFieldButTheSignature) {
  const auto key = UpdateSigningKey::generate(QStringLiteral("zelk-test-signer"));
  const QDateTime expiry(QDate(2027, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
  json::object manifest = signUpdateManifest(json::object{{"version", "1.0.0"}, {"signature", "old"}}, key, expiry);
  EXPECT_EQ(manifest.at("signatureAlgorithm"), "Ed25519");
  EXPECT_EQ(manifest.at("signatureKeyId"), "zelk-test-signer");
  EXPECT_EQ(manifest.at("expiresAtUtc"), "2027-01-02T03:04:05.006Z");
  EXPECT_TRUE(verifies(manifest, key));

  manifest["expiresAtUtc"] = "2099-01-01T00:00:00.000Z";
  EXPECT_FALSE(verifies(manifest, key));
}

TEST(UpdateSigningKey, RoundTripsThroughItsSeed) {
  const auto key = UpdateSigningKey::generate(QStringLiteral("a"));
  const UpdateSigningKey same(QByteArray::fromBase64(key.seedBase64()), QStringLiteral("a"));
  EXPECT_EQ(same.publicKeyBase64(), key.publicKeyBase64());
  EXPECT_EQ(key.publicKeyBase64().size(), 44);
  EXPECT_THROW(UpdateSigningKey(QByteArray(31, 'x'), QStringLiteral("a")), std::invalid_argument);
}

}  // namespace update_manifest_signer_test
}  // namespace zelk::server
