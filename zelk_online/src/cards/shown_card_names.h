#pragma once

#include "tidewake_card.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace zelk::online::cards {

class CardRepository;

// The names the player reads for the cards the rules engine writes in English: those of the
// card catalogue in the catalogue's language, by card id. The table's log, dock and prompts
// put them in place of the engine's names, so that a card reads the same there as on the
// poster and in the deck builder. Notifies `changed` when the catalogue in use changes
// (another language, or fresh rows).
class ShownCardNames : public QObject {
  Q_OBJECT

 public:
  // The process-wide names, following the shared card repository.
  static ShownCardNames& instance();

  ShownCardNames() = default;

  // Follows the active catalogue of `repository` from now on.
  void follow(CardRepository& repository);
  // The names of `cards`, of the language given.
  void setCards(const QString& language, const TidewakeCardList& cards);

  [[nodiscard]] QString language() const { return language_; }
  // The catalogue's name of the card when the catalogue in use is of `language` and names it.
  [[nodiscard]] std::optional<QString> name(const std::string& cardId, const QString& language) const;

 Q_SIGNALS:
  void changed();

 private:
  QString language_;
  TidewakeCardList cards_;
  QHash<QString, QString> byId_;
  QMetaObject::Connection following_;
};

}  // namespace zelk::online::cards
