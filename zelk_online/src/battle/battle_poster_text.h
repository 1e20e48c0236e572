#pragma once

// The texts of the bounty posters: each is laid out on one line and then
// stretched, independently in x and y, to fill its box exactly. Names with
// dots are drawn in pieces with a round dot in each gap.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online::battle {

namespace detail {

struct PosterTextPiece {
  QString text;
  // The piece's left edge and width before scaling.
  double x = 0;
  double width = 0;
};

struct PosterTextLayout {
  // False when the text lays out with no width or no height.
  bool draws = false;
  double scaleX = 1;
  double scaleY = 1;
  // The laid-out height every piece is drawn in, before scaling, and its baseline from the top.
  double lineHeight = 0;
  double baseline = 0;
  std::vector<PosterTextPiece> pieces;
  // The round dots' centres in the box, and their unscaled font size.
  std::vector<QPointF> dotCentres;
  double dotFontSize = 0;
};

// Measures with the font's own metrics, the line one font size tall, or taller where the ink of
// an accent ("É") or a cedilla ("Ç") reaches past it.
[[nodiscard]] PosterTextLayout posterTextLayout(const QString& text, const QFont& font, bool roundMiddleDots,
                                                QSizeF box);

}  // namespace detail

class BattlePosterText : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text MEMBER text_ WRITE setText NOTIFY styleChanged)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily_ NOTIFY styleChanged)
  Q_PROPERTY(double fontSize MEMBER fontSize_ NOTIFY styleChanged)
  Q_PROPERTY(int fontWeight MEMBER fontWeight_ NOTIFY styleChanged)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing_ NOTIFY styleChanged)
  Q_PROPERTY(double wordSpacing MEMBER wordSpacing_ NOTIFY styleChanged)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY styleChanged)
  Q_PROPERTY(bool roundMiddleDots MEMBER roundMiddleDots_ NOTIFY styleChanged)

 public:
  explicit BattlePosterText(QQuickItem* parent = nullptr);

  void setText(const QString& text);
  [[nodiscard]] QFont font() const;
  [[nodiscard]] detail::PosterTextLayout layout() const;
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void styleChanged();

 private:
  QString text_;
  QString fontFamily_ = QStringLiteral("Tinos");
  double fontSize_ = 16;
  int fontWeight_ = 400;
  double letterSpacing_ = 0;
  double wordSpacing_ = 0;
  QColor color_{Qt::black};
  bool roundMiddleDots_ = false;
};

}  // namespace zelk::online::battle
