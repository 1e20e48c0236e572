#pragma once

// The training tools' records come before any Qt header, whose keywords they use as names.
#include "game_scene/screen/game_scene_screen_training.h"
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <string>

namespace zelk::online::game_scene {

class SceneOnlineClient;

// The frame's colour: an opaque cyan.
[[nodiscard]] QColor trainingBorderColor();

// What the training overlay draws over the match screen: the frame, the dock and
// whether the deck viewer is open. The page refreshes it on every rebuild.
class TrainingToolsOverlayModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the match page")
  Q_PROPERTY(bool toolsVisible READ toolsVisible NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantList dockEntries READ dockEntries NOTIFY changed)
  Q_PROPERTY(double dockX READ dockX NOTIFY changed)
  Q_PROPERTY(double dockY READ dockY NOTIFY changed)
  Q_PROPERTY(double dockWidth READ dockWidth NOTIFY changed)
  Q_PROPERTY(double dockHeight READ dockHeight NOTIFY changed)
  Q_PROPERTY(double gap READ gap NOTIFY changed)
  Q_PROPERTY(bool horizontal READ horizontal NOTIFY changed)
  Q_PROPERTY(bool deckViewerOpen READ deckViewerOpen NOTIFY changed)
  Q_PROPERTY(bool deckViewerClosing READ deckViewerClosing NOTIFY changed)
  Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
  // The deck viewer's grid: the trash viewer's reorderable grid over the deck.
  Q_PROPERTY(zelk::online::game_scene::views::SceneTrashViewer* deckGrid READ deckGrid CONSTANT)

 public:
  explicit TrainingToolsOverlayModel(QObject* parent = nullptr);

  // Not owned; none hides the overlay.
  void setTools(GameSceneTrainingTools* tools) { tools_ = tools; }
  void setCardData(TidewakeCardsById cards) { cards_ = std::move(cards); }
  [[nodiscard]] views::SceneTrashViewer* deckGrid() { return &deckGrid_; }
  // Reads the tools and lays the dock out for the overlay's area.
  void refresh();
  // The overlay's size; the dock follows the table's fit for it.
  Q_INVOKABLE void setArea(double width, double height);

  [[nodiscard]] bool toolsVisible() const { return toolsVisible_; }
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QVariantList dockEntries() const { return entries_; }
  [[nodiscard]] double dockX() const { return dock_.rect.left; }
  [[nodiscard]] double dockY() const { return dock_.rect.top; }
  [[nodiscard]] double dockWidth() const { return dock_.rect.width(); }
  [[nodiscard]] double dockHeight() const { return dock_.rect.height(); }
  [[nodiscard]] double gap() const { return dock_.gap; }
  [[nodiscard]] bool horizontal() const { return horizontal_; }
  [[nodiscard]] bool deckViewerOpen() const { return deckViewerOpen_; }
  [[nodiscard]] bool deckViewerClosing() const { return deckViewerClosing_; }
  [[nodiscard]] QColor borderColor() const { return trainingBorderColor(); }

  // Does nothing while busy or for an entry without an action.
  Q_INVOKABLE void pressEntry(const QString& id);
  Q_INVOKABLE void closeDeckViewer();

 Q_SIGNALS:
  void changed();

 private:
  GameSceneTrainingTools* tools_ = nullptr;
  bool toolsVisible_ = false;
  bool busy_ = false;
  bool horizontal_ = false;
  bool deckViewerOpen_ = false;
  bool deckViewerClosing_ = false;
  QVariantList entries_;
  std::map<std::string, std::function<void()>> actions_;
  TrainingDockGeometry dock_{};
  SceneSize area_{};
  TidewakeCardsById cards_{};

  class DeckHandlers final : public views::SceneTrashViewerHandlers {
   public:
    explicit DeckHandlers(TrainingToolsOverlayModel& model) : model_(model) {}
    void closeTrashViewer() override { model_.closeDeckViewer(); }
    void toggleTrashViewerMerged() override {}
    void changeTrashViewerOrder(const std::vector<std::string>& ids) override;
    void selectTrashCard(const std::string& id) override { selectTrainingTrashCard(id); }
    void selectTrainingTrashCard(const std::string& id) override;
    void reorderTrainingTrashSelection(const std::vector<std::string>& ids) override;
    void showCardPreview(const QVariantMap& preview) override { static_cast<void>(preview); }
    void hideCardPreview(const std::string& sceneCardId) override { static_cast<void>(sceneCardId); }

