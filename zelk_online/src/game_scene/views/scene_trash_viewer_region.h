#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "game_scene/views/scene_gesture_pointer.h"

namespace zelk::online::game_scene::views {

// The empty-click region around the trash viewer's viewport: it watches the
// pointer events of the grid without taking them from the tiles and tells
// the viewer where each press and release landed, with the grid's scroll
// offset, so a click on a gap closes the viewer wherever the grid scrolled.
class SceneTrashViewerRegion : public ScenePointerWatcher {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(zelk::online::game_scene::views::SceneTrashViewer* viewer MEMBER viewer_ NOTIFY changed)
  Q_PROPERTY(double scrollOffset MEMBER scrollOffset_ NOTIFY changed)

 public:
  // Opaque: presses on the gaps land here, blocked from the backdrop.
  explicit SceneTrashViewerRegion(QQuickItem* parent = nullptr) : ScenePointerWatcher(true, parent) {}

 Q_SIGNALS:
  void changed();

 protected:
  void watchPointer(const SceneGesturePointer& pointer) override;

 private:
  QPointer<SceneTrashViewer> viewer_;
  double scrollOffset_ = 0;
};

}  // namespace zelk::online::game_scene::views
