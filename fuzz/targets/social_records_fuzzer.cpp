// The social and deck readers, plain and compact: a read fails only with the documented
// errors; what it gives settles after one write and read; and a view whose ids are unique
// comes back unchanged through the compact form.

#include "deck_records.h"
#include "record_fuzzing.h"
#include "social_records.h"

#include <set>

namespace {

using namespace zelk::protocol;

// Stops at the first repeat: ids a, b, a give false at the third item. An empty list counts as
// unique.
template <typename Items, typename Id>
bool idsUnique(const Items& items, Id id) {
  std::set<std::string> seen;
  for (const auto& item : items) {
    if (!seen.insert(id(item)).second) return false;
  }
  return true;
}

// Unlike recordRoundTrip, this lets arrays, strings and null through to the reader, which must
// refuse what it cannot take with a documented error.
void compactRoundTrip(const boost::json::value& json) {
  const auto read = [](const boost::json::value& value) { return onlineCompactSocialFromJson(value); };
  const auto write = [](const OnlineSocialView& view) { return boost::json::value(onlineCompactSocialToJson(view)); };
  zelk::fuzz::roundTrip(json, read, write, "compact social view", zelk::fuzz::Settles::afterOneRound);
  // roundTrip hands no record back, so the input is read again here; one the reader refuses ends
  // the check.
  const auto view = zelk::fuzz::readDocumented([&] { return read(json); });
  if (!view) return;
  // The first view read may still change in a round, so the comparison below starts from the one
  // that has settled.
  const auto settled = zelk::fuzz::reread(*view, read, write, "compact social view");
  // Each list is checked by itself: an id shared by a friend and a message does no harm, but one
  // repeated within a list skips the last comparison.
  const bool unique = idsUnique(settled.friends, [](const auto& f) { return f.accountId; }) &&
                      idsUnique(settled.incomingRequests, [](const auto& r) { return r.requestId; }) &&
                      idsUnique(settled.outgoingRequests, [](const auto& r) { return r.requestId; }) &&
                      idsUnique(settled.messages, [](const auto& m) { return m.messageId; }) &&
                      idsUnique(settled.gameInvites, [](const auto& i) { return i.inviteId; });
  if (!unique) return;
  // The compact form of the plain view is the same view.
  const auto plain = zelk::fuzz::reread(
      settled, read, [](const OnlineSocialView& v) { return boost::json::value(v.toJson()); }, "plain social view");
  // Here toJson wrote the view and the compact reader read it, so that reader must take the plain
  // form too.
  zelk::fuzz::check(plain == settled, "a plain social view reads back otherwise through the compact reader");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zelk::fuzz::recordRoundTrip;
  using zelk::fuzz::Settles;
  const auto json = zelk::fuzz::valueAfterSelector(data, size);
  if (!json) return 0;
  // A first byte of 23 picks case 1, as 23 % 11 = 1.
  switch (data[0] % 11) {
    // afterOneRound lets the first rewrite differ from what was read and compares the next two;
    // the cases without it must match at once.
    case 0: recordRoundTrip<OnlineSocialView>(*json, "social view", Settles::afterOneRound); break;
    case 1: compactRoundTrip(*json); break;
    case 2: recordRoundTrip<OnlineFriendView>(*json, "friend"); break;
    case 3: recordRoundTrip<OnlineFriendRequestView>(*json, "friend request"); break;
    case 4: recordRoundTrip<OnlineFriendMessageView>(*json, "message", Settles::afterOneRound); break;
    case 5: recordRoundTrip<OnlineGameInviteView>(*json, "game invite"); break;
    case 6: recordRoundTrip<OnlinePendingBattleView>(*json, "pending battle"); break;
    case 7: recordRoundTrip<OnlineFriendGameResultView>(*json, "game result"); break;
    case 8: recordRoundTrip<OnlineFriendMessageReactionView>(*json, "reaction"); break;
    case 9: recordRoundTrip<OnlineSavedDeck>(*json, "saved deck", Settles::afterOneRound); break;
    case 10: recordRoundTrip<OnlineDeckShareView>(*json, "shared deck", Settles::afterOneRound); break;
  }
  return 0;
}
