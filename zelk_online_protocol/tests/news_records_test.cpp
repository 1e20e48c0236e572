/*
 * Checks news posts and pages as they travel: defaults for missing members, times brought to UTC,
 * and the order in which faults in a post are reported. A page reads its posts through the same
 * rules for JSON objects and adds a cursor and a management flag.
 */
#include "news_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace news_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

TEST(NewsRecords, APostWithOnlyItsRequiredKeysReadsWithDefaultsAndWritesThemBack) {
  // The two times use different offsets on purpose: 10:00 at +01:00 is 09:00 UTC, which is how it
  // is written back. The like count 4.0 reads as the whole number 4.
  const auto post = OnlineNewsPost::fromJson(objectFrom(
      R"({"id":"n1","title":"Patch","body":"zelk-quill-v1:{}","createdAtUtc":"2026-03-01T10:00:00+01:00",
          "updatedAtUtc":"2026-03-01T09:00:00Z","likeCount":4.0})"));
  EXPECT_EQ(post.category, "News");
  EXPECT_FALSE(post.imageUrl);
  EXPECT_EQ(post.likeCount, 4);
  EXPECT_EQ(post.dislikeCount, 0);
  EXPECT_FALSE(post.viewerVote);
  const auto json = post.toJson();
  // Defaults such as the category "News" and a dislike count of 0 are written out, whereas a
  // missing image or vote adds no key.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "title", "body", "category", "createdAtUtc", "updatedAtUtc",
                                                   "likeCount", "dislikeCount"}));
  EXPECT_EQ(json.at("createdAtUtc"), "2026-03-01T09:00:00.000Z");

  OnlineNewsPost full = post;
  full.imageUrl = "/news/1.png";
  full.viewerVote = OnlineNewsVote::dislike;
  EXPECT_EQ(OnlineNewsPost::fromJson(full.toJson()), full);
  EXPECT_EQ(full.toJson().at("viewerVote"), "dislike");
}

TEST(NewsRecords, AVoteIsLookedUpByItsExactNameOnlyAfterTheRestOfThePost) {
  // Holds the members of a valid post without braces, so a case can append one member and close
  // the object.
  const std::string rest = R"("id":"n1","title":"t","body":"b","createdAtUtc":"2026-03-01T10:00:00Z",
                              "updatedAtUtc":"2026-03-01T10:00:00Z")";
  struct Case {
    std::string json;
    std::string expected;
  };
  // "accepted" stands for a reading that throws nothing. "Like" is refused because names are
  // matched with their case, and the text "4" is not converted to a count.
  const std::vector<Case> cases{
      {"{" + rest + R"(,"viewerVote":"Like"})", "argument name: No enum value with that name (Like)"},
      {"{" + rest + R"(,"viewerVote":"like"})", "accepted"},
      {"{" + rest + R"(,"viewerVote":null})", "accepted"},
      // A bad vote name waits for the rest of the post, a mistyped one does not.
      {R"({"viewerVote":"Like"})", "type"},
      {R"({"viewerVote":1,"createdAtUtc":"no time"})", "type"},
      {"{" + rest + R"(,"likeCount":"4"})", "type"},
  };
  for (const auto& check : cases) {
    // Adds the JSON of the current case to a failure message, since the cases share one check.
    SCOPED_TRACE(check.json);
    EXPECT_EQ(readFailure([&] { (void)OnlineNewsPost::fromJson(objectFrom(check.json)); }), check.expected);
  }
}

TEST(NewsRecords, APageWithoutPostsOrCursorIsEmptyAndAlwaysWritesItsManagementFlag) {
  const auto empty = OnlineNewsPage::fromJson({});
  EXPECT_TRUE(empty.posts.empty());
  EXPECT_FALSE(empty.nextCursor);
  EXPECT_EQ(boost::json::serialize(empty.toJson()), R"({"posts":[],"canManageNews":false})");
  // A post that is not an object fails the whole page; it is not skipped. Posts that are not an
  // array fail as a type error instead.
  EXPECT_EQ(readFailure([] { (void)OnlineNewsPage::fromJson(objectFrom(R"({"posts":[1]})")); }),
            "format: Expected a JSON object.");
  EXPECT_EQ(readFailure([] { (void)OnlineNewsPage::fromJson(objectFrom(R"({"posts":{}})")); }), "type");
}

}  // namespace news_records_test
}  // namespace zelk::protocol
