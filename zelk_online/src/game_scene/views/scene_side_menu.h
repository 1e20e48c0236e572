#pragma once

// The session and controller records come before any Qt header, whose keywords they use
// as names.
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_session.h"
#include "room_records.h"
#pragma pop_macro("slots")

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scheduler.h"

namespace zelk::online::game_scene::views {

// The text of the menu's large buttons. It stands in for the action buttons' own text
// style (the theme's medium title at 29.76 and weight 700) until the two share one.
struct SceneActionButtonTextStyle {
  double pixelSize = 29.76;
  int weight = 700;
};
[[nodiscard]] SceneActionButtonTextStyle sceneSideMenuActionButtonTextStyle();

// The request line. The sentence is looked up with the name's place in it, so each language
// puts the name where it belongs; the name itself never goes to the lookup.
[[nodiscard]] QString sceneHandViewRequestSentence(const std::string& requesterName);

// What the side menu reads of the online client and asks of it.
class SceneSideMenuClient {
 public:
  virtual ~SceneSideMenuClient() = default;
  [[nodiscard]] virtual std::optional<protocol::OnlineRoomView> menuRoom() const = 0;
  // The user name that came with a pending request; none while none waits.
  [[nodiscard]] virtual std::optional<std::string> pendingSpectatorHandViewRequester() const = 0;
  [[nodiscard]] virtual std::optional<std::string> pendingTrainingHandViewRequester() const = 0;
  // Each clears its request and notifies before the answer is sent.
  virtual void respondSpectatorHandView(bool accept) = 0;
  virtual void respondTrainingOpponentHandView(bool accept) = 0;
};

enum class SceneSideMenuEntryKind { button, requestText, requestAnswers, gap };

// One row of the menu, top to bottom. Buttons are "outlined", "filled" or "danger"; a
// request's answers are a "Decline" and an "Allow" button.
struct SceneSideMenuEntry {
  SceneSideMenuEntryKind kind = SceneSideMenuEntryKind::gap;
  QString key{};
  // A button's English text (looked up by the view), or a request's whole sentence.
  QString text{};
  QString buttonKind{};
  QString icon{};
  bool enabled = true;
  QString declineKey{};
  QString allowKey{};
};

struct SceneSideMenuInputs {
  const GameSceneSession* session = nullptr;
  // None unless the session is the online client.
  const SceneSideMenuClient* client = nullptr;
  bool canConcede = false;
  bool returnToReplay = false;
};

[[nodiscard]] std::vector<SceneSideMenuEntry> sceneSideMenuEntries(const SceneSideMenuInputs& inputs);

// The screen's actions behind the menu's items.
struct SceneSideMenuCallbacks {
  std::function<void()> closeMenu{};
  std::function<void()> onBackToHome{};
  std::function<void()> onConcede{};
  std::function<void()> onReportBug{};
  std::function<void()> onReportOpponent{};
  std::function<void()> onOpenOpponentProfile{};
  std::function<void()> onMuteOpponent{};
  // Present only when the screen has a replay to go back to.
  std::function<void()> onReturnToReplay{};
};

// The match screen's menu. It keeps nothing of its own: every rebuild reads the active
// session, the controller and the client again.
class SceneSideMenuModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  // Rows of { kind, key, text, buttonKind, icon, enabled, declineKey, allowKey }.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  Q_PROPERTY(double actionTextSize READ actionTextSize CONSTANT)
  Q_PROPERTY(int actionTextWeight READ actionTextWeight CONSTANT)

 public:
  explicit SceneSideMenuModel(Scheduler& scheduler, QObject* parent = nullptr);

  void setSession(GameSceneSession* session) { session_ = session; }
  void setController(const GameSceneController* controller) { controller_ = controller; }
  void setClient(SceneSideMenuClient* client) { client_ = client; }
  void setCallbacks(SceneSideMenuCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // Reads everything again and tells the view.
  void rebuild();

  [[nodiscard]] const std::vector<SceneSideMenuEntry>& entryList() const { return entries_; }
  [[nodiscard]] QVariantList entries() const;
  [[nodiscard]] double actionTextSize() const { return sceneSideMenuActionButtonTextStyle().pixelSize; }
  [[nodiscard]] int actionTextWeight() const { return sceneSideMenuActionButtonTextStyle().weight; }

  // A press on the item with this key: the menu closes first, then the item acts.
  Q_INVOKABLE void press(const QString& key);

 Q_SIGNALS:
  void changed();

 private:
  [[nodiscard]] bool offers(const QString& key) const;
  void afterNextFrame(std::function<void()> callback);

  Scheduler& scheduler_;
  GameSceneSession* session_ = nullptr;
  const GameSceneController* controller_ = nullptr;
  SceneSideMenuClient* client_ = nullptr;
  SceneSideMenuCallbacks callbacks_{};
  std::vector<SceneSideMenuEntry> entries_{};
  // Destroying the menu cancels the callbacks still waiting for their frame.
  struct Waiting {
    std::shared_ptr<bool> done;
    ScheduledTask task;
  };
  std::vector<Waiting> waiting_{};
};

}  // namespace zelk::online::game_scene::views
