/*
 * Puts an in-memory server and a temporary cache folder behind CardVisualNetwork. A request is
 * logged by its full URL and answered from the files map by its path, at once or, while holding is
 * set, when the test calls release. The hooks are static and capture the fake, so it must outlive
 * whatever loads pictures through them.
 */
#pragma once

#include "cards/card_visual_network.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zelk::test {

using online::Promise;
using online::cards::CardVisualHttpResponse;
using online::cards::CardVisualNetwork;
using online::cards::CardVisualSize;
using online::cards::cardVisualSizeName;

// Different colours give different bytes and so different hashes, which lets a test tell two
// versions of a picture apart.
inline QByteArray tinyJpeg(QColor colour = Qt::blue) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

inline std::string hashOf(const QByteArray& bytes) { return online::cards::detail::sha256Hex(bytes); }

// A content server in memory: answers by path, counts requests, and can hold
// answers back until the test releases them.
class FakeContent {
 public:
  FakeContent() {
    // Clears what an earlier test may have set. The addresses are configured last, when the getter
    // and the cache folder are already in place.
    CardVisualNetwork::reset();
    CardVisualNetwork::setCacheRootProvider([this] { return root(); });
    CardVisualNetwork::setHttpGet([this](const QUrl& url, std::chrono::milliseconds) {
      requests.push_back(url.toString());
      Promise<CardVisualHttpResponse> answer;
      if (holding) {
        // The held copy and the promise whose future is returned below must share one state, or
        // release would settle nothing.
        held.push_back({answer, url.path()});
      } else {
        answer.resolve(answerFor(url.path()));
      }
      return answer.future();
    });
    CardVisualNetwork::configure(QStringLiteral("wss://game.test/ws"), QStringLiteral("https://cdn.test/"));
  }
  ~FakeContent() { CardVisualNetwork::reset(); }

  CardVisualHttpResponse answerFor(const QString& path) const {
    const auto found = files.find(path);
    return found == files.end() ? CardVisualHttpResponse{404, {}} : CardVisualHttpResponse{200, found->second};
  }
  void release() {
    // The answer is looked up now and not when the request came in, so files added in the meantime
    // are served. The holding flag stays as it is.
    for (auto& [promise, path] : held) promise.resolve(answerFor(path));
    held.clear();
  }
  void serveManifest(CardVisualSize size, const std::string& json) {
    files[QStringLiteral("/assets/cards/%1/manifest.json").arg(cardVisualSizeName(size))] = QByteArray::fromStdString(json);
  }
  QString folder(const char* size, const char* set) const { return QStringLiteral("%1/card_visuals/%2/%3").arg(root(), size, set); }
  // Shaped as a player's profile folder, whose name holds a space.
  QString root() const { return root_.path() + QStringLiteral("/ZELK/ZELK Online"); }
  // Compares the end of the full URL, so begin the path with a slash: "1.jpg" would also count
  // "11.jpg".
  int countOf(const QString& path) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const QString& url) { return url.endsWith(path); }));
  }

  std::map<QString, QByteArray> files;
  std::vector<QString> requests;
  bool holding = false;
  std::vector<std::pair<Promise<CardVisualHttpResponse>, QString>> held;

 private:
  QTemporaryDir root_;
};

}  // namespace zelk::test
