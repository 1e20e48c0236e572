#pragma once

#include <QString>

#include "http_routes.h"

namespace zelk::server {

inline const QString defaultLocalizationCataloguePath = QStringLiteral(":/standin/localization_texts.json");

// GET /api/localization?language=en|fr: the interface texts of one language as
// {"schemaVersion":1,"language":L,"texts":{english:translation}}, with an
// entity tag; a request whose If-None-Match names the current tag gets 304.
// The catalogue file has the client's shape: {"schemaVersion":1,"texts":
// {english:{language:translation}}}. Raises std::runtime_error when it cannot
// be read.
void registerLocalizationRoutes(HttpRouter& router, const QString& cataloguePath = defaultLocalizationCataloguePath);

}  // namespace zelk::server
