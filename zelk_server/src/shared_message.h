#pragma once

#include "online_envelope.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <string>

namespace zelk::server {

// One message that several connections are sent alike (what the friends watching one
// player of a match see after an action): built once, by whichever worker writes it out
// first, and encoded once in each wire form, so that every further connection costs only
// its write.
class SharedMessage {
 public:
  explicit SharedMessage(std::function<protocol::OnlineEnvelope()> build) : build_(std::move(build)) {}
  SharedMessage(const SharedMessage&) = delete;
  SharedMessage& operator=(const SharedMessage&) = delete;

  // A frame as a connection writes it: compressed binary, or text.
  struct Frame {
    bool binary = false;
    QByteArray bytes;
    QString text;
  };

  [[nodiscard]] const protocol::OnlineEnvelope& envelope() const;
  // The frame for a connection with or without wire v2; any thread may ask.
  [[nodiscard]] Frame frame(bool wireV2Enabled) const;

 private:
  mutable std::function<protocol::OnlineEnvelope()> build_;
  mutable std::once_flag built_;
  mutable protocol::OnlineEnvelope envelope_;
  mutable std::once_flag written_;
  mutable std::string json_;
  mutable std::once_flag textMade_;
  mutable QString text_;
  mutable std::once_flag compressed_;
  mutable QByteArray binary_;
};

}  // namespace zelk::server
