// The piles read the view model, whose records come before any Qt header.
#include "game_scene/views/scene_board_rows.h"
#include "game_scene/views/scene_view_style.h"

#include <QQmlEngine>

#include "enum_names.h"
#include "game_scene/game_scene_layout.h"
#include "game_scene/views/scene_badges.h"
#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_dragged_don_group.h"
#include "settings/color_themes.h"
#include "theme/zelk_theme.h"

namespace zelk::online::game_scene::views {
namespace {

// A kind name the enumeration does not know falls back to `power`, so a misspelt kind in QML still
// gets a label to colour instead of an error.
engine::CardEffectLabel labelOf(const QString& kind, const QString& id, const QString& text) {
  return engine::CardEffectLabel{
      .id = id.toStdString(),
      .text = text.toStdString(),
      .kind = engine::enumFromName<engine::CardEffectLabelKind>(kind.toStdString())
                  .value_or(engine::CardEffectLabelKind::power)};
}

}  // namespace

// The counter goes up before the signal, so a binding that rereads `revision` on `changed` finds
// the new number and evaluates its colours again.
SceneViewStyle::SceneViewStyle(QObject* parent) : QObject(parent) {
  connect(&ZelkTheme::instance(), &ZelkTheme::changed, this, [this] {
    ++revision_;
    Q_EMIT changed();
  });
}

// Created on the first call and never deleted, so no destructor of it runs during static teardown,
// when the application object may already be gone.
SceneViewStyle& SceneViewStyle::instance() {
  static SceneViewStyle* style = new SceneViewStyle;
  return *style;
}

// QML and C++ callers share the one instance. Without the explicit C++ ownership the engine would
// delete the singleton together with itself, and `instance()` would go on handing out a dangling
// reference.
SceneViewStyle* SceneViewStyle::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

// The colour comes from the label as a whole (kind, id and text) and from the scheme current at
// the time of the call; nothing is cached, so the view has to ask again after a theme change.
QColor SceneViewStyle::effectLabelBackground(const QString& kind, const QString& id, const QString& text) const {
  return effectLabelBackgroundColor(labelOf(kind, id, text), currentColorScheme());
}

QColor SceneViewStyle::effectLabelForeground(const QString& kind, const QString& id, const QString& text) const {
  return effectLabelForegroundColor(labelOf(kind, id, text), currentColorScheme());
}

// The keys are the property names QML reads, so renaming one here breaks the bindings without a
// compile error.
QVariantMap SceneViewStyle::badgeMetrics(double scale) const {
  const BadgeMetrics metrics{scale};
  return {{QStringLiteral("minSize"), metrics.minSize()},
          {QStringLiteral("fontSize"), metrics.fontSize()},
          {QStringLiteral("verticalPadding"), metrics.verticalPadding()},
          {QStringLiteral("horizontalPadding"), metrics.horizontalPadding()},
          {QStringLiteral("radius"), metrics.radius()}};
}

QColor SceneViewStyle::badgeFill() const { return colorWithAlpha(schemeInverseSurface(currentColorScheme()), tinyBadgeFillAlpha); }

QColor SceneViewStyle::badgeText() const { return schemeOnInverseSurface(currentColorScheme()); }

QColor SceneViewStyle::logPillFill() const { return schemeSurfaceContainerHighest(currentColorScheme()); }

QColor SceneViewStyle::foregroundFor(const QColor& background) const {
  return QColor::fromRgba(settings::foregroundForBackground(background.rgba()));
}

QColor SceneViewStyle::translucentPanel() const { return translucentPanelColor(currentColorScheme()); }

// The panel lets the background show through, so the text colour is chosen from both the theme's
// background and the panel colour.
QColor SceneViewStyle::panelForeground() const {
  return foregroundForPanel(ZelkTheme::instance().background(), translucentPanel());
}

// A card that is both targetable and selected gets the tertiary colour, because that test returns
// first.
QColor SceneViewStyle::defaultHaloColor(bool targetable, bool selected) const {
  if (targetable) return schemeTertiary(currentColorScheme());
  if (selected) return currentColorScheme().primary;
  return Qt::transparent;
}

// A theme without a valid accent colour falls back to the scheme's error colour, so the halo is
// not left with an invalid one.
QColor SceneViewStyle::alertHaloColor() const {
  const QColor accent = ZelkTheme::instance().accent();
  return accent.isValid() ? accent : currentColorScheme().error;
}

QColor SceneViewStyle::withAlpha(const QColor& color, double alpha) const { return colorWithAlpha(color, alpha); }

// Besides the two radii and the halo width, the row carries `badgeScale`, so that a card's badges
// follow the size the card is drawn at.
QVariantMap SceneViewStyle::cardMetrics(double width, double height) const {
  const SceneSize size{width, height};
  return {{QStringLiteral("frameRadius"), sceneCardFrameRadius(size)},
          {QStringLiteral("imageRadius"), sceneCardImageRadiusForSize(size)},
          {QStringLiteral("haloWidth"), sceneCardHaloBorderWidth(size)},
          {QStringLiteral("badgeScale"), badgeScaleForCardSize({width, height})}};
}

double SceneViewStyle::cardShadowBlur() const { return sceneCardShadowBlur; }

QVariantList SceneViewStyle::cardHaloShadows() const {
  QVariantList shadows;
  for (const SceneShadow& shadow : sceneCardHaloShadows()) {
    shadows.append(QVariantMap{{QStringLiteral("opacity"), shadow.opacity},
                               {QStringLiteral("spread"), shadow.spread},
                               {QStringLiteral("blur"), shadow.blur}});
  }
  return shadows;
}

double SceneViewStyle::imageRadius(double width, double height) const {
  return sceneCardImageRadiusForSize({width, height});
}

// The `views::` qualifier is needed: the bare name would find this method first and call itself
// without end.
double SceneViewStyle::easeInOutCubic(double t) const { return views::easeInOutCubic(t); }

// Both visual lengths must be zero or more to count. 80 by -1 is treated as no visual size at all,
// while 0 by 0 is passed on as a real size.
QSizeF SceneViewStyle::drawnSize(double boxWidth, double boxHeight, double visualWidth, double visualHeight,
                                 bool rested, bool turnedBox) const {
  const std::optional<QSizeF> visual =
      visualWidth >= 0 && visualHeight >= 0 ? std::optional<QSizeF>(QSizeF(visualWidth, visualHeight)) : std::nullopt;
  return sceneCardDrawnSize({boxWidth, boxHeight}, visual, rested, turnedBox);
}

// The count is raised to zero before the cast, since -1 would turn into the largest `std::size_t`.
QVariantMap SceneViewStyle::draggedDonGroup(int count, double width, double height) const {
  const auto layout = draggedDonGroupLayout(static_cast<std::size_t>(std::max(0, count)), {width, height});
  return {{QStringLiteral("cardWidth"), layout.cardWidth},
          {QStringLiteral("cardHeight"), layout.cardHeight},
          {QStringLiteral("step"), layout.step}};
}

// Any negative `layoutCount` becomes an empty optional; 0 is passed on as a real count. The two
// differ, so a caller that has no layout count must not send 0.
QVariantMap SceneViewStyle::pileLayout(int count, double scale, double width, double height, const QString& pileKey,
                                       int layoutCount) const {
  return scenePileLayoutRow(scenePileLayout(count, scale, {width, height}, pileKey,
                                            layoutCount >= 0 ? std::optional<int>(layoutCount) : std::nullopt));
}

// An empty preview becomes a JavaScript null. An empty map would arrive in QML as an object, which
// counts as true in a plain `if (preview)` test.
QVariant SceneViewStyle::visibleCardPreview(const QString& cardId, const QString& label, const QString& sceneCardId,
                                            bool faceDown, bool unknown) const {
  const QVariantMap preview = sceneVisibleCardPreview(cardId, label, sceneCardId, faceDown, unknown);
  return preview.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(preview);
}

QString SceneViewStyle::selectionOrderKey(const QString& interactionId, int selectionOrder) const {
  return sceneCardSelectionOrderKey(interactionId, selectionOrder);
}

}  // namespace zelk::online::game_scene::views
