// The pill colours read the history records, which come before any Qt header.
#include "game_scene/views/scene_history_pills.h"
#include "game_scene/views/scene_history_style.h"

#include <QQmlEngine>

#include "game_scene/views/scene_badges.h"
#include "settings/color_themes.h"
#include "theme/zelk_theme.h"

namespace zelk::online::game_scene::views {
namespace {

// The reverse of sideName. An unknown name is no error and gives the untinted pill.
SceneHistorySide sideOfName(const QString& name) {
  if (name == QLatin1String("viewer")) return SceneHistorySide::viewer;
  if (name == QLatin1String("opponent")) return SceneHistorySide::opponent;
  return SceneHistorySide::none;
}

// An invalid colour stands for a role the scheme leaves unset.
QColor orElse(const QColor& color, const QColor& fallback) { return color.isValid() ? color : fallback; }

}  // namespace

// A QML binding that calls the colour methods cannot tell that they depend on the theme; reading
// revision gives it something to follow. The count goes up before the signal, so bindings that run
// on it read the new value.
SceneHistoryStyle::SceneHistoryStyle(QObject* parent) : QObject(parent) {
  connect(&ZelkTheme::instance(), &ZelkTheme::changed, this, [this] {
    ++revision_;
    Q_EMIT changed();
  });
}

// Made on first use and not deleted, so no destructor runs during static teardown.
SceneHistoryStyle& SceneHistoryStyle::instance() {
  static auto* style = new SceneHistoryStyle;
  return *style;
}

// The engine would otherwise own what a singleton factory returns and delete it on shutdown,
// though C++ code and other engines share this one object.
SceneHistoryStyle* SceneHistoryStyle::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

QColor SceneHistoryStyle::pillColor(const QString& side) const {
  return historyPillColor(sideOfName(side), ZelkTheme::instance().scheme());
}

// Chosen from the blended fill the pill really has, so it follows both side and theme.
QColor SceneHistoryStyle::pillTextColor(const QString& side) const {
  return QColor::fromRgba(settings::foregroundForBackground(pillColor(side).rgba()));
}

QColor SceneHistoryStyle::nestedBorderColor(int depth) const {
  return historyNestedBorderColor(depth, ZelkTheme::instance().scheme());
}

QColor SceneHistoryStyle::chatBubbleFill(bool mine) const {
  return mine ? schemePrimaryContainer(currentColorScheme()) : schemeSurfaceContainerHighest(currentColorScheme());
}

QColor SceneHistoryStyle::chatBubbleText(bool mine) const {
  return mine ? orElse(currentColorScheme().onPrimaryContainer, currentColorScheme().onPrimary)
              : orElse(currentColorScheme().onSurfaceVariant, currentColorScheme().onSurface);
}

QColor SceneHistoryStyle::chatComposerFill() const { return schemeSurfaceContainerLow(currentColorScheme()); }

// The scheme has no role of its own for text on the background: text on the surface stands in.
QColor SceneHistoryStyle::chatComposerLine() const { return orElse(currentColorScheme().outlineVariant, currentColorScheme().onSurface); }

QColor SceneHistoryStyle::chatIconColor() const { return orElse(currentColorScheme().onSurfaceVariant, currentColorScheme().onSurface); }

}  // namespace zelk::online::game_scene::views
