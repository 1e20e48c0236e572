/*
 * Turns a 32-byte seed into an Ed25519 key pair and signs update manifests with it through
 * libsodium. Both factories end in the constructor, which checks the seed and derives the keys, so
 * a key object that exists can sign. Signing a manifest fills in its fields first and then signs
 * the canonical bytes, which a verifier has to rebuild exactly.
 */
#include "content/update_manifest_signer.h"

#include "online_state_digest.h"

#include <sodium.h>

#include <QFile>

#include <stdexcept>
#include <vector>

namespace zelk::server {

namespace {

namespace json = boost::json;

void initialiseSodium() {
  // sodium_init returns 1 when the library is already initialised, so repeated calls pass and only
  // a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

UpdateSigningKey::UpdateSigningKey(QByteArray seed, QString keyId) : seed_(std::move(seed)), keyId_(std::move(keyId)) {
  initialiseSodium();
  // Must come before the derivation, which reads 32 bytes through a bare pointer whatever the
  // array holds.
  if (seed_.size() != crypto_sign_SEEDBYTES) throw std::invalid_argument("An Ed25519 seed has 32 bytes");
  secretKey_.resize(crypto_sign_SECRETKEYBYTES);
  publicKey_.resize(crypto_sign_PUBLICKEYBYTES);
  crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey_.data()),
                           reinterpret_cast<unsigned char*>(secretKey_.data()),
                           reinterpret_cast<const unsigned char*>(seed_.constData()));
}

UpdateSigningKey UpdateSigningKey::fromSeedFile(const QString& path, QString keyId) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("Cannot read the update signing key " + path.toStdString());
  }
  // Decoding aborts on any character outside the alphabet, so the line end of the file has to be
  // trimmed first.
  const auto decoded = QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw std::runtime_error("The update signing key " + path.toStdString() + " is not Base64");
  return UpdateSigningKey(decoded.decoded, std::move(keyId));
}

UpdateSigningKey UpdateSigningKey::generate(QString keyId) {
  initialiseSodium();
  QByteArray seed(crypto_sign_SEEDBYTES, '\0');
  randombytes_buf(seed.data(), static_cast<std::size_t>(seed.size()));
  return UpdateSigningKey(seed, std::move(keyId));
}

QByteArray UpdateSigningKey::sign(const QByteArray& message) const {
  QByteArray signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()),
                       reinterpret_cast<const unsigned char*>(secretKey_.constData()));
  return signature.toBase64();
}

QByteArray canonicalManifestBytes(const json::object& manifest) {
  json::object covered = manifest;
  // Does nothing when the member is absent, so a manifest gives the same bytes before and after
  // signing.
  covered.erase("signature");
  return QByteArray::fromStdString(protocol::canonicalJsonText(covered));
}

json::object signUpdateManifest(json::object manifest, const UpdateSigningKey& key, const QDateTime& expiresAtUtc) {
  manifest["signatureAlgorithm"] = "Ed25519";
  manifest["signatureKeyId"] = key.keyId().toStdString();
  // Converted to UTC before the literal Z is appended: 14:30 at +02:00 is written as
  // 12:30:00.000Z.
  manifest["expiresAtUtc"] =
      (expiresAtUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z')).toStdString();
  manifest.erase("signature");
  manifest["signature"] = key.sign(canonicalManifestBytes(manifest)).toStdString();
  return manifest;
}

}  // namespace zelk::server
