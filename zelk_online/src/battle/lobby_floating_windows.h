#pragma once

// The lobby's floating windows (rank, news, profile): their sizes and the
// state of each window's entry over the lobby, with its opening and closing
// motion. The rank and news windows exist only while shown; the profile window
// is built once and then kept, hidden, between openings.

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif

#include <QObject>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace zelk::online::battle {

inline constexpr std::chrono::milliseconds floatingWindowOpenDuration{260};
inline constexpr std::chrono::milliseconds floatingWindowCloseDuration{180};
inline constexpr double rankWindowDesignWidth = 750;
inline constexpr double profileWindowDesignWidth = 1500;

struct BattleWindowSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const BattleWindowSize&, const BattleWindowSize&) = default;
};
// The rank and news windows: 40 % of the window's width by its height less 48.
[[nodiscard]] BattleWindowSize battleWindowSize(double windowWidth, double windowHeight);

// A screen laid out at a fixed design width and scaled, from the top-left
// corner, to fit its window's box.
struct ScaledWindowContent {
  double boxWidth = 0;
  double boxHeight = 0;
  double designWidth = 0;
  double designHeight = 0;
  double scale = 0;
};
[[nodiscard]] ScaledWindowContent rankWindowContent(double windowWidth, double windowHeight);
// 70 % of the window's width by its height less 48, laid out 1500 wide.
[[nodiscard]] ScaledWindowContent profileWindowContent(double windowWidth, double windowHeight);

// One floating window's entry and its motion: 260 ms forward, 180 ms back,
// each from where the motion stands.
class LobbyFloatingWindow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Kept hidden when closed instead of removed (the profile window).
  Q_PROPERTY(bool keptWhenClosed READ keptWhenClosed WRITE setKeptWhenClosed NOTIFY changed)
  // The entry is in the overlay (shown, opening, closing or, when kept, hidden).
  Q_PROPERTY(bool present READ present NOTIFY changed)
  // From an opening request until a close.
  Q_PROPERTY(bool wanted READ wanted NOTIFY changed)
  Q_PROPERTY(bool closing READ closing NOTIFY changed)
  // The motion's value, 0 (hidden) to 1 (open).
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  // Bumped each time a new entry is inserted.
  Q_PROPERTY(int generation READ generation NOTIFY changed)

 public:
  explicit LobbyFloatingWindow(QObject* parent = nullptr);
  ~LobbyFloatingWindow() override;

  bool keptWhenClosed() const { return keptWhenClosed_; }
  void setKeptWhenClosed(bool kept);
  bool present() const { return present_; }
  bool wanted() const { return wanted_; }
  bool closing() const { return closing_.has_value(); }
  double progress() const { return progress_; }
  int generation() const { return generation_; }

  // Without an entry: inserts one and opens it; otherwise closes it (also
  // while it is still opening, from where its motion stands).
  Q_INVOKABLE void toggle();
  // Opens the kept window: shows the existing entry, or inserts it and opens
  // it after the next turn while it is still wanted.
  Q_INVOKABLE void open();
  Q_INVOKABLE void requestClose();
  // A close while one runs joins it. A removed window's close ends with
  // `closeFinished`; a kept window stays, transparent.
  Future<void> close();
  // On disposal of the lobby: gone at once, without motion.
  Q_INVOKABLE void removeImmediately();

  // The sizes above for the views: width and height; the scaled ones also
  // boxWidth, boxHeight, designWidth, designHeight and scale.
  Q_INVOKABLE QVariantMap battleSize(double windowWidth, double windowHeight) const;
  Q_INVOKABLE QVariantMap rankContent(double windowWidth, double windowHeight) const;
  Q_INVOKABLE QVariantMap profileContent(double windowWidth, double windowHeight) const;

 Q_SIGNALS:
  void changed();
  void progressChanged();
  // A removing close has ended (the rank window then reloads the board).
  void closeFinished();

 private:
  Future<void> performClose();
  // Runs the motion to `target`; completes when it ends or another motion replaces it.
  Future<void> animateTo(double target);
  void setProgress(double value);
  void finishMotion();

  bool keptWhenClosed_ = false;
  bool present_ = false;
  bool wanted_ = false;
  double progress_ = 0;
  int generation_ = 0;
  QVariantAnimation animation_;
  std::optional<Promise<void>> motion_;
  std::optional<Future<void>> closing_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::battle
