#pragma once

#include <QString>

namespace zelk::online {

// The short label players see for a full version: "0.14.0-alpha.24+426" shows
// as "tw14.0"; anything without the major.minor.patch form shows as written.
QString formatZelkVersionForDisplay(const QString& version);

// The label of the running build.
QString appGameVersionLabel();

}  // namespace zelk::online
