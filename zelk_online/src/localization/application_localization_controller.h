#pragma once

#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "localization/localization_json.h"
#include "localization/ordered_texts.h"
#include "localization/text_templates.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace zelk::online {

inline const QString shippedTextCatalogPath =
    QStringLiteral(":/ZelkOnline/resources/assets/localization/application_texts.json");
inline const QString textCacheFileName = QStringLiteral("application_text_cache_v3.json");
inline const QString bundledCatalogLoadContext = QStringLiteral("while loading the bundled text catalog");
inline const QString textCacheLoadContext = QStringLiteral("while loading the local text cache");

struct LocalizationControllerOptions {
  QString catalogPath = shippedTextCatalogPath;
  // The folder of the text cache; unset means the user's application-data
  // folder, and an empty folder means no cache at all.
  std::optional<QString> cacheDirectory;
  // The whole of one fetch, connection included.
  std::chrono::milliseconds requestTimeout{5000};
};

// The interface texts of English and French. Every text is written in English
// in the program and passed through `translate` when shown. Texts come from the
// catalogue shipped with the program, the game server's localization endpoint
// and the local cache of what the servers sent, per server (cache scope) and
// language. Notifies `textsChanged` when the texts in use change.
class ApplicationLocalizationController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString language READ language NOTIFY textsChanged)
  Q_PROPERTY(int revision READ revision NOTIFY textsChanged)

 public:
  explicit ApplicationLocalizationController(LocalizationControllerOptions options = {}, QObject* parent = nullptr);
  ~ApplicationLocalizationController() override;

  // Loads the shipped catalogue, then the text cache; only the first call does anything.
  void initialize();

  // Switches the language ("en" or "fr", blanks and capitals allowed) and, with a
  // server URL, the cache scope of that server, then fetches that server's texts.
  // Raises zelk::protocol::ArgumentError naming "languageCode" for any other
  // language (before anything changes), and naming "cacheScope" when a server
  // URL comes without its scope. Finishes when the fetch has ended.
  QFuture<void> setLanguage(const QString& languageCode, const QString& serverUrl = {},
                            const QString& cacheScope = {});
  // Fetches the current language's texts from the server; calls for the same
  // scope, language and endpoint share one request. Already finished when the
  // URL gives no endpoint.
  QFuture<void> synchronize(const QString& serverUrl, const QString& cacheScope);

  // The text to show for an English text: the text itself in English, when
  // empty, or when nothing translates it.
  Q_INVOKABLE QString translate(const QString& text) const;
  // The same for text that may come from outside (a server's failure): only a whole
  // catalogue entry translates it, never the template matcher.
  [[nodiscard]] QString translateExactly(const QString& text) const;

  [[nodiscard]] QString language() const { return language_; }
  [[nodiscard]] QString cacheScope() const { return scope_; }
  [[nodiscard]] QLocale locale() const { return QLocale(language_); }
  [[nodiscard]] int revision() const { return revision_; }

  // Stops notifying, drops fetches still running and leaves the process-wide lookup.
  void dispose();

  // The controller that `appTr` uses: the most recently created one not yet disposed.
  static ApplicationLocalizationController* current();

  // "/api/localization?language=L" on the game server's host and port, over
  // https for a wss server and http otherwise; nothing without a host.
  static std::optional<QUrl> localizationEndpoint(const QString& serverUrl, const QString& language);

 Q_SIGNALS:
  void textsChanged();
  // A shipped catalogue or text cache that could not be read; context is one of
  // the two load contexts above.
  void loadFailed(const QString& context, const QString& details);

 private:
  struct Synchronization {
    quint64 id = 0;
    QFuture<void> future;
  };

  void loadShippedCatalog();
  void loadTextCache();
  void activate(bool notify);
  void fetch(const QUrl& endpoint, const QString& scope, const QString& language, std::function<void()> done);
  void storeFetchedTexts(QNetworkReply* reply, const QString& scope, const QString& language);
  // Raises std::runtime_error when the file cannot be written.
  void writeTextCache() const;
  [[nodiscard]] QString textCacheDirectory() const;
  void reportLoadFailure(const QString& context, const QString& details);

  LocalizationControllerOptions options_;
  QString language_ = QStringLiteral("en");
  QString scope_ = QStringLiteral("production");
  QHash<QString, OrderedTexts> shippedTexts_;
  ServerTextsByScope serverTexts_;
  std::shared_ptr<const OrderedTexts> activeTexts_;
  mutable std::optional<std::vector<TextTemplate>> templates_;
  QHash<QString, Synchronization> synchronizations_;
  quint64 nextSynchronizationId_ = 0;
  QSet<QNetworkReply*> runningReplies_;
  QNetworkAccessManager* network_ = nullptr;
  int revision_ = 0;
  bool initialized_ = false;
  bool disposed_ = false;
};

// Translation through the process-wide controller; the text itself without one.
QString appTr(const QString& text);
// The exact-entry lookup through the process-wide controller; the text itself without one.
QString appTrExactly(const QString& text);

// Tells who follows the process-wide controller when it changes or changes its texts.
class CurrentLocalization : public QObject {
  Q_OBJECT

 public:
  static CurrentLocalization& instance();
  [[nodiscard]] ApplicationLocalizationController* controller() const { return controller_; }

 Q_SIGNALS:
  void changed();

 private:
  friend class ApplicationLocalizationController;
  void setController(ApplicationLocalizationController* controller);

  QPointer<ApplicationLocalizationController> controller_;
  QMetaObject::Connection textsConnection_;
};

}  // namespace zelk::online
