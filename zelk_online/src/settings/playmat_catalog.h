#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <span>

namespace zelk::online::settings {

// One built-in playmat: a single colour under a player's side of the board.
struct PlaymatChoice {
  const char* id;
  const char* displayName;  // English; shown through text lookup
  QRgb color;

  [[nodiscard]] QString idText() const { return QString::fromLatin1(id); }
  [[nodiscard]] QString displayNameText() const { return QString::fromLatin1(displayName); }
};

namespace PlaymatCatalog {

// The thirty playmats in the order the settings page shows them.
std::span<const PlaymatChoice> choices();
// Ids compare exactly, case included.
const PlaymatChoice* choiceById(QStringView id);
const PlaymatChoice& defaultChoice();

}  // namespace PlaymatCatalog

}  // namespace zelk::online::settings
