#pragma once

// The viewer of a shared deck, as a dialog over the window: the fitted grid of
// large pictures beside the preview of the card under the pointer, the legality
// badge, and the three actions (copy the deck list, pass it on, add it to the
// own decks). Other screens open it too, through showDeckShareViewerOverlay.

#include "social/friends_deck_share.h"
#include "scheduler.h"
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace zelk::online::social {

inline constexpr std::chrono::milliseconds deckSharePreviewClearDelay{50};

struct DeckShareViewerActions {
  // Opens the friend picker and sends the share to the friend chosen; completes
  // with whether it was sent.
  std::function<Future<bool>(protocol::OnlineDeckShareView share)> shareToFriend{};
  // Runs after the dialog closed; handles its own failures.
  std::function<Future<void>()> onImport{};
  std::function<void(const QString&)> copyText{};
  std::function<void(const QString&)> log{};
};

class DeckShareViewerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the deck viewer")
  // The body's box, set by the view.
  Q_PROPERTY(double bodyWidth READ bodyWidth WRITE setBodyWidth NOTIFY layoutChanged)
  Q_PROPERTY(double bodyHeight READ bodyHeight WRITE setBodyHeight NOTIFY layoutChanged)
  Q_PROPERTY(double previewWidth READ previewWidth NOTIFY layoutChanged)
  // Each cell: cardId, label, quantity, isLeader, x, y, width, height.
  Q_PROPERTY(QVariantList cells READ cells NOTIFY layoutChanged)
  Q_PROPERTY(double gridWidth READ gridWidth NOTIFY layoutChanged)
  Q_PROPERTY(double gridHeight READ gridHeight NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap legality READ legality CONSTANT)
  Q_PROPERTY(QString previewCardId READ previewCardId NOTIFY previewChanged)
  Q_PROPERTY(QString previewLabel READ previewLabel NOTIFY previewChanged)
  Q_PROPERTY(QString previewCardSet READ previewCardSet NOTIFY previewChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)

 public:
  DeckShareViewerModel(protocol::OnlineDeckShareView share, cards::TidewakeCardsById cards,
                       DeckShareViewerActions actions, Scheduler& scheduler, QObject* parent = nullptr);
  ~DeckShareViewerModel() override;

  double bodyWidth() const { return bodyWidth_; }
  void setBodyWidth(double width);
  double bodyHeight() const { return bodyHeight_; }
  void setBodyHeight(double height);
  double previewWidth() const;
  QVariantList cells() const;
  double gridWidth() const;
  double gridHeight() const;
  QVariantMap legality() const { return legality_; }
  QString previewCardId() const { return previewCardId_; }
  QString previewLabel() const;
  QString previewCardSet() const { return cardSetOf(previewCardId_.toStdString()); }
  QString snackText() const { return snackText_; }

  // The pointer entered a card / left one: the preview follows without a blank
  // between two cards, and clears a moment after the pointer left the grid.
  Q_INVOKABLE void showPreview(const QString& cardId);
  Q_INVOKABLE void schedulePreviewClear();
  Q_INVOKABLE void copyDecklist();
  Q_INVOKABLE void shareDeck();
  // The view closes the dialog first, then calls this.
  Q_INVOKABLE void addToMyDecks();

  [[nodiscard]] const std::vector<DeckShareEntry>& entries() const { return entries_; }

 Q_SIGNALS:
  void layoutChanged();
  void previewChanged();
  void snackChanged();

 private:
  void showSnack(const QString& text);
  [[nodiscard]] QString cardSetOf(const std::string& cardId) const;
  [[nodiscard]] DeckShareFit fit() const;
  [[nodiscard]] double gridAreaWidth() const;
  [[nodiscard]] double gridAreaHeight() const;

  protocol::OnlineDeckShareView share_;
  cards::TidewakeCardsById cards_;
  DeckShareViewerActions actions_;
  Scheduler& scheduler_;
  std::vector<DeckShareEntry> entries_;
  QVariantMap legality_;
  double bodyWidth_ = 0;
  double bodyHeight_ = 0;
  QString previewCardId_;
  ScheduledTask clearTimer_;
  QString snackText_;
  ScheduledTask snackTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Shows the viewer over the window of `anyItemOfWindow` (none: the window the
// player works in); completes when it closes, at once without a window.
Future<void> showDeckShareViewerOverlay(QQuickItem* anyItemOfWindow, const cards::TidewakeCardsById& cards,
                                        protocol::OnlineDeckShareView share, DeckShareViewerActions actions);

}  // namespace zelk::online::social
