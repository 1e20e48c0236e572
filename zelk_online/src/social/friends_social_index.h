#pragma once

// What the friends page derives from the social state: the messages of each
// friend, the order and search of the friend list, and the texts a list row
// shows. Pure functions of their inputs, so that they are checked without a
// window and rebuilt only when the social state changes.

// The protocol records carry a member named like Qt's "slots" keyword macro,
// which is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "social_records.h"
#pragma pop_macro("slots")

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelk::online::social {

enum class FriendSortMode { recent, unread };

inline constexpr double friendsTwoPaneMinimumWidth = 860;
inline constexpr double friendsNarrowListHeightFactor = 0.58;
inline constexpr double friendsNarrowListMaximumHeight = 360;
inline constexpr double friendsBottomBarHeight = 60.928;
inline constexpr double friendsControlHeight = 43.008;
inline constexpr int friendsBattleGlyphSwapMilliseconds = 4290;

// The messages with each friend, indexed once per social state. The index
// points into the one copy of the social state it was built from and keeps
// that copy alive, so a social update costs no copy of its messages.
class FriendsSocialIndex {
 public:
  using MessageList = std::vector<const protocol::OnlineFriendMessageView*>;

  FriendsSocialIndex() = default;

  [[nodiscard]] static FriendsSocialIndex build(std::shared_ptr<const protocol::OnlineSocialView> social,
                                                const std::optional<std::string>& selfAccountId);
  // Builds from a copy of `social`.
  [[nodiscard]] static FriendsSocialIndex build(const protocol::OnlineSocialView& social,
                                                const std::optional<std::string>& selfAccountId);

  // Oldest first; empty for a friend without messages.
  [[nodiscard]] const MessageList& messagesFor(const std::string& friendId) const;
  // One key per message of `messagesFor`, in the same order.
  [[nodiscard]] const std::vector<std::string>& entranceKeysFor(const std::string& friendId) const;
  [[nodiscard]] const protocol::OnlineFriendMessageView* lastMessageFor(const std::string& friendId) const;

 private:
  struct Keys {
    std::vector<std::string> entranceKeys;
  };
  struct Entry {
    MessageList messages;
    // Made on the first ask: a page shows one conversation at a time, so most friends'
    // keys are never needed.
    mutable std::optional<Keys> keys;
  };
  [[nodiscard]] const Keys* keysFor(const std::string& friendId) const;

  std::optional<std::string> selfAccountId_;
  std::shared_ptr<const protocol::OnlineSocialView> social_;
  std::shared_ptr<const std::unordered_map<std::string, Entry>> entries_;
};

// The entrance key of each message of one conversation (oldest first): own
// messages are keyed by their content and its occurrence, so that the copy the
// server stores keeps the key of the copy shown while it was on its way.
[[nodiscard]] std::vector<std::string> messageEntranceKeys(
    const FriendsSocialIndex::MessageList& messages, const std::optional<std::string>& selfAccountId);

// The local nickname of a friend by account id; none without one.
using FriendNicknameLookup = std::function<std::optional<QString>(const std::string& friendAccountId)>;

// "nick (user)" with a nickname, else the user name.
[[nodiscard]] QString friendDisplayName(const protocol::OnlineFriendView& friendView,
                                        const std::optional<QString>& nickname);

// Latest activity first; friends without activity last; then by display name.
// `localActivity` holds when the player last wrote to a friend from this page.
[[nodiscard]] std::vector<protocol::OnlineFriendView> sortFriends(
    const std::vector<protocol::OnlineFriendView>& friends, FriendSortMode mode,
    const std::map<std::string, protocol::UtcDateTime>& localActivity, const FriendNicknameLookup& nickname);

// Keeps the friends whose user name or nickname holds `query` (already trimmed
// and lower-cased), in the given order.
[[nodiscard]] std::vector<protocol::OnlineFriendView> filterFriends(
    const std::vector<protocol::OnlineFriendView>& sorted, const QString& query, const FriendNicknameLookup& nickname);

// `now` in local time; the labels are computed each time a row is built.
[[nodiscard]] QString friendPresenceLabel(const protocol::OnlineFriendView& friendView, const QDateTime& now);
[[nodiscard]] QString friendMessagePreview(const protocol::OnlineFriendMessageView* lastMessage,
                                           const protocol::OnlineFriendView& friendView,
                                           const protocol::OnlineSocialView& social,
                                           const std::optional<std::string>& selfAccountId, const QDateTime& now);
// "hh:mm" for today, else "dd/MM"; empty without a message.
[[nodiscard]] QString friendMessageTimeLabel(const protocol::OnlineFriendMessageView* message, const QDateTime& now);
// "TW01-001 · 1500000 Pennicks · STANDARD"; empty without a rating.
[[nodiscard]] QString friendRatingLine(const protocol::OnlineFriendView& friendView);
// The first user-perceived character in capitals; "?" for an empty name.
[[nodiscard]] QString friendInitial(const QString& username);

struct FriendsPageLayout {
  bool twoPanes = false;
  bool showsConversation = false;
  double listWidth = 0;
  double listHeight = 0;
};
// The list pane's bottom bar holds "Add friend" and "Requests" in a row within its margins.
inline constexpr double friendsBarMargin = 10;
inline constexpr double friendsBarSpacing = 8;
struct FriendsBarButtons {
  double addWidth = 0;
  double requestsWidth = 0;
};
// The width the bar needs for both buttons at their labels' full size.
[[nodiscard]] double friendsBarNeededWidth(double addNatural, double requestsNatural);
// Halves while both labels fit in one; else the bar is shared in proportion to the labels,
// so that a longer translation ("Ajouter un ami") takes the room the shorter one leaves.
[[nodiscard]] FriendsBarButtons friendsBarButtons(double barWidth, double addNatural, double requestsNatural);

// Side by side from 860 wide, the list a quarter of the width or the `listMinimumWidth` its
// labels need (a longer translation), up to half the width; else one pane above the other.
[[nodiscard]] FriendsPageLayout friendsPageLayout(double width, double height, bool hasSelectedFriend,
                                                  double listMinimumWidth = 0);

// Card pictures per frame by the page's loading mode name.
[[nodiscard]] int friendsLoadsPerFrame(const QString& loadingModeName);

// The friends the share picker lists for `search`: by user name only, sorted by
// the lower-cased user name.
[[nodiscard]] std::vector<protocol::OnlineFriendView> friendSharePickerFriends(
    const std::vector<protocol::OnlineFriendView>& friends, const QString& search);

[[nodiscard]] QDateTime toLocalDateTime(protocol::UtcDateTime time);

}  // namespace zelk::online::social
