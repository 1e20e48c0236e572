#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// The records stay out of this header: the QML type registration includes it
// beside Qt headers whose keywords they use as names.
namespace zelk::protocol {
struct OnlineRoomView;
}
namespace zelk::online::game_scene {
class GameSceneSession;
}

namespace zelk::online::game_scene::views {

// The room's dock before the match: leave, wait, or choose who goes first.
class SceneRoomActionDockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the room table")
  Q_PROPERTY(QString content READ content NOTIFY changed)
  Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)
  Q_PROPERTY(bool viewerChooses READ viewerChooses NOTIFY changed)

 public:
  explicit SceneRoomActionDockModel(QObject* parent = nullptr);
  ~SceneRoomActionDockModel() override;

  // The session must outlive the model.
  void setInput(GameSceneSession* session, const protocol::OnlineRoomView* room);
  void setBackToHome(std::function<void()> backToHome) { backToHome_ = std::move(backToHome); }

  [[nodiscard]] QString content() const;
  [[nodiscard]] QString waitingText() const;
  [[nodiscard]] bool viewerChooses() const;

  Q_INVOKABLE void backToHome();
  Q_INVOKABLE void chooseFirst(bool viewerGoesFirst);

 Q_SIGNALS:
  void changed();

 private:
  GameSceneSession* session_ = nullptr;
  std::unique_ptr<protocol::OnlineRoomView> room_;
  std::function<void()> backToHome_{};
};

}  // namespace zelk::online::game_scene::views
