#pragma once

#include <boost/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <string>

namespace zelk::online {

// A manifest that must not be believed, with the reason.
class UpdateManifestSecurityException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  [[nodiscard]] QString toString() const {
    return QStringLiteral("UpdateManifestSecurityException: ") + QString::fromUtf8(what());
  }
};

// The one release signing key the program believes.
struct UpdateSigningTrust {
  QString keyId;
  QString publicKeyBase64;

  // The key compiled into this build.
  static UpdateSigningTrust fromBuildSettings();
};

// Returns when the manifest object carries a valid Ed25519 signature by the
// trusted key and has not expired at nowUtc; throws otherwise, mostly
// UpdateManifestSecurityException (a signature field of the wrong JSON type
// gives protocol::FormatException).
void verifyUpdateManifest(const boost::json::object& manifest, const UpdateSigningTrust& trust,
                          const QDateTime& nowUtc);

// The signed bytes: the manifest without its top-level "signature", with every
// object's keys sorted, written as compact JSON in UTF-8.
QByteArray canonicalUpdateManifestBytes(const boost::json::object& manifest);

namespace detail {

// Base64 after trimming, or "The <description> is not valid Base64."
QByteArray decodeBase64(const QString& text, const QString& description);

}  // namespace detail

}  // namespace zelk::online
