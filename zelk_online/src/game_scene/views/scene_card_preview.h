#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::game_scene::views {

inline constexpr double sceneCardAspectRatio = 0.7194213381555153;
inline constexpr double scenePreviewDialogBarrierOpacity = 0.76;
inline constexpr int scenePreviewDialogTransitionMs = 260;
inline constexpr double scenePreviewDialogStartScale = 0.96;
inline constexpr int scenePreviewDialogPageAnimationMs = 200;
inline constexpr double scenePreviewDialogFooterGap = 14;
inline constexpr double scenePreviewDialogSafeMargin = 20;

// The largest box of the card's aspect ratio inside the space.
[[nodiscard]] QSizeF sceneCardPreviewBox(QSizeF available);
// The width of the dialog's page in the space left inside the safe margins.
[[nodiscard]] double sceneCardPreviewDialogWidth(double availableWidth, double availableHeight);

// The one preview dialog over the table: the screen's views ask it to show a preview
// (with or without a footer); it stays open until closed, a tap on the dim area
// leaves it open.
class SceneCardPreviewDialogModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(bool open READ open NOTIFY changed)
  Q_PROPERTY(QVariantMap preview READ preview NOTIFY changed)
  Q_PROPERTY(QString barrierLabel READ barrierLabel NOTIFY changed)
  Q_PROPERTY(QString pageKey READ pageKey NOTIFY changed)
  Q_PROPERTY(bool hasFooter READ hasFooter NOTIFY changed)
  Q_PROPERTY(bool mounted READ mounted WRITE setMounted NOTIFY changed)

 public:
  explicit SceneCardPreviewDialogModel(QObject* parent = nullptr);

  // Nothing opens while the calling view is gone or without a preview; answers whether it opened.
  Q_INVOKABLE bool show(const QString& barrierLabel, const QString& pageKey, const QVariantMap& preview,
                        bool hasFooter = false);
  Q_INVOKABLE void close();
  // The dim area takes the tap and keeps the dialog open.
  Q_INVOKABLE void barrierTapped() {}

  [[nodiscard]] bool open() const { return open_; }
  [[nodiscard]] QVariantMap preview() const { return preview_; }
  [[nodiscard]] QString barrierLabel() const { return barrierLabel_; }
  [[nodiscard]] QString pageKey() const { return pageKey_; }
  [[nodiscard]] bool hasFooter() const { return hasFooter_; }
  [[nodiscard]] bool mounted() const { return mounted_; }
  void setMounted(bool mounted);

  Q_INVOKABLE double dialogWidth(double availableWidth, double availableHeight) const {
    return sceneCardPreviewDialogWidth(availableWidth, availableHeight);
  }
  Q_INVOKABLE QSizeF previewBox(double width, double height) const { return sceneCardPreviewBox({width, height}); }

 Q_SIGNALS:
  void changed();
  void closed();

 private:
  bool open_ = false;
  bool mounted_ = true;
  bool hasFooter_ = false;
  QVariantMap preview_{};
  QString barrierLabel_{};
  QString pageKey_{};
};

}  // namespace zelk::online::game_scene::views
