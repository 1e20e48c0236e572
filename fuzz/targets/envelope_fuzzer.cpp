// The envelope and record readers: a read either fails with a documented error
// or gives a record that writes and reads back to itself.

#include "account_records.h"
#include "fuzz_support.h"
#include "json_errors.h"
#include "maintenance_records.h"
#include "online_envelope.h"
#include "wire_json.h"

namespace {

using namespace zelk;

// Only the first read may refuse the input. Once a record exists, failing to write it or read it
// back breaks the property. Record must be default-constructible and comparable with ==.
template <typename Record>
void roundTrip(const boost::json::object& json, const char* name) {
  // Declared outside the try so that the handlers below cover fromJson alone and cannot hide an
  // error thrown by toJson.
  Record record;
  try {
    record = Record::fromJson(json);
  } catch (const protocol::FormatException&) {
    return;
  } catch (const protocol::JsonTypeError&) {
    return;
  } catch (const protocol::ArgumentError&) {
    return;
  }
  const auto written = record.toJson();
  // Going through text puts the serializer and parseWireJson under the same check as the record's
  // own conversions.
  const std::string text = boost::json::serialize(written);
  try {
    const auto back = Record::fromJson(protocol::parseWireJson(text).as_object());
    // A mismatch aborts here instead of throwing, so the handler below never sees it.
    fuzz::check(back == record, std::string(name) + " reads back as another record: " + text.substr(0, 300));
  } catch (const std::exception& error) {
    fuzz::fail(std::string(name) + " cannot read what it wrote: " + error.what() + ": " + text.substr(0, 300));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no selector, and size - 1 would wrap around.
  if (size == 0) return 0;
  boost::json::value value;
  try {
    // The first byte picks the reader; the rest is the JSON text.
    value = protocol::parseWireJson(fuzz::text(data + 1, size - 1));
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  if (!value.is_object()) return 0;
  const auto& json = value.get_object();
  // Byte 23 picks case 3, and the character '0' (48) picks case 8. Changing the modulus for a new
  // record sends existing inputs to other readers: with 11, byte 23 would pick case 1.
  switch (data[0] % 10) {
    case 0: roundTrip<protocol::OnlineEnvelope>(json, "envelope"); break;
    case 1: roundTrip<protocol::OnlineAccountView>(json, "account view"); break;
    case 2: roundTrip<protocol::OnlineAuthResult>(json, "auth result"); break;
    case 3: roundTrip<protocol::OnlineEmailVerificationStart>(json, "e-mail verification start"); break;
    case 4: roundTrip<protocol::OnlineGoogleLoginStart>(json, "Google login start"); break;
    case 5: roundTrip<protocol::OnlineClientUpdateAnnouncement>(json, "update announcement"); break;
    case 6: roundTrip<protocol::OnlineOpponentProfileView>(json, "opponent profile"); break;
    case 7: roundTrip<protocol::OnlineMaintenanceState>(json, "maintenance state"); break;
    case 8: roundTrip<protocol::OnlineAdminMaintenanceSnapshot>(json, "maintenance snapshot"); break;
    case 9: roundTrip<protocol::OnlineMaintenanceAuditEvent>(json, "maintenance audit event"); break;
  }
  return 0;
}
