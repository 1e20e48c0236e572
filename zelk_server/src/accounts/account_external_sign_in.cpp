// External sign-in as the client runs it: it starts a flow, opens the flow's
// authorisation page in the browser and polls until the page has named the
// account. No identity provider is reachable from a loopback stand-in, so a test
// switch puts a page of this server in its place.

#include "accounts/account_service.h"
#include "service_storage.h"

#include "accounts/account_tokens.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;

constexpr qint64 externalFlowLifetimeSeconds = 10 * 60;

const char* const externalSignInPath = "/account/external-sign-in";

void run(QSqlQuery& query) {
  if (!query.exec()) throwStorageFailure(query, "account storage");
}

qint64 secondsNow() { return QDateTime::currentSecsSinceEpoch(); }

// Trimmed and in lower case, as sign-in compares addresses; none when it is no address.
std::optional<std::string> typedEmail(const QString& text) {
  const auto email = text.trimmed().toLower().toStdString();
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= email.size() || email.size() > 254) return std::nullopt;
  const bool printable = std::all_of(email.begin(), email.end(), [](unsigned char c) { return std::isgraph(c) != 0; });
  return printable ? std::optional(email) : std::nullopt;
}

HttpResponse plainText(QByteArray body, int status = 200) {
  HttpResponse response;
  response.status = status;
  response.contentType = "text/plain; charset=utf-8";
  response.body = std::move(body);
  return response;
}

}  // namespace

void AccountService::registerExternalSignInMessages(MessageRegistry& messages) {
  messages.add("beginGoogleLogin", [this](Session& session, const OnlineEnvelope& request) {
    // The test page lets anyone who reaches it name any account, so it serves this computer only.
    if (!externalSignInTestPage_ || !session.peerIsLoopback()) {
      throw RequestRefused("google_sign_in_not_configured", "Google sign-in is not configured on this server.");
    }
    const auto flowId = detail::randomHex(16);
    const auto code = detail::randomHex(24);
    const auto expiresAt = secondsNow() + externalFlowLifetimeSeconds;
    QSqlQuery insert(database());
    insert.prepare(QStringLiteral(
        "INSERT INTO external_sign_in_flows (flow_id, code_digest, account_id, expires_at) VALUES (?, ?, NULL, ?)"));
    insert.addBindValue(QString::fromStdString(flowId));
    insert.addBindValue(QString::fromStdString(detail::tokenDigest(code)));
    insert.addBindValue(expiresAt);
    run(insert);
    // The browser is given a whole address, as it would be an identity provider's: this same
    // server over HTTPS, under the name its certificate carries.
    auto authUrl = std::string(externalSignInPath) + "?flow=" + flowId + "&code=" + code;
    if (session.localPort() > 0) authUrl = "https://localhost:" + std::to_string(session.localPort()) + authUrl;
    session.reply(request, "googleLoginStarted",
                  {{"flowId", flowId},
                   {"authUrl", authUrl},
                   {"expiresAtUtc", QDateTime::fromSecsSinceEpoch(expiresAt, Qt::UTC)
                                        .toString(Qt::ISODateWithMs)
                                        .toStdString()}});
  });
  messages.add("completeGoogleLogin", [this](Session& session, const OnlineEnvelope& request) {
    const auto* flowValue = request.payload.if_contains("flowId");
    if (flowValue == nullptr || !flowValue->is_string()) throw RequestRefused("invalid_request", "Missing flowId.");
    const auto flowId = QString::fromUtf8(flowValue->get_string().data(),
                                          static_cast<qsizetype>(flowValue->get_string().size()));
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT account_id, expires_at FROM external_sign_in_flows WHERE flow_id = ?"));
    query.addBindValue(flowId);
    run(query);
    if (!query.next() || query.value(1).toLongLong() < secondsNow()) {
      throw RequestRefused("flow_unknown", "This sign-in has expired. Start again.");
    }
    if (query.value(0).isNull()) {
      session.reply(request, "googleLoginPending");
      return;
    }
    const auto accountId = query.value(0).toString().toStdString();
    // Spent whatever follows: a refused account does not get a second try with the same flow.
    QSqlQuery spent(database());
    spent.prepare(QStringLiteral("DELETE FROM external_sign_in_flows WHERE flow_id = ?"));
    spent.addBindValue(flowId);
    run(spent);
    applyProfileGrant(session, accountId);
    requireAdmitted(session, accountId, "development_access_denied");
    session.reply(request, "authSucceeded", authResult(session, accountId));
  });
}

