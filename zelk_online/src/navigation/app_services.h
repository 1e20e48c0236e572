#pragma once

// The meta-object compiler cannot read the standard library concepts the
// futures pull in, and needs none of their names.
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#include "online/online_server_defaults.h"
#endif
#include "theme/color_scheme.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace zelk::online::accounts {
class AccountGateClient;
class AccountSessionStore;
}  // namespace zelk::online::accounts

namespace zelk::online {

class HomeOnlineClient;
class UpdateCoordinatorClient;

// What the root application needs of the long-lived services it owns. Each is
// a seam the real service is adapted to.

struct AppColorTheme {
  QRgb seed = 0xFF9BA4AD;
  QRgb accent = 0xFFFFB74D;
  QRgb background = 0xFF202426;
  ColorSchemeBrightness brightness = ColorSchemeBrightness::dark;
  ColorSchemeVariant variant = ColorSchemeVariant::tonalSpot;
};

class AppUiPreferences : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Raises when the store cannot be read; the values read so far stay.
  virtual void load() = 0;
  // True exactly once per machine; the seen flag is stored before it answers.
  virtual bool claimBetaNotice() = 0;
  virtual AppColorTheme selectedColorTheme() const = 0;
  virtual void dispose() {}
  // The controller the settings page changes; none where there is no such page.
  virtual QObject* preferencesObject() { return nullptr; }
 Q_SIGNALS:
  void changed();
};

class AppLocalization : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void initialize() = 0;
  // Raises for a language the text lookup does not offer.
  virtual QFuture<void> setLanguage(const QString& languageCode, const QString& serverUrl) = 0;
  virtual QString locale() const = 0;
  virtual void dispose() {}
 Q_SIGNALS:
  void changed();
};

class AppOnlineClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual std::optional<QString> errorMessage() const = 0;
  // Whether the error message answered a request or an action the program sent: whoever
  // sent it was handed the refusal, and says it where the player acted.
  virtual bool errorAnswersARequest() const = 0;
  // The signed-in account's language; none without an account.
  virtual std::optional<QString> accountLanguageCode() const = 0;
  virtual std::optional<QString> serverUrl() const = 0;
  virtual std::optional<QString> sessionToken() const = 0;
  // Opens the connection to the default game server, as a resumed session
  // does; completes once it is open and fails when it cannot be opened.
  virtual Future<void> connectToDefaultServer() { return Future<void>::ready(); }
  // The game servers the client talks to, where they are not the build's.
  virtual const OnlineServerSettings* servers() const { return nullptr; }
  // What the home screen reads of the client; none without a real client.
  virtual HomeOnlineClient* homeClient() { return nullptr; }
  virtual void dispose() {}
  // What the account gate asks of the client; none until the client offers it.
  virtual accounts::AccountGateClient* accountGateClient() { return nullptr; }
  // What the update coordinator follows of the client; none without a real client.
  virtual UpdateCoordinatorClient* updateCoordinatorClient() { return nullptr; }
 Q_SIGNALS:
  void changed();
};

class AppAccountSessionStorage {
 public:
  virtual ~AppAccountSessionStorage() = default;
  // Stores the client's signed-in account and token again, for its environment,
  // under the given server address; fails as the store fails.
  virtual Future<void> saveSignedInSession(const AppOnlineClient& client, const QString& serverUrl) = 0;
  // The per-environment sessions the account gate keeps; none until offered.
  virtual accounts::AccountSessionStore* accountSessionStore() { return nullptr; }
};

class AppCardCatalogLanguage {
 public:
  virtual ~AppCardCatalogLanguage() = default;
  virtual QFuture<void> setLanguage(const QString& languageCode) = 0;
};

class AppUpdateCoordinator {
 public:
  virtual ~AppUpdateCoordinator() = default;
  virtual void start() = 0;
  virtual void dispose() {}
  // The observable coordinator the update shell shows; none shows no shell.
  virtual QObject* observable() { return nullptr; }
};

}  // namespace zelk::online
