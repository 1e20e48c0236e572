#include "content/update_manifest_signer.h"

#include <sodium.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace zelk::server {

namespace {

namespace json = boost::json;

void initialiseSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

void appendString(std::string_view text, std::string& out) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (character == '\b') {
      out += "\\b";
    } else if (character == '\t') {
      out += "\\t";
    } else if (character == '\n') {
      out += "\\n";
    } else if (character == '\f') {
      out += "\\f";
    } else if (character == '\r') {
      out += "\\r";
    } else if (byte < 0x20) {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else {
      out += character;
    }
  }
  out += '"';
}

void appendValue(const json::value& value, std::string& out) {
  char number[64];
  switch (value.kind()) {
    case json::kind::object: {
      std::vector<std::pair<QString, const json::key_value_pair*>> members;
      for (const auto& member : value.get_object()) {
        members.emplace_back(QString::fromUtf8(member.key().data(), static_cast<qsizetype>(member.key().size())),
                             &member);
      }
      std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      out += '{';
      for (std::size_t index = 0; index < members.size(); ++index) {
        if (index > 0) out += ',';
        appendString(members[index].second->key(), out);
        out += ':';
        appendValue(members[index].second->value(), out);
      }
      out += '}';
      break;
    }
    case json::kind::array:
      out += '[';
      for (std::size_t index = 0; index < value.get_array().size(); ++index) {
        if (index > 0) out += ',';
        appendValue(value.get_array()[index], out);
      }
      out += ']';
      break;
    case json::kind::string: appendString(value.get_string(), out); break;
    case json::kind::int64: out.append(number, std::to_chars(number, number + 64, value.get_int64()).ptr); break;
    case json::kind::uint64: out.append(number, std::to_chars(number, number + 64, value.get_uint64()).ptr); break;
    case json::kind::double_: out.append(number, std::to_chars(number, number + 64, value.get_double()).ptr); break;
    case json::kind::bool_: out += value.get_bool() ? "true" : "false"; break;
    case json::kind::null: out += "null"; break;
  }
}

}  // namespace

UpdateSigningKey::UpdateSigningKey(QByteArray seed, QString keyId) : seed_(std::move(seed)), keyId_(std::move(keyId)) {
  initialiseSodium();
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
  covered.erase("signature");
  std::string out;
  appendValue(covered, out);
  return QByteArray::fromStdString(out);
}

json::object signUpdateManifest(json::object manifest, const UpdateSigningKey& key, const QDateTime& expiresAtUtc) {
  manifest["signatureAlgorithm"] = "Ed25519";
  manifest["signatureKeyId"] = key.keyId().toStdString();
  manifest["expiresAtUtc"] =
      (expiresAtUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z')).toStdString();
  manifest.erase("signature");
  manifest["signature"] = key.sign(canonicalManifestBytes(manifest)).toStdString();
  return manifest;
}

}  // namespace zelk::server
