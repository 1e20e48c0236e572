/*
 * Makes a fresh Ed25519 key pair for a test and signs update manifests with it. The constructor
 * draws a random seed and derives both keys from it. The checking side of a test gets the public
 * key through trust(), while the signing side either calls sign() or takes the seed and derives
 * the same pair. The methods change none of this state, so what they hand out keeps matching.
 */
#pragma once

#include "updates/manifest_signature.h"

#include <boost/json.hpp>
#include <sodium.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <stdexcept>

namespace zelk::test {

// A release signing key made for one test, so no private key is ever kept.
class UpdateSigningKey {
 public:
  explicit UpdateSigningKey(QString keyId = QStringLiteral("zelk-test-signing")) : keyId_(std::move(keyId)) {
    // sodium_init returns 1 when the library is already set up, so a second key in the same
    // process is fine and only a negative result is an error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not initialise");
    randombytes_buf(seed_.data(), seed_.size());
    crypto_sign_seed_keypair(publicKey_.data(), secretKey_.data(), seed_.data());
  }

  // The seed as the stand-in content server reads it from a file.
  [[nodiscard]] QByteArray seedBase64() const {
    return QByteArray(reinterpret_cast<const char*>(seed_.data()), crypto_sign_SEEDBYTES).toBase64();
  }

  [[nodiscard]] online::UpdateSigningTrust trust() const {
    return {.keyId = keyId_,
            .publicKeyBase64 = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(publicKey_.data()), crypto_sign_PUBLICKEYBYTES).toBase64())};
  }
  [[nodiscard]] const QString& keyId() const { return keyId_; }

  // Adds the signature fields (keeping any already set) and signs.
  [[nodiscard]] boost::json::object sign(boost::json::object manifest,
                                         const QDateTime& expiresAt = QDateTime::currentDateTimeUtc().addDays(1)) const {
    if (!manifest.contains("signatureAlgorithm")) manifest["signatureAlgorithm"] = "Ed25519";
    if (!manifest.contains("signatureKeyId")) manifest["signatureKeyId"] = keyId_.toStdString();
    if (!manifest.contains("expiresAtUtc")) {
      manifest["expiresAtUtc"] = expiresAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    }
    // Signed last, once the other fields are filled in. A signature already present is replaced,
    // unlike those fields.
    manifest["signature"] = signatureOf(online::canonicalUpdateManifestBytes(manifest)).toStdString();
    return manifest;
  }

  [[nodiscard]] QString signatureOf(const QByteArray& message) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    // The length output may be null because an Ed25519 detached signature has the fixed size
    // crypto_sign_BYTES.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()), secretKey_.data());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(signature.data()), crypto_sign_BYTES).toBase64());
  }

 private:
  QString keyId_;
  std::array<unsigned char, crypto_sign_SEEDBYTES> seed_{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey_{};
};

}  // namespace zelk::test
