#pragma once

#include <QString>
#include <QStringList>

#include "http_routes.h"

namespace zelk::server {

inline const QString defaultLocalizationCatalogueFolder = QStringLiteral(":/standin");

// The catalogue files of a folder in the order they are merged:
// "localization_texts.json" first, then every "localization_texts.<name>.json"
// in name order.
QStringList localizationCatalogueFiles(const QString& folder);

// GET /api/localization?language=en|fr: the interface texts of one language as
// {"schemaVersion":1,"language":L,"texts":{english:translation}}, with an
// entity tag; a request whose If-None-Match names the current tag gets 304.
// Each catalogue file has the client's shape: {"schemaVersion":1,"texts":
// {english:{language:translation}}}; later files add their texts after the
// earlier ones, and one that gives a text already given another translation
// is refused. Raises std::runtime_error when a file cannot be read or two
// files disagree.
void registerLocalizationRoutes(HttpRouter& router,
                                const QStringList& cataloguePaths =
                                    localizationCatalogueFiles(defaultLocalizationCatalogueFolder));

}  // namespace zelk::server
