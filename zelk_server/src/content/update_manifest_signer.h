#pragma once

#include <boost/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zelk::server {

// The release signing key of the content server: an Ed25519 seed and the id
// that manifests carry so the program can tell which key it must trust.
class UpdateSigningKey {
 public:
  UpdateSigningKey(QByteArray seed, QString keyId);

  // A seed file holds the 32-byte seed as one line of Base64.
  static UpdateSigningKey fromSeedFile(const QString& path, QString keyId);
  // A new key, for tests and for making a release key.
  static UpdateSigningKey generate(QString keyId);

  [[nodiscard]] const QString& keyId() const { return keyId_; }
  [[nodiscard]] UpdateSigningKey withKeyId(QString keyId) const { return UpdateSigningKey(seed_, std::move(keyId)); }
  [[nodiscard]] QByteArray seedBase64() const { return seed_.toBase64(); }
  [[nodiscard]] QByteArray publicKeyBase64() const { return publicKey_.toBase64(); }

  // The Base64 Ed25519 signature of message.
  [[nodiscard]] QByteArray sign(const QByteArray& message) const;

 private:
  QByteArray seed_;
  QByteArray secretKey_;
  QByteArray publicKey_;
  QString keyId_;
};

// The bytes a manifest's signature covers: the object without its top-level
// "signature", every object's keys in UTF-16 order, compact JSON in UTF-8.
QByteArray canonicalManifestBytes(const boost::json::object& manifest);

// The manifest with "signatureAlgorithm", "signatureKeyId" and "expiresAtUtc"
// set and then signed under "signature".
boost::json::object signUpdateManifest(boost::json::object manifest, const UpdateSigningKey& key,
                                       const QDateTime& expiresAtUtc);

}  // namespace zelk::server
