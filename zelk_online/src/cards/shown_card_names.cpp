/*
 * Keeps a lookup from card id to name that mirrors one repository's active catalogue. Each
 * catalogue revision signal runs the refresh set up by `follow`, which hands language and list to
 * `setCards` to rebuild the lookup.
 */
#include "shown_card_names.h"

#include "card_repository.h"

namespace zelk::online::cards {

ShownCardNames& ShownCardNames::instance() {
  static ShownCardNames* names = [] {
    auto* made = new ShownCardNames;
    made->follow(CardRepository::shared());
    // The repository becomes the owner and deletes this object with itself.
    made->setParent(&CardRepository::shared());
    return made;
  }();
  return *names;
}

void ShownCardNames::follow(CardRepository& repository) {
  disconnect(following_);
  const auto refresh = [this, &repository] { setCards(repository.activeLanguage(), repository.activeCards()); };
  following_ = connect(&repository, &CardRepository::catalogRevisionChanged, this, refresh);
  refresh();
}

void ShownCardNames::setCards(const QString& language, const TidewakeCardList& cards) {
  // The lists compare by pointer, so a signal that brings the same list and language costs no
  // rebuild.
  if (language == language_ && cards == cards_) return;
  language_ = language;
  cards_ = cards;
  byId_.clear();
  if (cards) {
    byId_.reserve(static_cast<qsizetype>(cards->size()));
    for (const auto& card : *cards) {
      // Nameless cards stay out, so `name` gives none rather than an empty text.
      if (card && !card->name().empty()) {
        byId_.insert(QString::fromStdString(card->id()), QString::fromStdString(card->name()));
      }
    }
  }
  Q_EMIT changed();
}

std::optional<QString> ShownCardNames::name(const std::string& cardId, const QString& language) const {
  if (language != language_) return std::nullopt;
  const auto found = byId_.constFind(QString::fromStdString(cardId));
  if (found == byId_.cend()) return std::nullopt;
  return *found;
}

}  // namespace zelk::online::cards
