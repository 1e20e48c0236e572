#pragma once

// The news feed on the wire: one page of posts with the cursor of the next page
// and whether the reader may manage news, each post with its votes and the
// reader's own vote.

#include "json_date_time.h"

#include "enum_names.h"

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

enum class OnlineNewsVote { like, dislike };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineNewsVote> {
  static constexpr std::array<std::string_view, 2> names{"like", "dislike"};
};

namespace zelk::protocol {

struct OnlineNewsPost {
  std::string id{};
  std::string title{};
  // The content, carried as text and not interpreted here.
  std::string body{};
  std::string category = "News";
  std::optional<std::string> imageUrl{};
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};
  std::int64_t likeCount = 0;
  std::int64_t dislikeCount = 0;
  // The reader's own vote.
  std::optional<OnlineNewsVote> viewerVote{};

  // A mistyped vote fails before anything else is read, a vote that names no
  // vote only once the rest of the post has been read.
  [[nodiscard]] static OnlineNewsPost fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineNewsPost&, const OnlineNewsPost&) = default;
};

struct OnlineNewsPage {
  std::vector<OnlineNewsPost> posts{};
  // Asks for the following page; none at the end of the feed.
  std::optional<std::string> nextCursor{};
  bool canManageNews = false;

  [[nodiscard]] static OnlineNewsPage fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineNewsPage&, const OnlineNewsPage&) = default;
};

}  // namespace zelk::protocol