std::string AccountService::externalAccountFor(const std::string& email) {
  QSqlQuery existing(database());
  existing.prepare(QStringLiteral("SELECT account_id FROM accounts WHERE email = ?"));
  existing.addBindValue(QString::fromStdString(email));
  run(existing);
  if (existing.next()) {
    const auto accountId = existing.value(0).toString();
    // The identity page vouches for the address, as a mailed link would.
    QSqlQuery verify(database());
    verify.prepare(QStringLiteral("UPDATE accounts SET email_verified = 1 WHERE account_id = ?"));
    verify.addBindValue(accountId);
    run(verify);
    return accountId.toStdString();
  }
  const auto accountId = "account-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  QSqlQuery insert(database());
  insert.prepare(QStringLiteral("INSERT INTO accounts (account_id, email, password_hash, email_verified, created_at, "
                                "updated_at) VALUES (?, ?, NULL, 1, ?, ?)"));
  insert.addBindValue(QString::fromStdString(accountId));
  insert.addBindValue(QString::fromStdString(email));
  insert.addBindValue(secondsNow());
  insert.addBindValue(secondsNow());
  run(insert);
  return accountId;
}

void AccountService::registerExternalSignInRoutes(HttpRouter& router) {
  if (!externalSignInTestPage_) return;
  // The open flow of that link, or none for an unknown, expired, spent or forged one.
  const auto openFlow = [this](const QString& flowId, const QString& code) -> bool {
    QSqlQuery query(database());
    query.prepare(QStringLiteral(
        "SELECT code_digest, expires_at FROM external_sign_in_flows WHERE flow_id = ? AND account_id IS NULL"));
    query.addBindValue(flowId);
    run(query);
    return query.next() && query.value(1).toLongLong() >= secondsNow() &&
           detail::sameDigest(query.value(0).toString().toStdString(), detail::tokenDigest(code.toStdString()));
  };
  router.add("GET", QString::fromLatin1(externalSignInPath), [openFlow](const HttpRequest& request) {
    const auto flowId = request.query.queryItemValue(QStringLiteral("flow"));
    const auto code = request.query.queryItemValue(QStringLiteral("code"));
    if (!openFlow(flowId, code)) return HttpResponse::notFound();
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    // Both values are the hexadecimal this server made, checked above, so they are safe inside the page.
    response.body = QByteArray("<!doctype html><title>ZELK Online sign-in (test)</title>"
                               "<form method=post action=") +
                    externalSignInPath + "><input type=hidden name=flow value=" + flowId.toLatin1() +
                    " ><input type=hidden name=code value=" + code.toLatin1() +
                    " ><label>Sign in as <input type=email name=email required></label>"
                    "<button>Continue</button></form>";
    return response;
  });
  router.add("POST", QString::fromLatin1(externalSignInPath), [this, openFlow](const HttpRequest& request) {
    const QUrlQuery form = formFields(request.body);
    const auto flowId = form.queryItemValue(QStringLiteral("flow"), QUrl::FullyDecoded);
    const auto code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (!openFlow(flowId, code)) return HttpResponse::notFound();
    const auto email = typedEmail(form.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded));
    if (!email) return plainText("Enter a valid e-mail address.", 400);
    QSqlQuery complete(database());
    complete.prepare(QStringLiteral("UPDATE external_sign_in_flows SET account_id = ? WHERE flow_id = ?"));
    complete.addBindValue(QString::fromStdString(externalAccountFor(*email)));
    complete.addBindValue(flowId);
    run(complete);
    return plainText("You are signed in. You can return to ZELK Online.");
  });
}

}  // namespace zelk::server
