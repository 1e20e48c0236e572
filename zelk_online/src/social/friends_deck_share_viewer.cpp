/*
 * Backs the overlay that shows a shared deck: the model computes the layout, preview and messages,
 * and the function at the end opens the dialog and ties the model to its result. The body size set
 * from outside drives everything in the layout, which is recomputed from the fixed entries on each
 * read. Delayed work runs through two timers and one future, and the destructor cuts off all
 * three. Copying, sharing and importing go through the supplied actions; without one, copying
 * falls back to the clipboard and the other two do nothing.
 */
#include "social/friends_deck_share_viewer.h"

#include "decks/deck_legality_badge.h"
#include "widgets/overlay_dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace zelk::online::social {

namespace deck_viewer_detail {

constexpr double previewGap = 22;
// Taken off the height of the grid area only; the preview may use the full body height.
constexpr double legalityRoom = 6 + 34;

}  // namespace deck_viewer_detail

// Entries and legality are computed once, from the members rather than the moved-from parameters.
// Members are initialised in declaration order, so share_ and cards_ must stay declared before
// both.
DeckShareViewerModel::DeckShareViewerModel(protocol::OnlineDeckShareView share, cards::TidewakeCardsById cards,
                                           DeckShareViewerActions actions, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      share_(std::move(share)),
      cards_(std::move(cards)),
      actions_(std::move(actions)),
      scheduler_(scheduler),
      entries_(deckShareEntries(share_, cards_)),
      legality_(decks::DeckLegalityBadgeState::fromReport(deckShareLegalityReport(share_, cards_)).toVariant()) {}

// The timers' callbacks hold a bare pointer to this model, so they are cancelled here. A running
// share cannot be cancelled and checks the flag instead, through its own copy of the pointer.
DeckShareViewerModel::~DeckShareViewerModel() {
  *alive_ = false;
  clearTimer_.cancel();
  snackTimer_.cancel();
}

void DeckShareViewerModel::setBodyWidth(double width) {
  // Setting the same size again sends no signal, so a repeated write does not cause another
  // layout.
  if (width == bodyWidth_) return;
  bodyWidth_ = width;
  Q_EMIT layoutChanged();
}

void DeckShareViewerModel::setBodyHeight(double height) {
  if (height == bodyHeight_) return;
  bodyHeight_ = height;
  Q_EMIT layoutChanged();
}

double DeckShareViewerModel::previewWidth() const {
  // The tighter of 42% of the width and the full height decides. A body of 1000 by 500 gives
  // min(420, 358) = 358, leaving 1000 - 358 - 22 = 620 for the grid.
  return std::max(0.0, std::min(0.42 * bodyWidth_, bodyHeight_ * deckShareCardAspect));
}

double DeckShareViewerModel::gridAreaWidth() const {
  return std::max(0.0, bodyWidth_ - previewWidth() - deck_viewer_detail::previewGap);
}

double DeckShareViewerModel::gridAreaHeight() const {
  return std::max(0.0, bodyHeight_ - deck_viewer_detail::legalityRoom);
}

DeckShareFit DeckShareViewerModel::fit() const { return fitDeckShareEntries(entries_, gridAreaWidth(), gridAreaHeight()); }

QVariantList DeckShareViewerModel::cells() const {
  const auto fitted = fit();
  const double width = fitted.cardWidth;
  const double height = width / deckShareCardAspect;
  const double gap = deckShareSpacingForCardWidth(width);
  // gridWidth and gridHeight compute the fit again from the same entries and size, so they agree
  // with the one held here.
  const double grid = gridWidth();
  // The grid sits at the right edge of its area, centred vertically; each row centred in it.
  const double left = gridAreaWidth() - grid;
  // A grid taller than its area starts at the top instead of above it.
  const double top = std::max(0.0, (gridAreaHeight() - gridHeight()) / 2);
  QVariantList cells;
  double y = top;
  for (const auto& row : fitted.rows) {
    // Shorter rows are indented by half the difference: with cards 110 wide and gaps of 8, a row
    // of two is 228 in a grid of 346 and starts 59 further in.
    double x = left + (grid - deckShareDialogRowWidth(row.size(), width, gap)) / 2;
    for (const auto& entry : row) {
      const auto id = QString::fromStdString(entry.cardId);
      cells.push_back(QVariantMap{{QStringLiteral("cardId"), id},
                                  {QStringLiteral("label"), QString::fromStdString(deckShareCardLabel(share_, cards_, entry.cardId))},
                                  {QStringLiteral("quantity"), entry.isLeader ? 1 : static_cast<int>(entry.count)},
                                  {QStringLiteral("isLeader"), entry.isLeader},
                                  {QStringLiteral("known"), cards_.contains(entry.cardId)},
                                  {QStringLiteral("cardSet"), cardSetOf(entry.cardId)},
                                  {QStringLiteral("x"), x},
                                  {QStringLiteral("y"), y},
                                  {QStringLiteral("width"), width},
                                  {QStringLiteral("height"), height}});
      x += width + gap;
    }
    y += height + gap;
  }
  return cells;
}

double DeckShareViewerModel::gridWidth() const {
  const auto fitted = fit();
  double widest = 0;
  for (const auto& row : fitted.rows) {
    widest = std::max(widest, deckShareDialogRowWidth(row.size(), fitted.cardWidth,
                                                      deckShareSpacingForCardWidth(fitted.cardWidth)));
  }
  return widest;
}

double DeckShareViewerModel::gridHeight() const {
  const auto fitted = fit();
  const auto rows = static_cast<double>(fitted.rows.size());
  // Without rows the formula below would count minus one gap and give a negative height.
  if (rows == 0) return 0;
  return rows * fitted.cardWidth / deckShareCardAspect + (rows - 1) * deckShareSpacingForCardWidth(fitted.cardWidth);
}

QString DeckShareViewerModel::cardSetOf(const std::string& cardId) const {
  const auto found = cards_.find(cardId);
  return found != cards_.end() && found->second ? QString::fromStdString(found->second->set()) : QString();
}

QString DeckShareViewerModel::previewLabel() const {
  if (previewCardId_.isEmpty()) return {};
  return QString::fromStdString(deckShareCardLabel(share_, cards_, previewCardId_.toStdString()));
}

void DeckShareViewerModel::showPreview(const QString& cardId) {
  // The pending clear is cancelled before the comparison, because coming back to the card already
  // shown must also keep it from being blanked.
  clearTimer_.cancel();
  if (cardId == previewCardId_) return;
  previewCardId_ = cardId;
  Q_EMIT previewChanged();
}

void DeckShareViewerModel::schedulePreviewClear() {
  // Each call restarts the delay, so at most one clear is pending.
  clearTimer_.cancel();
  clearTimer_ = scheduler_.singleShot(deckSharePreviewClearDelay, [this] {
    if (previewCardId_.isEmpty()) return;
    previewCardId_.clear();
    Q_EMIT previewChanged();
  });
}

void DeckShareViewerModel::showSnack(const QString& text) {
  snackText_ = text;
  // The earlier message's timer would otherwise clear the new text before its four seconds are
  // over.
  snackTimer_.cancel();
  snackTimer_ = scheduler_.singleShot(std::chrono::seconds(4), [this] {
    snackText_.clear();
    Q_EMIT snackChanged();
  });
  Q_EMIT snackChanged();
}

void DeckShareViewerModel::copyDecklist() {
  const auto text = QString::fromStdString(deckShareDecklist(share_));
  if (actions_.copyText) actions_.copyText(text);
  else QGuiApplication::clipboard()->setText(text);
  showSnack(QStringLiteral("Decklist copied."));
}

void DeckShareViewerModel::shareDeck() {
  if (!actions_.shareToFriend) return;
  auto alive = alive_;
  auto sent = actions_.shareToFriend(share_);
  sent.then([this, alive](const Future<bool>& done) {
    // The share may finish after the viewer is gone, so the flag is read before any member is
    // touched.
    if (!*alive) return;
    try {
      // get rethrows a failure of the share, which is only logged; a result of false shows and
      // logs nothing.
      if (done.get()) showSnack(QStringLiteral("Deck shared."));
    } catch (const std::exception& error) {
      if (actions_.log) actions_.log(QStringLiteral("Unable to share deck: ") + QString::fromUtf8(error.what()));
    } catch (...) {
      if (actions_.log) actions_.log(QStringLiteral("Unable to share deck: unknown error"));
    }
  });
}

void DeckShareViewerModel::addToMyDecks() {
  if (!actions_.onImport) return;
  // The callable is copied to the stack, so it stays alive even if the call destroys this model;
  // no member is used afterwards.
  auto import = actions_.onImport;
  auto running = import();
  (void)running;
}

Future<void> showDeckShareViewerOverlay(QQuickItem* anyItemOfWindow, const cards::TidewakeCardsById& cards,
                                        protocol::OnlineDeckShareView share, DeckShareViewerActions actions) {
  Promise<void> closed;
  if (anyItemOfWindow == nullptr) anyItemOfWindow = itemOfActiveWindow();
  QQmlEngine* engine = anyItemOfWindow ? qmlEngine(anyItemOfWindow) : nullptr;
  if (engine == nullptr || anyItemOfWindow->window() == nullptr) {
    // The future is resolved on each early exit, so a caller waiting for the viewer to close is
    // not left hanging.
    closed.resolve();
    return closed.future();
  }
  QQmlComponent content(engine, QUrl(QStringLiteral("qrc:/ZelkOnline/SocialDeckShareViewer.qml")));
  ZelkOverlayDialogs dialogs;
  auto* result = dialogs.open(anyItemOfWindow, &content);
  if (result == nullptr) {
    closed.resolve();
    return closed.future();
  }
  // The dialog result is the model's parent and deletes it, so the model lives as long as the
  // handler below can run.
  auto* model = new DeckShareViewerModel(std::move(share), cards, std::move(actions), QtEventLoopScheduler::instance(),
                                         result);
  if (auto* dialog = result->host() ? result->host()->property("dialogItem").value<QQuickItem*>() : nullptr) {
    // The dialog item already exists when it receives the model, so its QML has to cope with
    // having no viewer until then.
    dialog->setProperty("viewer", QVariant::fromValue(static_cast<QObject*>(model)));
  }
  QObject::connect(result, &OverlayDialogResult::finished, result, [closed, model](const QVariant& value) mutable {
    // "Add to my decks" closes the dialog first, then imports.
    if (value.toString() == QStringLiteral("add")) model->addToMyDecks();
    // Resolved once an import has been started, not when it has finished.
    closed.resolve();
  });
  return closed.future();
}

}  // namespace zelk::online::social
