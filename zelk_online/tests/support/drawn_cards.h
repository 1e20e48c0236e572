#pragma once

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

#include <optional>

namespace zelk::test {

// Whether a card frame of the table draws its card turned sideways on the window now:
// its turned layer, as painted, is wider than it is tall. None while it draws no card.
inline std::optional<bool> drawnSideways(const QQuickItem* frame) {
  if (frame == nullptr) return std::nullopt;
  const auto* drawn = frame->property("drawnCard").value<QQuickItem*>();
  if (drawn == nullptr || drawn->childItems().isEmpty()) return std::nullopt;
  const QQuickItem* turned = drawn->childItems().front();
  if (turned->width() <= 0 || turned->height() <= 0) return std::nullopt;
  const QRectF painted = turned->mapRectToScene(QRectF(0, 0, turned->width(), turned->height()));
  return painted.width() > painted.height();
}

// What the frame that `find` returns settles on: `drawnSideways` once it has stayed the same
// for twice as long as a rest turn takes, so that neither a turn on its way nor the one layout
// in which a card's box has turned before the card is taken; none when it does not settle.
template <typename Find>
std::optional<bool> settledSideways(Find find, int timeoutMs = 8'000) {
  QElapsedTimer total;
  total.start();
  QElapsedTimer still;
  still.start();
  std::optional<bool> last = drawnSideways(find());
  while (total.elapsed() < timeoutMs) {
    QTest::qWait(20);
    const auto now = drawnSideways(find());
    if (now != last) {
      last = now;
      still.restart();
    } else if (last && still.elapsed() >= 400) {
      return last;
    }
  }
  return std::nullopt;
}

}  // namespace zelk::test
