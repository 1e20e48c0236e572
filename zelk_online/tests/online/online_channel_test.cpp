/*
 * Checks that the client's TLS configuration holds the build's own certificate authority as well
 * as the system's.
 */
#include "online/online_channel.h"

#include <QSslCertificate>

#include <gtest/gtest.h>

#include "zelk_build_settings.h"

namespace zelk::online {
namespace online_channel_test {

TEST(OnlineChannel, TrustsTheBuildsAuthorityBesideTheSystemsOnes) {
  const auto system = QSslConfiguration::defaultConfiguration().caCertificates();
  const auto trusted = onlineSslConfiguration().caCertificates();
  ASSERT_FALSE(build::trustedCaFile.empty()) << "this build names no extra authority";
  const auto local = QSslCertificate::fromPath(
      QString::fromUtf8(build::trustedCaFile.data(), static_cast<qsizetype>(build::trustedCaFile.size())));
  // Exactly one certificate is expected: an unreadable path gives an empty list, and front() needs
  // an entry.
  ASSERT_EQ(local.size(), 1);
  EXPECT_TRUE(trusted.contains(local.front()));
  for (const auto& certificate : system) EXPECT_TRUE(trusted.contains(certificate));
}

}  // namespace online_channel_test
}  // namespace zelk::online
