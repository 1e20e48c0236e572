#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "game_scene/views/scene_card_preview.h"

// The view model's records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene {
struct SceneActionButton;
}

namespace zelk::online::game_scene::views {

class SceneTableTargeting;

// Opens the card-actions dialog on mobile: the card's enlarged picture with its selection
// actions below. The table sets the current build before the screen asks.
class SceneSelectedCardActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(QVariantList actions READ actions NOTIFY actionsChanged)
  Q_PROPERTY(QString cardInstanceId READ cardInstanceId NOTIFY actionsChanged)

 public:
  static constexpr const char* closeLabel = "Close card actions";
  static constexpr const char* dialogKey = "game-scene-selected-card-actions";

  explicit SceneSelectedCardActions(QObject* parent = nullptr);
  ~SceneSelectedCardActions() override;

  // Copied; null while the table is not shown: nothing opens then.
  void setTargeting(const SceneTableTargeting* targeting);
  void setDialog(SceneCardPreviewDialogModel* dialog) { dialog_ = dialog; }

  // Answers whether the dialog opened. An empty preview takes the card's own.
  Q_INVOKABLE bool show(const QString& instanceId, const QVariantMap& preview = {});

  [[nodiscard]] QVariantList actions() const;
  [[nodiscard]] const std::vector<SceneActionButton>& buttons() const;
  [[nodiscard]] QString cardInstanceId() const { return cardInstanceId_; }

 Q_SIGNALS:
  void actionsChanged();

 private:
  struct State;
  std::unique_ptr<State> state_;
  QPointer<SceneCardPreviewDialogModel> dialog_{};
  QString cardInstanceId_{};
};

}  // namespace zelk::online::game_scene::views
