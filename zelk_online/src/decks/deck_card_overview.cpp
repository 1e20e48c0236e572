/*
 * Holds one card map on screen and one being prepared, and moves the second over the first a frame
 * after the view reports its id. setCard fills the maps, setLoadingFrameCardId and setShown ask
 * for the swap, and the scheduler runs swap later, which checks the state again because the card
 * or the visibility may have changed.
 */
#include "decks/deck_card_overview.h"

namespace zelk::online::decks {
namespace {

QString idOf(const QVariantMap& card) { return card.value(QStringLiteral("id")).toString(); }

}  // namespace

DeckCardOverviewModel::DeckCardOverviewModel(QObject* parent) : QObject(parent) {}

DeckCardOverviewModel::DeckCardOverviewModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(&scheduler) {}

Scheduler& DeckCardOverviewModel::scheduler() const {
  return scheduler_ != nullptr ? *scheduler_ : QtEventLoopScheduler::instance();
}

void DeckCardOverviewModel::setCard(const QVariantMap& card) {
  const QString next = idOf(card);
  // The first card given is shown as it is: there is nothing to keep meanwhile.
  if (!started_) {
    started_ = true;
    card_ = card;
    displayed_ = next.isEmpty() ? QVariantMap{} : card;
    Q_EMIT cardChanged();
    Q_EMIT overviewChanged();
    return;
  }
  // Only the id counts: a map with the same id and other fields is ignored, and card_ keeps the
  // old one.
  if (next == idOf(card_)) return;
  card_ = card;
  // After A, B, A the ids match again, but a swap planned for the first A carries the old number
  // and is refused.
  ++generation_;
  readyCardId_.clear();
  swapTask_.cancel();
  if (next.isEmpty()) {
    displayed_.clear();
    loading_.clear();
  } else if (next == idOf(displayed_)) {
    loading_.clear();
  } else {
    loading_ = card;
  }
  Q_EMIT cardChanged();
  Q_EMIT overviewChanged();
}

void DeckCardOverviewModel::setLoadingFrameCardId(const QString& cardId) {
  if (loadingFrameCardId_ == cardId) return;
  loadingFrameCardId_ = cardId;
  Q_EMIT loadingFrameCardIdChanged();
  if (!cardId.isEmpty() && cardId == idOf(loading_)) markLoadingCardReady(cardId, generation_);
}

void DeckCardOverviewModel::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  Q_EMIT shownChanged();
  // A swap dropped while hidden is planned again once the view is back.
  if (shown_ && !loading_.isEmpty() && loadingFrameCardId_ == idOf(loading_)) {
    // The dropped swap left its id here, and markLoadingCardReady would return early on it.
    readyCardId_.clear();
    markLoadingCardReady(loadingFrameCardId_, generation_);
  }
}

void DeckCardOverviewModel::markLoadingCardReady(const QString& cardId, int generation) {
  if (cardId.isEmpty() || readyCardId_ == cardId) return;
  readyCardId_ = cardId;
  swapTask_ = scheduler().afterNextFrame([this, cardId, generation] { swap(cardId, generation); });
}

void DeckCardOverviewModel::swap(const QString& cardId, int generation) {
  if (!shown_ || generation != generation_ || idOf(loading_) != cardId || idOf(card_) != cardId) return;
  displayed_ = std::exchange(loading_, {});
  readyCardId_.clear();
  Q_EMIT overviewChanged();
}

}  // namespace zelk::online::decks
