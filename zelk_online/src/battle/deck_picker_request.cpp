/*
 * Keeps at most one pending question in open_ and turns the dialog's outcome into the completion
 * of a future. ask fills open_ and signals the views; a choice or a dismissal goes through answer,
 * which empties open_, signals again and then resolves the caller's promise. The getters read
 * open_ and give empty values while it is unset.
 */
#include "battle/deck_picker_request.h"

#include <QVariantMap>

namespace zelk::online::battle {

DeckPickerRequest::DeckPickerRequest(QObject* parent) : QObject(parent) {}

DeckPickerRequest::~DeckPickerRequest() {
  if (open_) open_->answer.resolve(std::nullopt);
}

Future<std::optional<std::string>> DeckPickerRequest::ask(std::vector<DeckImagePickerItem> items,
                                                          std::string keyPrefix, std::string title) {
  if (open_) open_->answer.resolve(std::nullopt);
  open_.emplace(Open{std::move(keyPrefix), std::move(title), std::move(items), {}});
  // Taken before the signal: a listener that answers at once empties open_, and it could not be
  // read afterwards.
  auto answer = open_->answer.future();
  Q_EMIT pickerChanged();
  return answer;
}

void DeckPickerRequest::answer(std::optional<std::string> deckId) {
  if (!open_) return;
  // The promise is lifted out and open_ emptied first, so a waiter that asks again while being
  // resolved does not have its new request wiped here.
  auto promise = open_->answer;
  open_.reset();
  Q_EMIT pickerChanged();
  promise.resolve(std::move(deckId));
}

void DeckPickerRequest::choosePickerDeck(const QString& deckId) { answer(deckId.toStdString()); }

void DeckPickerRequest::dismissPicker() { answer(std::nullopt); }

QString DeckPickerRequest::pickerTitle() const {
  return open_ ? QString::fromStdString(open_->title) : QString();
}

QString DeckPickerRequest::pickerKeyPrefix() const {
  return open_ ? QString::fromStdString(open_->keyPrefix) : QString();
}

const std::vector<DeckImagePickerItem>& DeckPickerRequest::pickerItems() const {
  // Static because a reference is returned and must outlive the call.
  static const std::vector<DeckImagePickerItem> none;
  return open_ ? open_->items : none;
}

QVariantList DeckPickerRequest::pickerItemsList() const {
  QVariantList list;
  for (const auto& item : pickerItems()) {
    list.push_back(QVariantMap{{"deckId", QString::fromStdString(item.deckId)},
                               {"deckName", QString::fromStdString(item.deckName)},
                               {"leaderId", QString::fromStdString(item.leaderId)},
                               {"leaderName", item.leader ? QString::fromStdString(item.leader->name()) : QString()},
                               {"leaderSet", item.leader ? QString::fromStdString(item.leader->set()) : QString()},
                               {"label", item.label ? QString::fromStdString(*item.label) : QString()}});
  }
  return list;
}

}  // namespace zelk::online::battle
