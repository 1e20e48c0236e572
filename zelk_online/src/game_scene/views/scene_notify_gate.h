#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace zelk::online::game_scene::views {

// Remembers what the properties announced by one notify signal last read, so that a
// rebuild which leaves every one of them as it was announces nothing. The table rebuilds
// on every pointer move and every frame a screen build runs; each needless notification
// re-runs every binding on those properties and turns every map they hold into a fresh
// script object.
class SceneNotifyGate {
 public:
  template <typename Signal>
  explicit SceneNotifyGate(Signal signal) : signal_(QMetaMethod::fromSignal(signal).methodIndex()) {}

  // True on the first call and whenever a property reads otherwise than on the last call.
  [[nodiscard]] bool changed(const QObject& object) {
    const QMetaObject& meta = *object.metaObject();
    if (!last_) {
      for (int i = 0; i < meta.propertyCount(); ++i) {
        if (meta.property(i).notifySignalIndex() == signal_) properties_.push_back(i);
      }
    }
    QVariantList values;
    values.reserve(static_cast<qsizetype>(properties_.size()));
    for (const int index : properties_) values.push_back(meta.property(index).read(&object));
    if (last_ && *last_ == values) return false;
    last_ = std::move(values);
    return true;
  }

 private:
  int signal_;
  std::vector<int> properties_{};
  std::optional<QVariantList> last_{};
};

}  // namespace zelk::online::game_scene::views
