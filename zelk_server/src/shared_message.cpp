/*
 * Builds one message at most once and keeps its JSON, text and compressed forms for every
 * connection that asks. Each form has its own once_flag, so a form no connection needs is never
 * made, and threads that ask together wait for the first.
 */
#include "shared_message.h"

#include "wire_frames.h"

#include <QDebug>

namespace zelk::server {

const protocol::OnlineEnvelope& SharedMessage::envelope() const {
  std::call_once(built_, [this] {
    try {
      // An exception that left call_once would let the next caller build again. Caught here, it
      // leaves an envelope without a type, which frame() answers with an empty frame.
      envelope_ = build_();
    } catch (const std::exception& failure) {
      qWarning("zelk_server: a message could not be built: %s", failure.what());
    }
    // Lets go of everything the function had captured.
    build_ = nullptr;
  });
  return envelope_;
}

SharedMessage::Frame SharedMessage::frame(bool wireV2Enabled) const {
  std::call_once(written_, [this] {
    const auto& built = envelope();
    if (!built.type.empty()) json_ = boost::json::serialize(built.toJson());
  });
  if (json_.empty()) return {};
  if (wireV2Enabled && json_.size() >= compressedFrameThreshold) {
    std::call_once(compressed_, [this] {
      const std::string compressed = compressFrame(json_);
      binary_ = QByteArray(compressed.data(), static_cast<qsizetype>(compressed.size()));
    });
    return {.binary = true, .bytes = binary_, .text = {}};
  }
  std::call_once(textMade_, [this] { text_ = QString::fromStdString(json_); });
  return {.binary = false, .bytes = {}, .text = text_};
}

}  // namespace zelk::server
