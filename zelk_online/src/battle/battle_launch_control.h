#pragma once

// The launch control's own state: the mode panel that slides up from the
// bottom of the window, its open and close motion, and where it stands. The
// matchmaking state it shows is the lobby's; every action goes back to it.

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif

#include <QEasingCurve>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace zelk::online::battle {

inline constexpr std::chrono::milliseconds modePanelOpenDuration{260};
inline constexpr std::chrono::milliseconds modePanelCloseDuration{240};
inline constexpr double modePanelBarrierOpacity = 0.26;
inline constexpr double modePanelHeightShare = 0.95;
// The panel is this much wider than the poster it stands under.
inline constexpr double modePanelPosterWidthFactor = 1.1;
// The panel's design width: its scale is its width over this.
inline constexpr double modePanelDesignWidth = 500;
inline constexpr double modeTileHeight = 116;

// Where the mode panel stands in a window of the given size: centred on the
// poster when it can be measured (an empty rectangle otherwise, then
// `fallbackWidth` wide and centred in the window), never wider than the window
// and with its left edge inside it. The height is the most it may take.
[[nodiscard]] QRectF modePanelPlacement(QSizeF window, QRectF poster, double fallbackWidth);

// The private room's format row of three equal segments: as wide as the control, or three
// times what the widest label needs at its full size within a selected segment's padding,
// whichever is wider (a longer translation widens the row rather than drawing its label
// smaller); never wider than `availableWidth`.
[[nodiscard]] double privateFormatRowWidth(double controlWidth, double widestLabel, double availableWidth);

class BattleLaunchControlState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The panel's overlay entry is in the window.
  Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelChanged)
  Q_PROPERTY(bool closing READ closing NOTIFY panelChanged)
  // The motion's value, 0 (below the window) to 1 (in place), before its curve.
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  // The curved value: the panel stands (1 - slide) panel heights below its place.
  Q_PROPERTY(double slide READ slide NOTIFY progressChanged)
  Q_PROPERTY(double barrierOpacity READ barrierOpacity NOTIFY progressChanged)
  // The outside-click group of the mode selector and the panel.
  Q_PROPERTY(QString tapGroup READ tapGroup CONSTANT)

 public:
  explicit BattleLaunchControlState(QObject* parent = nullptr);
  ~BattleLaunchControlState() override;

  bool panelShown() const { return entry_ != 0; }
  bool closing() const { return closing_.has_value(); }
  double progress() const { return progress_; }
  double slide() const;
  double barrierOpacity() const { return modePanelBarrierOpacity * progress_; }
  QString tapGroup() const { return tapGroup_; }

  // Opens the panel, or closes it when one is shown.
  Q_INVOKABLE void toggleModeOverlay();
  Q_INVOKABLE void closeModeOverlay() { (void)close(); }
  // A close already running is the one returned.
  Future<void> close();
  Q_INVOKABLE void removeModeOverlayImmediately();
  // A tile's press: the mode goes to the lobby, then the panel closes.
  Q_INVOKABLE void selectModeFromPanel(const QString& mode);
  Q_INVOKABLE QRectF panelPlacement(double windowWidth, double windowHeight, const QRectF& poster,
                                    double fallbackWidth) const {
    return modePanelPlacement({windowWidth, windowHeight}, poster, fallbackWidth);
  }
  Q_INVOKABLE double formatRowWidth(double controlWidth, double widestLabel, double availableWidth) const {
    return privateFormatRowWidth(controlWidth, widestLabel, availableWidth);
  }

 Q_SIGNALS:
  void panelChanged();
  void progressChanged();
  void modeSelected(const QString& mode);

 private:
  void runTo(double target);
  void setProgress(double value);
  void finishClose(int entry);

  QString tapGroup_;
  int entry_ = 0;
  int nextEntry_ = 1;
  bool reversing_ = false;
  double progress_ = 0;
  QVariantAnimation animation_;
  std::optional<Promise<void>> closing_;
  QMetaObject::Connection closeFinish_;
};

// The system clipboard, for the own private room's code.
class BattleClipboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // As plain text.
  Q_INVOKABLE void copyText(const QString& text) const;
};

}  // namespace zelk::online::battle
