#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zelk::online::game_scene::views {

// The colour and size rules of the table's badges, labels and halos, read
// by the views from the current theme. `revision` changes with the theme, so
// a binding that reads it asks again.
class SceneViewStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  // The blur of a lifted card's shadow.
  Q_PROPERTY(double cardShadowBlur READ cardShadowBlur CONSTANT)
  // The two glows of a card's halo, wide then tight: {opacity, spread, blur} each.
  Q_PROPERTY(QVariantList cardHaloShadows READ cardHaloShadows CONSTANT)

 public:
  static SceneViewStyle& instance();
  static SceneViewStyle* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  [[nodiscard]] int revision() const { return revision_; }
  [[nodiscard]] double cardShadowBlur() const;
  [[nodiscard]] QVariantList cardHaloShadows() const;

  // `kind` is the label kind's name ("power", "keyword" ...).
  Q_INVOKABLE QColor effectLabelBackground(const QString& kind, const QString& id, const QString& text) const;
  Q_INVOKABLE QColor effectLabelForeground(const QString& kind, const QString& id, const QString& text) const;
  // minSize, fontSize, verticalPadding, horizontalPadding, radius.
  Q_INVOKABLE QVariantMap badgeMetrics(double scale) const;
  Q_INVOKABLE QColor badgeFill() const;
  Q_INVOKABLE QColor badgeText() const;
  Q_INVOKABLE QColor logPillFill() const;
  Q_INVOKABLE QColor foregroundFor(const QColor& background) const;
  Q_INVOKABLE QColor translucentPanel() const;
  Q_INVOKABLE QColor panelForeground() const;
  // Targetable wins over selected; neither gives transparent.
  Q_INVOKABLE QColor defaultHaloColor(bool targetable, bool selected) const;
  Q_INVOKABLE QColor alertHaloColor() const;
  Q_INVOKABLE QColor withAlpha(const QColor& color, double alpha) const;
  // Frame radius, picture radius and halo ring width for a drawn card width.
  Q_INVOKABLE QVariantMap cardMetrics(double width, double height) const;
  // The corner radius of a card picture drawn at that size.
  Q_INVOKABLE double imageRadius(double width, double height) const;
  Q_INVOKABLE double easeInOutCubic(double t) const;
  // A visual size of -1 means none: the box, turned to portrait for a rested card in a turned box.
  Q_INVOKABLE QSizeF drawnSize(double boxWidth, double boxHeight, double visualWidth, double visualHeight, bool rested,
                               bool turnedBox) const;
  // cardWidth, cardHeight, step.
  Q_INVOKABLE QVariantMap draggedDonGroup(int count, double width, double height) const;
  // cardWidth, cardHeight, radius and cards of { index, top, key }, bottom first; a
  // layout count of -1 sizes the cards for `count`.
  Q_INVOKABLE QVariantMap pileLayout(int count, double scale, double width, double height, const QString& pileKey,
                                     int layoutCount) const;
  // Null for a card the viewer may not preview.
  Q_INVOKABLE QVariant visibleCardPreview(const QString& cardId, const QString& label, const QString& sceneCardId,
                                          bool faceDown, bool unknown) const;
  Q_INVOKABLE QString selectionOrderKey(const QString& interactionId, int selectionOrder) const;

 Q_SIGNALS:
  void changed();

 private:
  explicit SceneViewStyle(QObject* parent = nullptr);
  int revision_ = 0;
};

}  // namespace zelk::online::game_scene::views
