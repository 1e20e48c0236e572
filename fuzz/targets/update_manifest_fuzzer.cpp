// The update manifest and its signature check. Whatever manifest the input
// holds, signed here with a key of the run's own, must verify, and still verify
// once written and read again as the client reads it; the unsigned input fails
// only with the documented errors; a manifest read writes and reads back to
// itself.

#include "fuzz_support.h"
#include "json_errors.h"
#include "updates/download_manifest.h"
#include "updates/manifest_signature.h"
#include "wire_json.h"

#include <sodium.h>

#include <QByteArray>
#include <QDateTime>

#include <array>

namespace {

using namespace zelk;

struct SigningKey {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
  online::UpdateSigningTrust trust;

  SigningKey() {
    if (sodium_init() < 0) fuzz::fail("libsodium did not start");
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    seed.fill(7);
    crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed.data());
    const QByteArray publicBytes(reinterpret_cast<const char*>(publicKey.data()), crypto_sign_PUBLICKEYBYTES);
    trust = {.keyId = QStringLiteral("zelk-fuzz-key"), .publicKeyBase64 = QString::fromLatin1(publicBytes.toBase64())};
  }

  void sign(boost::json::object& manifest) const {
    manifest["signatureAlgorithm"] = "Ed25519";
    manifest["signatureKeyId"] = "zelk-fuzz-key";
    manifest["expiresAtUtc"] = "2999-01-01T00:00:00.000Z";
    const QByteArray message = online::canonicalUpdateManifestBytes(manifest);
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()), secretKey.data());
    manifest["signature"] =
        QByteArray(reinterpret_cast<const char*>(signature.data()), crypto_sign_BYTES).toBase64().toStdString();
  }
};

const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

// The failures the client turns into a refused update.
template <typename Check>
bool refusedAsDocumented(Check check) {
  try {
    check();
    return false;
  } catch (const online::UpdateManifestSecurityException&) {
  } catch (const protocol::FormatException&) {
  } catch (const std::invalid_argument&) {
    // A signature of the wrong length.
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SigningKey key;
  boost::json::value value;
  try {
    value = protocol::parseWireJson(fuzz::text(data, size));
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  if (!value.is_object()) return 0;
  auto manifest = value.get_object();
  (void)refusedAsDocumented([&] { online::verifyUpdateManifest(manifest, key.trust, now); });

  key.sign(manifest);
  if (refusedAsDocumented([&] { online::verifyUpdateManifest(manifest, key.trust, now); })) {
    fuzz::fail("a manifest signed with the trusted key does not verify");
  }
  const std::string text = boost::json::serialize(manifest);
  try {
    const auto back = protocol::parseWireJson(text);
    online::verifyUpdateManifest(back.as_object(), key.trust, now);
  } catch (const std::exception& error) {
    fuzz::fail(std::string("a signed manifest no longer verifies once written and read: ") + error.what());
  }

  online::DownloadManifest read;
  try {
    read = online::DownloadManifest::fromJson(manifest);
  } catch (const protocol::FormatException&) {
    return 0;
  }
  try {
    fuzz::check(online::DownloadManifest::fromJson(read.toJson()) == read,
                "a manifest reads back as another: " + boost::json::serialize(read.toJson()).substr(0, 300));
  } catch (const protocol::FormatException& error) {
    fuzz::fail(std::string("a manifest cannot read what it wrote: ") + error.what());
  }
  return 0;
}
