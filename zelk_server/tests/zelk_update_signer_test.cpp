/*
 * Runs the signer executable as a separate process and judges it by exit code, standard output and
 * standard error. One test checks the file paths in a release manifest; the fixture tests first
 * generate a key, then sign a small manifest with different validity periods. Everything is
 * written to temporary folders that are removed afterwards.
 */
#include <boost/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk_update_signer_test {

namespace json = boost::json;

// The status starts at -1, which matches neither the 0 nor the 2 the tests expect, so a run that
// never finished can't pass for a result.
struct SignerRun {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

// Runs the signer tool as a release manager would, from the given working folder.
SignerRun signer(const QStringList& arguments, const QString& workingFolder = {}) {
  QProcess process;
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.start(QStringLiteral(ZELK_UPDATE_SIGNER_EXECUTABLE), arguments);
  // Also false when the program could not be started, so that case and a run over 30 seconds both
  // give the default result.
  if (!process.waitForFinished(30'000)) return {};
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Creates missing parent folders first, as "signrel/data/b.bin" needs. A failed ASSERT leaves only
// this helper, not the calling test. The file is flushed and closed on return, before the signer
// reads it.
void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Output that isn't a JSON object becomes an empty object, so a bad run fails a comparison instead
// of throwing.
json::object parsed(const QByteArray& text) {
  boost::system::error_code error;
  const json::value value = json::parse(json::string_view(text.constData(), static_cast<std::size_t>(text.size())), error);
  return !error && value.is_object() ? value.as_object() : json::object{};
}

// Keeps the manifest's order, so comparing with an expected list checks the order too.
std::vector<std::string> pathsOf(const json::object& manifest) {
  std::vector<std::string> paths;
  if (const auto* files = manifest.if_contains("files"); files != nullptr && files->is_array()) {
    for (const auto& file : files->as_array()) paths.emplace_back(file.at("path").as_string());
  }
  return paths;
}

TEST(ZelkUpdateSigner, NamesFilesRelativeToTheReleaseFolderHoweverItIsGiven) {
  QTemporaryDir work;
  writeFile(work.filePath(QStringLiteral("signrel/a.bin")), "a");
  writeFile(work.filePath(QStringLiteral("signrel/data/b.bin")), "b");
  const std::vector<std::string> expected{"a.bin", "data/b.bin"};
  // The relative forms resolve only because the signer runs inside the work folder. All three must
  // give the same paths, without "signrel" or the absolute prefix.
  for (const QString& folder : {QStringLiteral("signrel"), QStringLiteral("./signrel/"), work.filePath(QStringLiteral("signrel"))}) {
    const SignerRun run = signer({QStringLiteral("release"), QStringLiteral("--dir"), folder, QStringLiteral("--version"),
                            QStringLiteral("1.0.0+2")},
                           work.path());
    EXPECT_EQ(run.status, 0) << folder.toStdString() << ": " << run.err.toStdString();
    EXPECT_EQ(pathsOf(parsed(run.out)), expected) << folder.toStdString();
  }
}

class ZelkUpdateSignerSign : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts the seed file that sign() names into the folder. A failure here is fatal, so the test
    // body is skipped.
    ASSERT_EQ(signer({QStringLiteral("keygen"), keys.path()}).status, 0);
    writeFile(keys.filePath(QStringLiteral("manifest.json")), R"({"version":"1.0.0+2","platform":"windows","files":[]})");
  }
  SignerRun sign(const QString& validDays) const {
    return signer({QStringLiteral("sign"), QStringLiteral("--seed-file"), keys.filePath(QStringLiteral("update_signing_seed.b64")),
                   QStringLiteral("--key-id"), QStringLiteral("release-1"), QStringLiteral("--valid-days"), validDays,
                   keys.filePath(QStringLiteral("manifest.json"))});
  }
  QTemporaryDir keys;
};

TEST_F(ZelkUpdateSignerSign, SignsForAWholeNumberOfDaysUpToAYear) {
  for (const int days : {1, 30, 366}) {
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const SignerRun run = sign(QString::number(days));
    ASSERT_EQ(run.status, 0) << days << ": " << run.err.toStdString();
    const json::object manifest = parsed(run.out);
    ASSERT_TRUE(manifest.contains("signature")) << days;
    const QDateTime expires = QDateTime::fromString(QString::fromStdString(std::string(manifest.at("expiresAtUtc").as_string())), Qt::ISODateWithMs);
    // The signer reads the clock somewhere between the two readings here, so expiry must lie
    // between both plus the days. The second of slack on each side absorbs rounding of fractions.
    EXPECT_GE(expires, before.addDays(days).addSecs(-1)) << days;
    EXPECT_LE(expires, QDateTime::currentDateTimeUtc().addDays(days).addSecs(1)) << days;
  }
}

TEST_F(ZelkUpdateSignerSign, RefusesAValidityThatIsNotAWholeNumberOfDaysUpToAYear) {
  // Covers both sides of the limits (0 and 367), a number too large for 64 bits, and forms a
  // lenient parser might take, such as "+5" and "1.5". Each must leave standard output empty, so
  // no manifest comes out of a refused run.
  for (const char* days : {"abc", "-5", "0", "367", "3650000", "1.5", "+5", "", "99999999999999999999"}) {
    const SignerRun run = sign(QString::fromLatin1(days));
    EXPECT_EQ(run.status, 2) << days;
    EXPECT_TRUE(run.out.isEmpty()) << days;
    EXPECT_EQ(run.err, "zelk_update_signer: --valid-days must be a whole number of days from 1 to 366, not \"" +
                           QByteArray(days) + "\".\n")
        << days;
  }
}

}  // namespace zelk_update_signer_test
