#include "updates/update_http.h"

#include "zelk_build_settings.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>

namespace zelk::online {

namespace {

std::string describeDuration(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " seconds";
  return std::to_string(duration.count()) + " ms";
}

// Owns one reply and the timers that bound it; deletes itself when done.
class UpdateGet : public QObject {
 public:
  UpdateGet(const UpdateHttpSettings& settings, QNetworkRequest request, std::chrono::milliseconds headersTimeout,
            std::chrono::milliseconds deadline, detail::UpdateGetHandlers handlers)
      : scheduler_(*settings.scheduler),
        network_(settings.network),
        allowLoopbackHttp_(settings.allowLoopbackHttp),
        url_(request.url()),
        timeouts_(settings.timeouts),
        headersTimeout_(headersTimeout),
        handlers_(std::move(handlers)) {
    request.setSslConfiguration(settings.sslConfiguration);
    // Redirects are followed here, hop by hop, so that every hop is checked and only the last
    // answer's status and headers count.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Bytes must reach the disk as they are, so no transparent decompression.
    request.setRawHeader("accept-encoding", "identity");
    request_ = std::move(request);

    if (!isAllowedUpdateUrl(url_, allowLoopbackHttp_)) {
      error_ = std::make_exception_ptr(
          UpdateHttpException("Refused update address: " + url_.toString().toStdString(), url_));
      QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
      return;
    }
    send(url_);
    deadlineTimer_ = limit(deadline, [deadline] {
      return "The update download did not finish within " + describeDuration(deadline) + ".";
    });
  }

 private:
  void send(const QUrl& target) {
    QNetworkRequest request = request_;
    request.setUrl(target);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::socketStartedConnecting, this, [this] { startConnectLimit(timeouts_.connect); });
    connect(reply_, &QNetworkReply::requestSent, this, [this] {
      connectTimer_.cancel();
      // One limit for the whole chain of redirects, from the first request on.
      if (!headersSeen_ && !headersTimer_.isHeld()) {
        headersTimer_ = limit(headersTimeout_, [this] {
          return "The update server did not answer within " + describeDuration(headersTimeout_) + ".";
        });
      }
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { takeHeaders(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { takeBody(); });
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] {
      if (!done_ && !error_) takeBody();
      // A redirect followed from inside takeBody leaves this reply behind.
      if (done_ || error_ || stopped_ || reply_ != reply) return;
      if (reply_->error() != QNetworkReply::NoError) {
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!headersSeen_) {
          error_ = std::make_exception_ptr(UpdateHttpException(
              "Update request to " + url_.toString().toStdString() + " failed: " + reply_->errorString().toStdString(),
              url_));
        } else if (status >= 200 && status < 300) {
          error_ = std::make_exception_ptr(UpdateHttpException("Update download from " + url_.toString().toStdString() +
                                                                   " was interrupted: " +
                                                                   reply_->errorString().toStdString(),
                                                               url_));
        }
      }
      finish();
    });
    // Until the request is on its way, the connection limit is what bounds it.
    startConnectLimit(timeouts_.connect + headersTimeout_);
  }

  static bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  }

  // Leaves the current reply behind and asks the redirect's target, unless the target or the
  // length of the chain is refused.
  void follow(const QByteArray& location) {
    const QUrl target = reply_->url().resolved(QUrl::fromEncoded(location));
    if (!isAllowedUpdateUrl(target, allowLoopbackHttp_)) {
      throw UpdateHttpException("Refused update redirect to " + target.toString().toStdString(), url_);
    }
    if (++hops_ > maxUpdateRedirects) {
      throw UpdateHttpException("Update request to " + url_.toString().toStdString() + " was redirected more than " +
                                    std::to_string(maxUpdateRedirects) + " times.",
                                url_);
    }
    reply_->disconnect(this);
    reply_->deleteLater();
    send(target);
  }

  // A time limit that ends the exchange with the message it makes.
  ScheduledTask limit(std::chrono::milliseconds duration, std::function<std::string()> message) {
    // The failure runs on the next turn of the loop, so the timer is not destroyed from inside its own call.
    return scheduler_.singleShot(duration, [this, message = std::move(message)] {
      QMetaObject::invokeMethod(
          this, [this, text = message()] { fail(std::make_exception_ptr(UpdateTimeoutException(text, url_))); },
          Qt::QueuedConnection);
    });
  }

