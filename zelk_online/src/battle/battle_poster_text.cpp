/*
 * Draws one line of text stretched to fill its item, optionally with round middle dots in place of
 * full stops. posterTextLayout() measures the text unscaled and derives the scales and dot
 * centres; paint() draws the pieces under those scales, then the dots without them. The layout is
 * computed afresh for each paint from the current properties.
 */
#include "battle/battle_poster_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace zelk::online::battle {

namespace detail {

namespace {

constexpr double defaultFontSize = 16;

// A QFont sized in points reports a pixel size of -1, so the point size comes next and the default
// last.
double fontSizeOf(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return font.pointSizeF() > 0 ? font.pointSizeF() : defaultFontSize;
}

}  // namespace

PosterTextLayout posterTextLayout(const QString& text, const QFont& font, bool roundMiddleDots, QSizeF box) {
  PosterTextLayout layout;
  const QFontMetricsF metrics(font);
  const double fontSize = fontSizeOf(font);
  // Line height 1.0: every line is one font size tall, with or without glyphs.
  const double lineHeight = text.isEmpty() ? 0 : fontSize;
  layout.lineHeight = lineHeight;
  const bool split = roundMiddleDots && text.contains(QLatin1Char('.'));
  const QStringList pieces = split ? text.split(QLatin1Char('.')) : QStringList{text};
  // Each full stop is replaced by a gap of 0.44 font sizes: at size 20, "A.B" becomes two pieces
  // 8.8 apart.
  const double gap = split ? 0.44 * fontSize : 0;
  double running = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const double width = metrics.horizontalAdvance(pieces[i]);
    layout.pieces.push_back({pieces[i], running, width});
    running += width;
    if (i + 1 < pieces.size()) running += gap;
  }
  const double totalWidth = running;
  // Nothing to draw, and the scales below would divide by zero.
  if (totalWidth <= 0 || lineHeight <= 0) return layout;
  // The glyphs sit in the one-font-size line as ascent and descent share it; an accent on a
  // capital rises above that line and would be cut at the box's edge, so the line grows to hold it.
  const double ascentShare = metrics.ascent() / std::max(1.0, metrics.ascent() + metrics.descent());
  double above = lineHeight * ascentShare;
  double below = lineHeight - above;
  for (const auto& piece : layout.pieces) {
    const QRectF ink = metrics.tightBoundingRect(piece.text);
    // Ink is measured from the baseline with y growing downwards, so its top is negative above it.
    above = std::max(above, -ink.top());
    below = std::max(below, ink.bottom());
  }
  layout.lineHeight = above + below;
  layout.baseline = above;
  layout.draws = true;
  // The axes scale independently, so the letters are distorted as needed to fill the box.
  layout.scaleX = box.width() / totalWidth;
  layout.scaleY = box.height() / layout.lineHeight;
  if (split) {
    // With a gap of 8.8, size 20 and scales 2.5 and 2, the smaller extent is 22, giving 3.2 *
    // 10.472, about 33.5. The inner minimum keeps the result from going below 21.504.
    layout.dotFontSize = 3.2 * std::max(6.72, 0.476 * std::min(gap * layout.scaleX, fontSize * layout.scaleY));
    for (std::size_t i = 0; i + 1 < layout.pieces.size(); ++i) {
      const auto& piece = layout.pieces[i];
      // Already in item coordinates, as the dots are drawn after the text's scaling is undone.
      layout.dotCentres.emplace_back((piece.x + piece.width + gap / 2) * layout.scaleX, box.height() / 2);
    }
  }
  return layout;
}

}  // namespace detail

BattlePosterText::BattlePosterText(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BattlePosterText::styleChanged, this, [this] { update(); });
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void BattlePosterText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT styleChanged();
}

QFont BattlePosterText::font() const {
  QFont font(fontFamily_);
  // QFont needs a pixel size above 0, hence at least 1.
  font.setPixelSize(std::max(1, qRound(fontSize_)));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(fontWeight_, 100, 900)));
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_);
  font.setWordSpacing(wordSpacing_);
  return font;
}

detail::PosterTextLayout BattlePosterText::layout() const {
  return detail::posterTextLayout(text_, font(), roundMiddleDots_, size());
}

void BattlePosterText::paint(QPainter* painter) {
  const auto laidOut = layout();
  if (!laidOut.draws) return;
  const QFont textFont = font();
  const double baseline = laidOut.baseline;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  painter->setPen(color_.isValid() ? color_ : QColor(Qt::black));
  painter->save();
  painter->scale(laidOut.scaleX, laidOut.scaleY);
  painter->setFont(textFont);
  for (const auto& piece : laidOut.pieces) painter->drawText(QPointF(piece.x, baseline), piece.text);
  painter->restore();
  if (laidOut.dotCentres.empty()) return;
  QFont dotFont(QStringLiteral("Arimo"));
  dotFont.setPixelSize(std::max(1, qRound(laidOut.dotFontSize)));
  dotFont.setWeight(QFont::Bold);
  painter->setFont(dotFont);
  const QFontMetricsF dotMetrics(dotFont);
  const QString dot = QStringLiteral("\u2022");
  const QRectF dotBox = dotMetrics.tightBoundingRect(dot);
  for (const auto& centre : laidOut.dotCentres) {
    // drawText() places the baseline origin, so the centre of the bullet's ink is subtracted to
    // bring that ink onto the wanted point.
    painter->drawText(centre - dotBox.center(), dot);
  }
}

}  // namespace zelk::online::battle
