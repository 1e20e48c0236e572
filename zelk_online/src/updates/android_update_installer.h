#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zelk::online {

inline const QString androidPlatformChannelName = QStringLiteral("zelk/android");

// A named method channel to the Android host with the standard method codec:
// a method, a map of arguments, and an answer or none.
class AndroidPlatformChannel {
 public:
  virtual ~AndroidPlatformChannel() = default;
  virtual QVariant invokeMethod(const QString& method, const QVariantMap& arguments) = 0;
};

// The package-installation calls of the Android host over "zelk/android".
// Without a channel (every desktop build) nothing answers.
class AndroidPlatformBridge {
 public:
  static void setChannel(AndroidPlatformChannel* channel);

  static void installApk(const QString& path);
  static void openInstallPermissionSettings();
  // False when the platform answers nothing.
  static bool canRequestPackageInstalls();
  static std::optional<qint64> availableStorageBytes();
};

// What an Android update would need of its platform. No update step uses it
// on Windows; it is held so that an Android build can.
struct AndroidUpdateInstaller {
  std::function<std::optional<qint64>()> availableStorageBytes;
  std::function<QString()> temporaryFolder;
  std::function<bool()> canRequestPackageInstalls;
  std::function<void()> openInstallPermissionSettings;
  std::function<void(const QString& packagePath)> installPackage;

  // The bridge's calls and the system's temporary folder.
  static AndroidUpdateInstaller forPlatform();
};

}  // namespace zelk::online
