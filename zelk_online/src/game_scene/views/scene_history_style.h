#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zelk::online::game_scene::views {

// The theme-dependent colours of the history pills and chat bubbles for the views; `revision`
// changes with the theme.
class SceneHistoryStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static SceneHistoryStyle& instance();
  static SceneHistoryStyle* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  [[nodiscard]] int revision() const { return revision_; }
  // `side` is "viewer", "opponent" or anything else for none.
  Q_INVOKABLE QColor pillColor(const QString& side) const;
  Q_INVOKABLE QColor pillTextColor(const QString& side) const;
  Q_INVOKABLE QColor nestedBorderColor(int depth) const;
  // The room chat shares the lane.
  Q_INVOKABLE QColor chatBubbleFill(bool mine) const;
  Q_INVOKABLE QColor chatBubbleText(bool mine) const;
  Q_INVOKABLE QColor chatComposerFill() const;
  Q_INVOKABLE QColor chatComposerLine() const;
  Q_INVOKABLE QColor chatIconColor() const;

 Q_SIGNALS:
  void changed();

 private:
  explicit SceneHistoryStyle(QObject* parent = nullptr);
  int revision_ = 0;
};

}  // namespace zelk::online::game_scene::views