  void startConnectLimit(std::chrono::milliseconds duration) {
    connectTimer_ = limit(duration, [this] {
      return "Could not connect to the update server within " + describeDuration(timeouts_.connect) + ".";
    });
  }

  void restartIdleLimit() {
    idleTimer_ = limit(timeouts_.idle, [this] {
      return "The update download stalled for " + describeDuration(timeouts_.idle) + ".";
    });
  }

  void takeHeaders() {
    if (headersSeen_ || done_ || error_) return;
    if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) return;
    // An interim report is not the answer, and a redirect's own head leads to the next hop.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200) return;
    if (isRedirect(status) && reply_->hasRawHeader("location")) {
      try {
        follow(reply_->rawHeader("location"));
      } catch (...) {
        fail(std::current_exception());
      }
      return;
    }
    headersSeen_ = true;
    connectTimer_.cancel();
    headersTimer_.cancel();
    restartIdleLimit();
    try {
      if (!handlers_.onHeaders(*reply_)) {
        stopped_ = true;
        finish();
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void takeBody() {
    if (done_ || error_ || stopped_) return;
    takeHeaders();
    if (!headersSeen_ || done_ || error_ || stopped_) return;
    const QByteArray bytes = reply_->readAll();
    if (bytes.isEmpty()) return;
    restartIdleLimit();
    try {
      handlers_.onData(bytes);
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void fail(std::exception_ptr error) {
    if (done_ || error_) return;
    error_ = std::move(error);
    finish();
  }

  void finish() {
    if (done_) return;
    done_ = true;
    connectTimer_.cancel();
    headersTimer_.cancel();
    idleTimer_.cancel();
    deadlineTimer_.cancel();
    if (reply_ != nullptr) {
      // Aborting here, inside one of the reply's own signals, would make it report a second error;
      // a reply that is deleted while running drops its connection all the same.
      reply_->disconnect(this);
      reply_->deleteLater();
    }
    if (!error_ && !headersSeen_) {
      error_ = std::make_exception_ptr(
          UpdateHttpException("Update request to " + url_.toString().toStdString() + " got no answer.", url_));
    }
    auto onDone = std::move(handlers_.onDone);
    auto error = error_;
    deleteLater();
    onDone(error);
  }

  Scheduler& scheduler_;
  QNetworkAccessManager* network_;
  QNetworkRequest request_;
  bool allowLoopbackHttp_;
  QUrl url_;
  UpdateTimeouts timeouts_;
  std::chrono::milliseconds headersTimeout_;
  detail::UpdateGetHandlers handlers_;
  QPointer<QNetworkReply> reply_;
  ScheduledTask connectTimer_;
  ScheduledTask headersTimer_;
  ScheduledTask idleTimer_;
  ScheduledTask deadlineTimer_;
  bool headersSeen_ = false;
  int hops_ = 0;
  bool stopped_ = false;
  bool done_ = false;
  std::exception_ptr error_;
};

}  // namespace

UpdateHttpSettings UpdateHttpSettings::forBuild(QNetworkAccessManager* network) {
  UpdateHttpSettings settings;
  settings.network = network;
  settings.sslConfiguration = QSslConfiguration::defaultConfiguration();
  const QString caFile =
      QString::fromUtf8(build::trustedCaFile.data(), static_cast<qsizetype>(build::trustedCaFile.size()));
  if (!caFile.isEmpty() && QFile::exists(caFile)) {
    auto authorities = settings.sslConfiguration.caCertificates();
    authorities.append(QSslCertificate::fromPath(caFile));
    settings.sslConfiguration.setCaCertificates(authorities);
  }
  settings.allowLoopbackHttp = !build::releaseBuild;
  return settings;
}

bool isAllowedUpdateUrl(const QUrl& url, bool allowLoopbackHttp) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http") || !allowLoopbackHttp) return false;
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

namespace detail {

void startUpdateGet(const UpdateHttpSettings& settings, QNetworkRequest request,
                    std::chrono::milliseconds headersTimeout, std::chrono::milliseconds deadline,
                    UpdateGetHandlers handlers) {
  new UpdateGet(settings, std::move(request), headersTimeout, deadline, std::move(handlers));
}

}  // namespace detail

}  // namespace zelk::online
