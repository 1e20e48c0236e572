/*
 * Makes a release one build above a given version, held wholly in memory, and the envelope that
 * announces a version to clients. The version text is raised first, because the numeric code and
 * the release note are both taken from the raised text. Announcing is separate from building: it
 * needs only the version.
 */
#include "content/update_publication.h"

#include "account_records.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace zelk::server {

namespace {

constexpr char installerScriptResource[] = ":/standin/updater/zelk_apply_update.ps1";
constexpr char installerScriptPath[] = "data/zelk_assets/assets/updater/zelk_apply_update.ps1";

}  // namespace

QString nextBuildVersion(const QString& version) {
  const qsizetype plus = version.lastIndexOf(QLatin1Char('+'));
  if (plus < 0) return version + QStringLiteral("+1");
  bool ok = false;
  const qint64 build = version.mid(plus + 1).toLongLong(&ok);
  // A suffix that is no number, or an empty one, is replaced: "1.2+x" and "1.2+" both become
  // "1.2+1", while "1.2+9" goes on to "1.2+10".
  if (!ok || build < 0) return version.left(plus) + QStringLiteral("+1");
  return version.left(plus + 1) + QString::number(build + 1);
}

UpdateRelease newerStandinRelease(const QString& currentVersion) {
  QFile script(QString::fromLatin1(installerScriptResource));
  if (!script.open(QIODevice::ReadOnly)) throw std::runtime_error("The installer script is missing from the stand-in.");
  UpdateRelease release;
  release.version = nextBuildVersion(currentVersion);
  release.versionCode = release.version.section(QLatin1Char('+'), 1, 1).toLongLong();
  release.publishedAtUtc = QDateTime::currentDateTimeUtc();
  release.files.append(UpdateReleaseFile::fromBytes(QString::fromLatin1(installerScriptPath), script.readAll()));
  release.files.append(UpdateReleaseFile::fromBytes(QStringLiteral("data/zelk_release_notes.txt"),
                                                    ("ZELK Online " + release.version + "\r\n").toUtf8()));
  // The manifest's digest runs over the files in list order, so the order is fixed by path.
  std::sort(release.files.begin(), release.files.end(),
            [](const UpdateReleaseFile& a, const UpdateReleaseFile& b) { return a.path < b.path; });
  return release;
}

protocol::OnlineEnvelope clientUpdateAnnouncement(const QString& version) {
  protocol::OnlineEnvelope envelope;
  envelope.type = "clientUpdateAvailable";
  envelope.payload = protocol::OnlineClientUpdateAnnouncement{.platform = "windows", .version = version.toStdString()}.toJson();
  return envelope;
}

}  // namespace zelk::server
