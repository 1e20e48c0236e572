#include "request_bounds.h"

#include <QString>

#include <vector>

#include <gtest/gtest.h>

namespace zelk::server {
namespace request_bounds_test {

// A refusal names the member whose id is too long, by its first 64 bytes at most; a name
// of wide characters is cut before the character that would not fit whole, so the
// client is sent text it can read.
TEST(RequestBounds, AnOverlongIdIsNamedByAPrefixThatEndsOnACharacter) {
  struct Case {
    std::string key;
    std::string named;
  };
  const std::string wide = "\xC3\xA9";         // é, two bytes
  const std::string wider = "\xF0\x9F\x83\x8F";  // a playing card, four bytes
  std::string widePrefix = "x";
  for (int i = 0; i < 31; ++i) widePrefix += wide;  // 63 bytes
  std::string widerPrefix = "x";
  for (int i = 0; i < 15; ++i) widerPrefix += wider;  // 61 bytes
  const Case cases[] = {
      {std::string(62, 'k') + "Id", std::string(62, 'k') + "Id"},
      {std::string(70, 'k') + "Id", std::string(64, 'k')},
      {widePrefix + wide + "Id", widePrefix},
      {widerPrefix + wider + "Id", widerPrefix},
  };
  for (const auto& [key, named] : cases) {
    SCOPED_TRACE(key);
    protocol::OnlineEnvelope request;
    request.type = "createPrivateRoom";
    request.payload[key] = std::string(300, 'd');
    const auto refusal = requestBoundsRefusal(request, 400);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(*refusal, "The request's " + named + " is longer than 256 characters.");
    EXPECT_EQ(QString::fromUtf8(refusal->data(), static_cast<qsizetype>(refusal->size())).toStdString(), *refusal)
        << "not whole UTF-8";
  }
}

}  // namespace request_bounds_test
}  // namespace zelk::server
