/*
 * Decides whether a manifest may be believed, using one configured Ed25519 key.
 * verifyUpdateManifest first checks the plain fields (signature present, algorithm, key id,
 * expiry), then decodes the key and signature, and finally has libsodium check the signature over
 * the canonical bytes. It reports success by returning and each refusal by throwing, so a caller
 * must not use the manifest before the call has returned.
 */
#include "updates/manifest_signature.h"

#include "json_errors.h"
#include "online_state_digest.h"
#include "updates/download_manifest.h"
#include "zelk_build_settings.h"

#include <sodium.h>

#include <QList>


namespace zelk::online {

namespace {

namespace json = boost::json;

QString manifestSignatureFromJsonString(const json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An absent or null field is the empty text; another type is a format failure.
QString readSignatureField(const json::object& manifest, std::string_view key) {
  const json::value* value = manifest.if_contains(key);
  if (value == nullptr || value->is_null()) return {};
  if (!value->is_string()) {
    throw protocol::FormatException("Manifest field " + std::string(key) + " must be a text.");
  }
  return manifestSignatureFromJsonString(value->get_string());
}

}  // namespace

// The lengths are passed along, so the build settings need not end in a null character.
UpdateSigningTrust UpdateSigningTrust::fromBuildSettings() {
  return {
      .keyId = QString::fromUtf8(build::updateSigningKeyId.data(),
                                 static_cast<qsizetype>(build::updateSigningKeyId.size())),
      .publicKeyBase64 = QString::fromUtf8(build::updateSigningPublicKey.data(),
                                           static_cast<qsizetype>(build::updateSigningPublicKey.size())),
  };
}

namespace detail {

QByteArray decodeBase64(const QString& text, const QString& description) {
  // Without the abort flag, Qt would skip characters outside the alphabet and decode the rest, so
  // damaged text could pass as a different value.
  const auto decoded =
      QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // toLatin1 turns characters beyond Latin-1 into '?', which the decoder refuses as well.
  if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
    throw UpdateManifestSecurityException("The " + description.toStdString() + " is not valid Base64.");
  }
  return decoded.decoded;
}

}  // namespace detail

// Works on a copy, so the caller's manifest keeps its signature. Only "signature" is taken out,
// since a signature cannot cover itself. The algorithm, key id and expiry stay in the signed
// bytes, so altering the expiry invalidates the signature.
QByteArray canonicalUpdateManifestBytes(const json::object& manifest) {
  json::object unsignedManifest = manifest;
  unsignedManifest.erase("signature");
  const std::string out = protocol::canonicalJsonText(unsignedManifest);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

void verifyUpdateManifest(const json::object& manifest, const UpdateSigningTrust& trust, const QDateTime& nowUtc) {
  // All three fields are read before the first check, so a wrong type in one of them is reported
  // as a format failure even when the manifest is unsigned.
  const QString signature = readSignatureField(manifest, "signature");
  const QString algorithm = readSignatureField(manifest, "signatureAlgorithm");
  const QString keyId = readSignatureField(manifest, "signatureKeyId");
  if (signature.isEmpty()) throw UpdateManifestSecurityException("The update manifest is not signed.");
  const QString publicKey = trust.publicKeyBase64.trimmed();
  if (publicKey.isEmpty()) {
    throw UpdateManifestSecurityException("No trusted update signing public key is configured.");
  }
  if (algorithm != QLatin1String("Ed25519")) {
    throw UpdateManifestSecurityException("Unsupported update signature algorithm: " + algorithm.toStdString() + ".");
  }
  const QString trustedKeyId = trust.keyId.trimmed();
  // An empty configured id is refused explicitly, because a manifest without a key id would
  // otherwise match it. Only the configured id is trimmed; the manifest's must match exactly.
  if (trustedKeyId.isEmpty() || keyId != trustedKeyId) {
    throw UpdateManifestSecurityException("The update manifest signing key id is not trusted: " + keyId.toStdString() +
                                          ".");
  }
  // An absent expiry reads as empty text, which does not parse, so a manifest without one is
  // refused too.
  const QDateTime expiresAt = parseManifestTime(readSignatureField(manifest, "expiresAtUtc"));
  if (!expiresAt.isValid()) {
    throw UpdateManifestSecurityException("The signed update manifest has no valid expiry date.");
  }
  // The expiry instant itself counts as expired: at exactly expiresAt the manifest is refused.
  if (expiresAt <= nowUtc.toUTC()) throw UpdateManifestSecurityException("The signed update manifest has expired.");
  const QByteArray publicKeyBytes = detail::decodeBase64(publicKey, QStringLiteral("public signing key"));
  // libsodium takes the key and signature as bare pointers and assumes their lengths. Both sizes
  // must be checked before the call, or a short array would be read past its end.
  if (publicKeyBytes.size() != crypto_sign_PUBLICKEYBYTES) {
    throw UpdateManifestSecurityException("The Ed25519 public signing key must contain exactly 32 bytes.");
  }
  const QByteArray signatureBytes = detail::decodeBase64(signature, QStringLiteral("manifest signature"));
  const QByteArray message = canonicalUpdateManifestBytes(manifest);
  // A wrong signature length gives std::invalid_argument, which a handler for
  // UpdateManifestSecurityException alone does not catch.
  if (signatureBytes.size() != crypto_sign_BYTES) {
    throw std::invalid_argument("An Ed25519 signature must contain exactly 64 bytes, not " +
                                std::to_string(signatureBytes.size()) + ".");
  }
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) throw std::runtime_error("The signature library could not be initialised.");
  const int verified = crypto_sign_verify_detached(
      reinterpret_cast<const unsigned char*>(signatureBytes.constData()),
      reinterpret_cast<const unsigned char*>(message.constData()), static_cast<unsigned long long>(message.size()),
      reinterpret_cast<const unsigned char*>(publicKeyBytes.constData()));
  if (verified != 0) throw UpdateManifestSecurityException("The update manifest signature is invalid.");
}

}  // namespace zelk::online
