#include "content/update_publication.h"

#include "content/update_routes.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace zelk::server {
namespace update_publication_test {

TEST(UpdatePublication, CountsTheBuildNumberOnByOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.14.0-alpha.24+426", "0.14.0-alpha.24+427"},
      {"1.0.0+9", "1.0.0+10"},
      {"1.0.0", "1.0.0+1"},
      {"1.0.0+abc", "1.0.0+1"},
  };
  for (const auto& [version, next] : cases) {
    EXPECT_EQ(nextBuildVersion(QString::fromLatin1(version)), QString::fromLatin1(next)) << version;
  }
}

TEST(UpdatePublication, ANewerReleaseCarriesTheInstallerScriptAndIsServedSignedOnceItIsPublished) {
  const UpdateRelease newer = newerStandinRelease(QStringLiteral("0.14.0-alpha.24+426"));
  EXPECT_EQ(newer.version, QStringLiteral("0.14.0-alpha.24+427"));
  EXPECT_EQ(newer.versionCode, 427);
  const UpdateReleaseFile* script = newer.file(QStringLiteral("data/zelk_assets/assets/updater/zelk_apply_update.ps1"));
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->content.contains("ZELK-UPDATER-STARTED")) << "the script writes the marker the program waits for";
  EXPECT_EQ(script->sha256,
            QString::fromLatin1(QCryptographicHash::hash(script->content, QCryptographicHash::Sha256).toHex()));

  UpdateRelease current;
  current.version = QStringLiteral("0.14.0-alpha.24+426");
  UpdateContent content(current, UpdateSigningKey::generate(QStringLiteral("zelk-test-publication")));
  content.publish(newer);
  const boost::json::object manifest = content.publishedManifest();
  EXPECT_EQ(manifest.at("version").as_string(), "0.14.0-alpha.24+427");
  EXPECT_EQ(manifest.at("files").as_array().size(), 2U);
  EXPECT_TRUE(manifest.contains("signature"));
}

TEST(UpdatePublication, AnnouncesTheReleaseForWindows) {
  const protocol::OnlineEnvelope envelope = clientUpdateAnnouncement(QStringLiteral("0.14.0-alpha.24+427"));
  EXPECT_EQ(envelope.type, "clientUpdateAvailable");
  EXPECT_EQ(boost::json::serialize(envelope.payload), R"({"platform":"windows","version":"0.14.0-alpha.24+427"})");
}

}  // namespace update_publication_test
}  // namespace zelk::server
