#pragma once

#include "content/update_release.h"
#include "online_envelope.h"

#include <QString>

namespace zelk::server {

// The version one build after `version`: "0.14.0-alpha.24+426" gives
// "0.14.0-alpha.24+427"; a version without a build number gets "+1".
QString nextBuildVersion(const QString& version);

// A newer Windows release the stand-in can publish at run time: the program's
// installer script in its place in the install folder, and a release note.
UpdateRelease newerStandinRelease(const QString& currentVersion);

// The notice the game servers push to their clients when a release is out.
protocol::OnlineEnvelope clientUpdateAnnouncement(const QString& version);

}  // namespace zelk::server
