#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

inline constexpr int startupHandoffMilliseconds = 360;

struct StartupLoadingSizes {
  double title = 0;
  double version = 0;
};

// The title follows the window's smaller side (16 %, from 58 to 96 px); the
// version label is 30 % of it, from 18 to 28 px.
StartupLoadingSizes startupLoadingSizes(double width, double height);

class StartupLoadingLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)

 public:
  using QObject::QObject;
  Q_INVOKABLE double titleSize(double width, double height) const { return startupLoadingSizes(width, height).title; }
  Q_INVOKABLE double versionSize(double width, double height) const {
    return startupLoadingSizes(width, height).version;
  }
  QString versionLabel() const;
};

// The turn of a ring without end, in steps a few times a second rather than each frame:
// every step redraws the whole window, which a software rasteriser pays for in full.
class StartupLoadingTurn : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  Q_PROPERTY(double angle READ angle NOTIFY angleChanged)

 public:
  static constexpr int stepMilliseconds = 150;
  static constexpr double stepDegrees = 30;

  explicit StartupLoadingTurn(QObject* parent = nullptr);

  bool running() const { return timer_.isActive(); }
  void setRunning(bool running);
  double angle() const { return angle_; }

 Q_SIGNALS:
  void runningChanged();
  void angleChanged();

 private:
  QTimer timer_;
  double angle_ = 0;
};

// Keeps the loading view over a destination until it is ready, then lets it
// fade while the destination settles: loading (opaque overlay), revealing
// (the view animates `value` from 0 to 1) and settled (no overlay).
class StartupHandoffController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY overlayShownChanged)
  Q_PROPERTY(bool revealing READ revealing NOTIFY revealingChanged)
  Q_PROPERTY(int duration READ duration CONSTANT)

 public:
  explicit StartupHandoffController(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  bool loading() const { return loading_; }
  void setLoading(bool loading);
  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool reduced);
  double value() const { return value_; }
  void setValue(double value);
  bool overlayShown() const { return overlayShown_; }
  bool revealing() const { return revealing_; }
  int duration() const { return startupHandoffMilliseconds; }

  // The view's animation has reached its end.
  Q_INVOKABLE void revealFinished();

 Q_SIGNALS:
  void loadingChanged();
  void reducedMotionChanged();
  void valueChanged();
  void overlayShownChanged();
  void revealingChanged();

 private:
  void settle();
  void setOverlayShown(bool shown);
  void setRevealing(bool revealing);

  bool complete_ = false;
  bool loading_ = true;
  bool reducedMotion_ = false;
  double value_ = 0;
  bool overlayShown_ = false;
  bool revealing_ = false;
};

}  // namespace zelk::online
