#pragma once

// The one open request for the deck image picker dialog: what it shows and the
// answer its caller awaits. The lobby and the friends page ask through it, and
// the shared picker bridge shows it and hands the choice back.

#include "battle/battle_screen_values.h"
#include "online/online_future.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <vector>

namespace zelk::online::battle {

class DeckPickerRequest : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerKeyPrefix READ pickerKeyPrefix NOTIFY pickerChanged)
  Q_PROPERTY(QVariantList pickerItems READ pickerItemsList NOTIFY pickerChanged)

 public:
  explicit DeckPickerRequest(QObject* parent = nullptr);
  // A request still open when its owner goes is answered as dismissed.
  ~DeckPickerRequest() override;

  // Opens the picker; an earlier open request is answered as dismissed first.
  // Completes with the chosen deck's id, or none when dismissed.
  Future<std::optional<std::string>> ask(std::vector<DeckImagePickerItem> items, std::string keyPrefix,
                                         std::string title);

  bool pickerOpen() const { return open_.has_value(); }
  QString pickerTitle() const;
  QString pickerKeyPrefix() const;
  QVariantList pickerItemsList() const;
  [[nodiscard]] const std::vector<DeckImagePickerItem>& pickerItems() const;

  Q_INVOKABLE void choosePickerDeck(const QString& deckId);
  Q_INVOKABLE void dismissPicker();

 Q_SIGNALS:
  void pickerChanged();

 private:
  struct Open {
    std::string keyPrefix;
    std::string title;
    std::vector<DeckImagePickerItem> items;
    Promise<std::optional<std::string>> answer;
  };
  void answer(std::optional<std::string> deckId);

  std::optional<Open> open_;
};

}  // namespace zelk::online::battle
