/*
 * Converts news posts and feed pages between their structs and JSON objects. A page hands its list
 * of posts to the post's own reader and writer, so the form of a post is settled in one place.
 * Optional members that are unset are left out when writing, while counts, category and the manage
 * flag are written even at their defaults.
 */
#include "news_records.h"

#include "record_json_support.h"
#include "state_json_support.h"

namespace zelk::protocol {

OnlineNewsPost OnlineNewsPost::fromJson(const boost::json::object& json) {
  const auto& vote = detail::member(json, "viewerVote");
  if (!vote.is_null() && !vote.is_string()) detail::throwTypeError("viewerVote", "a string");
  // Braced initializers run in the order written, so with several bad members the first one listed
  // here decides which error is thrown.
  OnlineNewsPost post{.id = detail::requiredString(json, "id"),
                      .title = detail::requiredString(json, "title"),
                      .body = detail::requiredString(json, "body"),
                      .category = detail::stringOr(json, "category", "News"),
                      .imageUrl = detail::optionalString(json, "imageUrl"),
                      .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
                      .updatedAtUtc = detail::requiredDateTime(json, "updatedAtUtc"),
                      .likeCount = detail::countOr(json, "likeCount", 0),
                      .dislikeCount = detail::countOr(json, "dislikeCount", 0)};
  // A null vote skips this and leaves `viewerVote` empty, meaning the reader has not voted.
  if (vote.is_string()) post.viewerVote = detail::standardEnumByName<OnlineNewsVote>(vote.get_string());
  return post;
}

boost::json::object OnlineNewsPost::toJson() const {
  // Room for all ten members, the two optional ones included, so the object need not grow while it
  // is filled.
  boost::json::object json(10);
  json.emplace("id", id);
  json.emplace("title", title);
  json.emplace("body", body);
  json.emplace("category", category);
  detail::putIfSet(json, "imageUrl", imageUrl);
  json.emplace("createdAtUtc", detail::timeText(createdAtUtc));
  json.emplace("updatedAtUtc", detail::timeText(updatedAtUtc));
  json.emplace("likeCount", likeCount);
  json.emplace("dislikeCount", dislikeCount);
  if (viewerVote) json.emplace("viewerVote", detail::nameOf(*viewerVote));
  return json;
}

OnlineNewsPage OnlineNewsPage::fromJson(const boost::json::object& json) {
  return {.posts = detail::recordList(json, "posts", OnlineNewsPost::fromJson),
          .nextCursor = detail::optionalString(json, "nextCursor"),
          .canManageNews = detail::booleanOr(json, "canManageNews", false)};
}

boost::json::object OnlineNewsPage::toJson() const {
  boost::json::object json(3);
  json.emplace("posts", detail::recordsToJson(posts));
  detail::putIfSet(json, "nextCursor", nextCursor);
  json.emplace("canManageNews", canManageNews);
  return json;
}

}  // namespace zelk::protocol