   private:
    TrainingToolsOverlayModel& model_;
  };
  DeckHandlers deckHandlers_{*this};
  views::SceneTrashViewer deckGrid_;
};

// The training tools panel of an online training room and the banner that asks the
// other player to allow a rewind. The page refreshes it on every rebuild.
class TrainingUtilityPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the match page")
  Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY changed)
  Q_PROPERTY(QString toggleIcon READ toggleIcon NOTIFY changed)
  Q_PROPERTY(bool requestPending READ requestPending NOTIFY changed)
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
  Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
  Q_PROPERTY(QString turnLabel READ turnLabel NOTIFY changed)
  Q_PROPERTY(bool turnEnabled READ turnEnabled NOTIFY changed)
  Q_PROPERTY(QString requestText READ requestText NOTIFY changed)
  Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
  Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY changed)
  Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
  Q_PROPERTY(bool viewerIsRequester READ viewerIsRequester NOTIFY changed)
  Q_PROPERTY(bool viewerIsResponder READ viewerIsResponder NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)

 public:
  explicit TrainingUtilityPanelModel(QObject* parent = nullptr) : QObject(parent) {}

  // Not owned. The presentation belongs to the match screen, so it outlives this panel.
  void setClient(SceneOnlineClient* client) { client_ = client; }
  void setPresentation(detail::TrainingUtilityPresentation* presentation) { presentation_ = presentation; }
  void setToolsVisible(bool visible) { toolsVisible_ = visible; }
  void setOnToggleTools(std::function<void()> toggle) { onToggleTools_ = std::move(toggle); }
  void refresh();

  [[nodiscard]] QString toggleLabel() const { return text(state_.toggleLabel); }
  [[nodiscard]] QString toggleIcon() const { return text(state_.toggleIcon); }
  [[nodiscard]] bool requestPending() const { return state_.requestPending; }
  [[nodiscard]] QString actionLabel() const { return text(state_.actionLabel); }
  [[nodiscard]] bool actionEnabled() const { return state_.actionEnabled; }
  [[nodiscard]] QString turnLabel() const { return text(state_.turnLabel); }
  [[nodiscard]] bool turnEnabled() const { return state_.turnEnabled; }
  [[nodiscard]] QString requestText() const { return text(state_.requestText); }
  [[nodiscard]] bool sendEnabled() const { return state_.sendEnabled; }
  [[nodiscard]] QString pendingTitle() const { return text(state_.pendingTitle); }
  [[nodiscard]] QString pendingText() const { return text(state_.pendingText); }
  [[nodiscard]] bool viewerIsRequester() const { return state_.viewerIsRequester; }
  [[nodiscard]] bool viewerIsResponder() const { return state_.viewerIsResponder; }
  [[nodiscard]] QString bannerText() const { return text(banner_.value_or("")); }

  Q_INVOKABLE void toggleTools();
  Q_INVOKABLE void backOneAction();
  Q_INVOKABLE void backOneTurn();
  Q_INVOKABLE void resetRequest();
  Q_INVOKABLE void sendRequest();
  Q_INVOKABLE void cancelRequest();
  Q_INVOKABLE void answer(bool allow);

 Q_SIGNALS:
  void changed();

 private:
  [[nodiscard]] static QString text(const std::string& value) { return QString::fromStdString(value); }

  SceneOnlineClient* client_ = nullptr;
  detail::TrainingUtilityPresentation* presentation_ = nullptr;
  detail::TrainingUtilityPresentation fallback_{};
  bool toolsVisible_ = false;
  std::function<void()> onToggleTools_{};
  TrainingUtilityPanelState state_{};
  std::optional<std::string> banner_{};
};

}  // namespace zelk::online::game_scene
