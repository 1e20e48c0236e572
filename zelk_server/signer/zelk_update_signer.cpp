// Makes and signs the update manifests of a release:
//   zelk_update_signer keygen OUTPUT_DIR
//   zelk_update_signer release --dir FOLDER --version VERSION [--display-version TEXT]
//   zelk_update_signer sign --seed-file FILE --key-id ID [--valid-days N] MANIFEST.json
// "release" prints the unsigned manifest of a folder, "sign" prints the signed
// manifest; both write JSON to standard output. A usage error ends with status 2.
#include "content/update_manifest_signer.h"
#include "content/update_release.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <exception>

namespace {

namespace json = boost::json;
using namespace zelk::server;

// A manifest expires within a year, so that a stolen one cannot be replayed for long, and its
// date stays one that the program reads.
constexpr int maxValidDays = 366;

// Bad input on the command line: the message goes out with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int validDaysOf(const QString& text) {
  static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,4}")));
  const int days = digits.match(text).hasMatch() ? text.toInt() : 0;
  if (days < 1 || days > maxValidDays) {
    throw UsageError("--valid-days must be a whole number of days from 1 to " + std::to_string(maxValidDays) +
                     ", not \"" + text.toStdString() + "\".");
  }
  return days;
}

void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(permissions) ||
      file.write(content) != content.size()) {
    throw std::runtime_error("Cannot write " + path.toStdString());
  }
}

int run(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Makes and signs ZELK Online update manifests."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen, release or sign"));
  parser.addOptions({
      {QStringLiteral("dir"), QStringLiteral("Release folder."), QStringLiteral("folder")},
      {QStringLiteral("version"), QStringLiteral("Release version."), QStringLiteral("version")},
      {QStringLiteral("display-version"), QStringLiteral("Version shown to players."), QStringLiteral("text")},
      {QStringLiteral("seed-file"), QStringLiteral("Signing key seed (Base64)."), QStringLiteral("file")},
      {QStringLiteral("key-id"), QStringLiteral("Signing key id."), QStringLiteral("id")},
      {QStringLiteral("valid-days"), QStringLiteral("Days until the manifest expires (default 30)."),
       QStringLiteral("days"), QStringLiteral("30")},
  });
  parser.process(arguments);
  const int validDays = validDaysOf(parser.value(QStringLiteral("valid-days")));
  const QStringList positional = parser.positionalArguments();
  const QString command = positional.value(0);
  QTextStream out(stdout);

  if (command == QLatin1String("keygen") && positional.size() == 2) {
    const QDir folder(positional[1]);
    if (!QDir().mkpath(folder.path())) throw std::runtime_error("Cannot create " + folder.path().toStdString());
    const auto key = UpdateSigningKey::generate({});
    writeFile(folder.filePath(QStringLiteral("update_signing_seed.b64")), key.seedBase64(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFile(folder.filePath(QStringLiteral("update_signing_public.b64")), key.publicKeyBase64(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    out << key.publicKeyBase64() << '\n';
    return 0;
  }
  if (command == QLatin1String("release") && parser.isSet(QStringLiteral("dir")) &&
      parser.isSet(QStringLiteral("version"))) {
    auto release = UpdateRelease::fromDirectory(parser.value(QStringLiteral("dir")), parser.value(QStringLiteral("version")));
    release.displayVersion = parser.value(QStringLiteral("display-version"));
    out << QString::fromStdString(json::serialize(release.manifest())) << '\n';
    return 0;
  }
  if (command == QLatin1String("sign") && positional.size() == 2 && parser.isSet(QStringLiteral("seed-file")) &&
      parser.isSet(QStringLiteral("key-id"))) {
    QFile input(positional[1]);
    if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot read " + positional[1].toStdString());
    const QByteArray text = input.readAll();
    json::value manifest = json::parse(json::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!manifest.is_object()) throw std::runtime_error("The manifest must be a JSON object");
    const auto key = UpdateSigningKey::fromSeedFile(parser.value(QStringLiteral("seed-file")),
                                                    parser.value(QStringLiteral("key-id")));
    const auto expiry = QDateTime::currentDateTimeUtc().addDays(validDays);
    out << QString::fromStdString(json::serialize(signUpdateManifest(std::move(manifest.as_object()), key, expiry)))
        << '\n';
    return 0;
  }
  parser.showHelp(2);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  try {
    return run(QCoreApplication::arguments());
  } catch (const UsageError& error) {
    QTextStream(stderr) << "zelk_update_signer: " << error.what() << '\n';
    return 2;
  } catch (const std::exception& error) {
    QTextStream(stderr) << "zelk_update_signer: " << error.what() << '\n';
    return 1;
  }
}
