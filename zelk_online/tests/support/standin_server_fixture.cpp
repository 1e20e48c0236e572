/*
 * Runs the server executable as a child process and hands tests its addresses, a TLS configuration
 * and client dependencies. Both a first start and a restart go through launch, which reads the
 * child's standard output until the ready line yields the ports; the URLs are built from those, so
 * they mean something only after a start, or on an object made from known ports. Waiting goes
 * through waitUntil, which keeps Qt events running meanwhile. The data folder and the last
 * arguments live in the object, so they carry over from one run to the next.
 */
#include "support/standin_server_fixture.h"

#include "zelk_build_settings.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTest>

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>

namespace zelk::test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  return QTest::qWaitFor(condition, timeoutMs);
}

StandinServer::StandinServer() {
  process_.setProgram(QStringLiteral(ZELK_SERVER_EXECUTABLE));
  // Only standard error passes through to the test's own; standard output stays readable here,
  // which readReadyLine depends on.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A test program that crashes must not leave its stand-in running: it would hold the
  // output the test runner reads, and the runner would wait for it long past its time-out.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// process_ is never started here, so running() stays false and the destructor leaves the other
// process's server alone.
StandinServer::StandinServer(const Ports& running)
    : productionPorts_(running.production), developmentPort_(running.development), contentPort_(running.content) {}

StandinServer::~StandinServer() {
  if (running()) stop();
}

void StandinServer::start(const QStringList& extraArguments) {
  extraArguments_ = extraArguments;
  // Port 0 leaves the choice to the system; readReadyLine then stores the ports really taken,
  // which restart passes back.
  launch(QStringLiteral("0,0"), QStringLiteral("0"), QStringLiteral("0"));
}

void StandinServer::restart(const std::function<void()>& whileDown) {
  stop();
  if (whileDown) whileDown();
  launch(QStringLiteral("%1,%2").arg(productionPorts_[0]).arg(productionPorts_[1]), QString::number(developmentPort_),
         QString::number(contentPort_));
}

void StandinServer::restartWith(const QStringList& extraArguments) {
  // The swap happens after the stop and before launch reads extraArguments_, so the new run
  // already gets them.
  restart([&] { extraArguments_ = extraArguments; });
}

void StandinServer::launch(const QString& productionPorts, const QString& developmentPort, const QString& contentPort) {
  if (!dataRoot_.isValid()) throw std::runtime_error("no temporary directory for the stand-in's data");
  const QStringList arguments{QStringLiteral("--production-ports"), productionPorts,
                              QStringLiteral("--development-port"),  developmentPort,
                              QStringLiteral("--content-port"),      contentPort,
                              QStringLiteral("--data-dir"),          dataDir(),
                              // Tests run against the dozen sample cards unless they ask for the pool.
                              QStringLiteral("--card-catalog"),      QStringLiteral("sample")};
  // The extra arguments come last, so a "--card-catalog pool" among them overrides the sample
  // above.
  process_.setArguments(arguments + extraArguments_);
  // A restarted server prints a ready line of its own; the last run's must not be read for it.
  output_.clear();
  process_.start();
  if (!process_.waitForStarted(10'000)) {
    throw std::runtime_error("zelk_server did not start: " + process_.errorString().toStdString());
  }
  // An early exit ends the wait at once instead of using up the 15 seconds; the second running()
  // then tells that exit from a real start.
  const bool ready = waitUntil([this] { return readReadyLine() || !running(); }, 15'000) && running();
  if (!ready) {
    stop();
    throw std::runtime_error("zelk_server did not report ready; it printed: " + output_.toStdString());
  }
}

bool StandinServer::readReadyLine() {
  // Output can arrive in pieces, so it is gathered across polls and the whole of it is searched
  // each time. A line ending "production=4001,4002 development=4003 content=4004" stores 4001 and
  // 4002, 4003, and 4004.
  output_ += process_.readAllStandardOutput();
  static const QRegularExpression readyLine(QStringLiteral(
      R"(^zelk_server ready production=(\d+),(\d+) development=(\d+) content=(\d+)$)"),
      QRegularExpression::MultilineOption);
  const auto match = readyLine.match(QString::fromUtf8(output_));
  if (!match.hasMatch()) return false;
  productionPorts_ = {match.captured(1).toUShort(), match.captured(2).toUShort()};
  developmentPort_ = match.captured(3).toUShort();
  contentPort_ = match.captured(4).toUShort();
  return true;
}

int StandinServer::stop() {
  // With nothing running, this reports how the last run ended, so a server that crashed earlier
  // gives -1 here too.
  if (!running()) return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  process_.terminate();
  if (!waitUntil([this] { return !running(); }, 10'000)) {
    process_.kill();
    process_.waitForFinished(5'000);
    return -1;
  }
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QUrl StandinServer::contentBase() const { return httpsUrl(contentPort_, QString()); }

QUrl StandinServer::httpsUrl(quint16 port, const QString& path) {
  return QUrl(QStringLiteral("https://localhost:%1%2").arg(port).arg(path));
}

QUrl StandinServer::webSocketUrl(quint16 port) { return QUrl(QStringLiteral("wss://localhost:%1/ws").arg(port)); }

QString StandinServer::dataDir() const { return QDir(dataRoot_.path()).filePath(QStringLiteral("data")); }

QSslConfiguration StandinServer::trustedTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  // This replaces the system's authorities rather than adding to them. The path is passed with its
  // explicit length.
  tls.setCaCertificates(QSslCertificate::fromPath(QString::fromUtf8(build::trustedCaFile.data(),
                                                                    static_cast<qsizetype>(build::trustedCaFile.size()))));
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return tls;
}

online::OnlineGameClient::Dependencies StandinServer::onlineClientDependencies(online::Scheduler& scheduler) const {
  online::OnlineGameClient::Dependencies deps;
  deps.scheduler = &scheduler;
  // An already finished future lets the client go on without a catalogue being fetched.
  deps.synchronizeCatalog = [](const QString&) { return online::Future<void>::ready(); };
  deps.configureCardPictures = [](const QString&, const QString&) {};
  deps.servers = onlineServerSettings();
  return deps;
}

int StandinServer::browse(const QUrl& url, const QByteArray& form) {
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setSslConfiguration(trustedTls());
  QNetworkReply* reply = nullptr;
  if (form.isEmpty()) {
    reply = network.get(request);
  } else {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    reply = network.post(request, form);
  }
  const bool finished = waitUntil([&] { return reply->isFinished(); });
  // 0 stands for no HTTP answer, either because the wait timed out or because the request failed
  // before a status came.
  const int status = finished ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
  reply->deleteLater();
  return status;
}

}  // namespace zelk::test
