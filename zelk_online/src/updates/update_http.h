#pragma once

#include "scheduler.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace zelk::online {

// Time limits of the updater's requests. The body of a response has no fixed
// limit of its own: it ends when no byte arrives for `idle` or at `deadline`.
struct UpdateTimeouts {
  std::chrono::milliseconds connect{5'000};
  std::chrono::milliseconds manifestHeaders{8'000};
  std::chrono::milliseconds fileHeaders{20'000};
  std::chrono::milliseconds idle{30'000};
  std::chrono::milliseconds manifestDeadline{60'000};
  std::chrono::milliseconds fileDeadline{std::chrono::hours(2)};
};

// A manifest is a few kilobytes; anything this large is not one.
inline constexpr qint64 maxUpdateManifestBytes = 4 * 1024 * 1024;

// A content network moves a file a hop or two; a longer chain is a loop or a trap.
inline constexpr int maxUpdateRedirects = 10;

// A request that got an answer the updater cannot use, or none at all.
class UpdateHttpException : public std::runtime_error {
 public:
  UpdateHttpException(const std::string& message, QUrl url) : std::runtime_error(message), url(std::move(url)) {}
  QUrl url;
};

class UpdateTimeoutException : public UpdateHttpException {
 public:
  using UpdateHttpException::UpdateHttpException;
};

struct UpdateHttpSettings {
  QNetworkAccessManager* network = nullptr;  // outlives every request
  Scheduler* scheduler = &QtEventLoopScheduler::instance();  // the updater's time and time limits
  QSslConfiguration sslConfiguration;
  UpdateTimeouts timeouts;
  // Plain http is accepted only to this machine, and only in a loopback build.
  bool allowLoopbackHttp = false;

  // The system's authorities plus the build's own, and the build's http rule.
  static UpdateHttpSettings forBuild(QNetworkAccessManager* network);
};

// Whether the updater may fetch from, or send the browser to, this address.
bool isAllowedUpdateUrl(const QUrl& url, bool allowLoopbackHttp);

namespace detail {

// One GET under the updater's time limits. The head goes to onHeaders once it
// has arrived (return false to end the exchange there); body bytes go to onData
// as they arrive; onDone gets nullptr on success or the failure. A callback that
// throws ends the exchange with that failure. onDone is called exactly once,
// never from inside startUpdateGet.
struct UpdateGetHandlers {
  std::function<bool(QNetworkReply& reply)> onHeaders;
  std::function<void(const QByteArray& bytes)> onData;
  std::function<void(std::exception_ptr error)> onDone;
};

void startUpdateGet(const UpdateHttpSettings& settings, QNetworkRequest request,
                    std::chrono::milliseconds headersTimeout, std::chrono::milliseconds deadline,
                    UpdateGetHandlers handlers);

}  // namespace detail

}  // namespace zelk::online
