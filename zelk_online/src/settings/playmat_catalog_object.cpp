/*
 * Passes the static playmat table to QML as Qt types. Colour and name lookups share one fallback,
 * so an unknown id gets both from the same default playmat.
 */
#include "settings/playmat_catalog_object.h"

#include "settings/playmat_catalog.h"

namespace zelk::online::settings {
namespace {

const PlaymatChoice& choiceOrDefault(const QString& id) {
  const auto* choice = PlaymatCatalog::choiceById(id);
  return choice != nullptr ? *choice : PlaymatCatalog::defaultChoice();
}

}  // namespace

QStringList PlaymatCatalogObject::ids() const {
  QStringList ids;
  for (const auto& choice : PlaymatCatalog::choices()) ids.push_back(choice.idText());
  return ids;
}

QString PlaymatCatalogObject::defaultId() const { return PlaymatCatalog::defaultChoice().idText(); }

// fromRgba keeps the alpha byte of the table's colour, which fromRgb would ignore.
QColor PlaymatCatalogObject::colorFor(const QString& id) const { return QColor::fromRgba(choiceOrDefault(id).color); }

QString PlaymatCatalogObject::displayNameFor(const QString& id) const { return choiceOrDefault(id).displayNameText(); }

}  // namespace zelk::online::settings
