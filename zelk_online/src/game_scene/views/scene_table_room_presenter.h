#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_table_available_size.h"

// The room's records stay out of this header: the QML type registration includes it
// beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene::views {

struct SceneRoomTableInputs;

// The room table before the first snapshot as its QML view sees it: both boards with
// each seated player's leader, deck and DON!! deck as keyed rows, the side panel's place,
// the room dock's place and the closed-room notice.
class SceneRoomTablePresenter : public SceneTableAvailableSize {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the match screen")
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* selfTiles READ selfTiles CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* opponentTiles READ opponentTiles CONSTANT)
  Q_PROPERTY(QRectF selfBoardRect READ selfBoardRect NOTIFY changed)
  Q_PROPERTY(QRectF opponentBoardRect READ opponentBoardRect NOTIFY changed)
  Q_PROPERTY(QRectF panelRect READ panelRect NOTIFY changed)
  Q_PROPERTY(QRectF dockRect READ dockRect NOTIFY changed)
  Q_PROPERTY(double gap READ gap NOTIFY changed)
  // The room dock's inner margin and button spacing, for which its height is made.
  Q_PROPERTY(double dockInset READ dockInset NOTIFY changed)
  Q_PROPERTY(double boardScale READ boardScale NOTIFY changed)
  // "online", "local" or "" for no side panel.
  Q_PROPERTY(QString sidePanel READ sidePanel NOTIFY changed)
  Q_PROPERTY(bool closed READ closed NOTIFY changed)
  Q_PROPERTY(QString closedText READ closedText CONSTANT)
  Q_PROPERTY(QString selfPlaymatId READ selfPlaymatId NOTIFY changed)
  Q_PROPERTY(QString opponentPlaymatId READ opponentPlaymatId NOTIFY changed)

 public:
  explicit SceneRoomTablePresenter(QObject* parent = nullptr);
  ~SceneRoomTablePresenter() override;

  void setRoom(const SceneRoomTableInputs& inputs);
  void clear();

  [[nodiscard]] bool ready() const;

  [[nodiscard]] SceneKeyedListModel* selfTiles() { return &selfTiles_; }
  [[nodiscard]] SceneKeyedListModel* opponentTiles() { return &opponentTiles_; }
  [[nodiscard]] QRectF selfBoardRect() const;
  [[nodiscard]] QRectF opponentBoardRect() const;
  [[nodiscard]] QRectF panelRect() const;
  [[nodiscard]] QRectF dockRect() const;
  [[nodiscard]] double gap() const;
  [[nodiscard]] double dockInset() const;
  [[nodiscard]] double boardScale() const;
  [[nodiscard]] QString sidePanel() const;
  [[nodiscard]] bool closed() const;
  [[nodiscard]] QString closedText() const;
  [[nodiscard]] QString selfPlaymatId() const;
  [[nodiscard]] QString opponentPlaymatId() const;

 Q_SIGNALS:
  void changed();

 private:
  struct State;
  void availableSizeChanged() override { rebuild(); }
  void rebuild();

  std::unique_ptr<State> state_;
  SceneKeyedListModel selfTiles_;
  SceneKeyedListModel opponentTiles_;
};

}  // namespace zelk::online::game_scene::views
