/*
 * Holds the state behind the bug report form and turns it into one send. The view's edits pass
 * through the setters, which refuse changes during a send and emit changed() so that the bindings
 * read the new values. submit() validates, builds a draft and hands it to the request's submit
 * function together with a callback. That callback either finishes the dialog or reopens it with
 * an error. finished() is emitted at most once, by a successful send or by a cancel.
 */
#include "game_scene/screen/game_scene_screen_bug_report_dialog.h"

#include <QVariantMap>

#include "game_scene/screen/game_scene_screen_periphery.h"

namespace zelk::online::game_scene {

QString gameBugReportCardLabel(const SceneBugReportCard& card) {
  return QString::fromStdString(card.cardId) + QStringLiteral(" \u2014 ") + QString::fromStdString(card.name);
}

detail::GameBugReportDialogState::GameBugReportDialogState(SceneBugReportRequest request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {}

// A late answer then finds either the flag false or the weak pointer expired, and touches nothing
// here.
detail::GameBugReportDialogState::~GameBugReportDialogState() { *alive_ = false; }

QString detail::GameBugReportDialogState::category() const {
  return category_ == protocol::OnlineBugReportCategory::rules ? QStringLiteral("rules") : QStringLiteral("animation");
}

QString detail::GameBugReportDialogState::scope() const {
  return scope_ == protocol::OnlineBugReportScope::global ? QStringLiteral("global") : QStringLiteral("card");
}

QVariantList detail::GameBugReportDialogState::cardOptions() const {
  QVariantList rows;
  for (const auto& card : options_) {
    rows.append(QVariantMap{{QStringLiteral("cardId"), QString::fromStdString(card.cardId)},
                            {QStringLiteral("name"), QString::fromStdString(card.name)},
                            {QStringLiteral("label"), gameBugReportCardLabel(card)}});
  }
  return rows;
}

QString detail::GameBugReportDialogState::selectedCardId() const {
  return selectedCard_ ? QString::fromStdString(selectedCard_->cardId) : QString();
}

int detail::GameBugReportDialogState::messageLimit() const { return static_cast<int>(protocol::bugReportMessageLimit); }

void detail::GameBugReportDialogState::setCategory(const QString& category) {
  if (submitting_) return;
  // Any text other than "animation" selects rules.
  const auto chosen = category == QStringLiteral("animation") ? protocol::OnlineBugReportCategory::animation
                                                              : protocol::OnlineBugReportCategory::rules;
  if (chosen == category_) return;
  category_ = chosen;
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::setScope(const QString& scope) {
  if (submitting_) return;
  const auto chosen =
      scope == QStringLiteral("card") ? protocol::OnlineBugReportScope::card : protocol::OnlineBugReportScope::global;
  if (chosen == scope_) return;
  scope_ = chosen;
  // Dropping the card concern also drops the choice and the search, so switching back to "card"
  // starts empty.
  if (scope_ == protocol::OnlineBugReportScope::global) {
    selectedCard_.reset();
    cardSearchText_.clear();
    options_.clear();
  }
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::setMessage(const QString& message) {
  if (submitting_ || message == message_) return;
  message_ = message;
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::setSearchText(const QString& text) {
  if (submitting_) return;
  // Choosing an option puts its label into the field, and that same text coming back must not undo
  // the choice. One changed character does, and the search then runs on the new text.
  if (selectedCard_ && text != gameBugReportCardLabel(*selectedCard_)) selectedCard_.reset();
  options_ = selectedCard_ ? std::vector<SceneBugReportCard>{}
                           : sceneBugReportCardOptions(request_.cards, text.toStdString());
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::chooseOption(int index) {
  // The index comes from the view and may refer to a list that has since shrunk.
  if (submitting_ || index < 0 || static_cast<std::size_t>(index) >= options_.size()) return;
  // Copied out before options_ is cleared below.
  selectedCard_ = options_[static_cast<std::size_t>(index)];
  cardSearchText_ = gameBugReportCardLabel(*selectedCard_);
  options_.clear();
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::submit() {
  if (submitting_ || finished_) return;
  const QString description = message_.trimmed();
  // The three refusals below are the dialog's own texts; only a failed send turns this off.
  errorTextIsOwn_ = true;
  if (description.isEmpty()) {
    errorText_ = QString::fromLatin1(bugReportEmptyMessageText);
  } else if (scope_ == protocol::OnlineBugReportScope::card && !selectedCard_) {
    errorText_ = QString::fromLatin1(bugReportMissingCardText);
  } else if (!request_.submit) {
    errorText_ = QString::fromLatin1(bugReportNoSubmitterText);
  } else {
    // Set before the submitter is called, since it may answer at once: the callback's reset to
    // false would otherwise be overwritten and the form would stay locked.
    submitting_ = true;
    errorText_.reset();
    Q_EMIT changed();
    SceneBugReportDraft draft{.message = description.toStdString(), .category = category_, .scope = scope_};
    // The card is present here, because a card report without one was refused above.
    if (scope_ == protocol::OnlineBugReportScope::card) draft.cardId = selectedCard_->cardId;
    SceneBugReportDone done = [this, alive = std::weak_ptr<bool>(alive_)](const std::optional<std::string>& error) {
      const auto held = alive.lock();
      // Also drops a second answer after a successful one.
      if (!held || !*held || finished_) return;
      if (!error) {
        // submitting_ stays true on success, so the form remains locked while it closes.
        finish(true);
        return;
      }
      // A failure unlocks the form with its contents kept, so the player can send again.
      submitting_ = false;
      errorText_ = QString::fromStdString(*error);
      errorTextIsOwn_ = false;
      Q_EMIT changed();
    };
    request_.submit(draft, std::move(done));
    return;
  }
  Q_EMIT changed();
}

void detail::GameBugReportDialogState::cancel() {
  // Ignored during a send; the dialog then waits for the answer.
  if (!submitting_) finish(false);
}

void detail::GameBugReportDialogState::finish(bool sent) {
  if (finished_) return;
  finished_ = true;
  Q_EMIT finished(sent);
}

}  // namespace zelk::online::game_scene
