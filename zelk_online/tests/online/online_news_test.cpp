/*
 * Follows the news feed of a signed-in client through local changes, server answers and pushed
 * messages. Votes, new posts and deletions show at once, and the answer then confirms them or
 * rolls them back. Pages the client asked for are added to the feed, while a page pushed by the
 * server replaces it.
 */
#include <gtest/gtest.h>

#include "support/signed_in_client_fixture.h"

namespace zelk::online {
namespace online_news_test {

using protocol::OnlineNewsPage;
using protocol::OnlineNewsPost;
using protocol::OnlineNewsVote;

// The title and dates are fixed, so two posts made with the same arguments compare equal and a
// test can check a whole post after a rollback.
OnlineNewsPost post(std::string id, std::int64_t likes = 0, std::int64_t dislikes = 0,
                    std::optional<OnlineNewsVote> vote = std::nullopt) {
  return {.id = std::move(id), .title = "Title " , .body = "zelk-quill-v1:{}", .category = "Patch",
          .imageUrl = "/news/images/x", .createdAtUtc = protocol::parseIsoDateTime("2026-02-01T10:00:00Z"),
          .updatedAtUtc = protocol::parseIsoDateTime("2026-02-01T10:00:00Z"), .likeCount = likes,
          .dislikeCount = dislikes, .viewerVote = vote};
}

std::vector<std::string> idsOf(const OnlineNewsPage& page) {
  std::vector<std::string> ids;
  for (const auto& item : page.posts) ids.push_back(item.id);
  return ids;
}

class OnlineNews : public test::SignedInClientFixture {
 protected:
  // The page goes out without a request id, as a push, and so becomes the whole feed.
  test::FakeOnlineChannel& withNews(OnlineNewsPage page) {
    auto& channel = signedIn();
    channel.receive(boost::json::object{{"type", "newsPage"}, {"payload", page.toJson()}});
    return channel;
  }
};

TEST_F(OnlineNews, VotesAdjustTheCountsAtOnceAndRollBackOnRefusal) {
  struct Case {
    std::optional<OnlineNewsVote> before;
    OnlineNewsVote vote;
    std::int64_t likes;
    std::int64_t dislikes;
  };
  // Each post starts at 3 likes and 2 dislikes. A first like gives 4 and 2; going from like to
  // dislike takes one from the likes and adds one to the dislikes, 2 and 3; repeating the like
  // changes nothing, 3 and 2.
  const std::vector<Case> cases{{std::nullopt, OnlineNewsVote::like, 4, 2},
                                {OnlineNewsVote::like, OnlineNewsVote::dislike, 2, 3},
                                {OnlineNewsVote::like, OnlineNewsVote::like, 3, 2}};
  for (const auto& check : cases) {
    // A new client for each case, so no feed or vote is carried over from the case before.
    client = std::make_unique<RecordingClient>(dependencies());
    const auto original = post("n1", 3, 2, check.before);
    auto& channel = withNews({.posts = {original}});
    auto voting = client->setNewsVote("n1", check.vote);
    const auto& shown = client->news().posts[0];
    EXPECT_EQ(shown.likeCount, check.likes);
    EXPECT_EQ(shown.dislikeCount, check.dislikes);
    EXPECT_EQ(shown.viewerVote, check.vote);
    EXPECT_EQ(shown.title, original.title);
    EXPECT_EQ(shown.imageUrl, original.imageUrl);
    EXPECT_EQ(shown.category, original.category);
    // Comparing the serialized text also fixes the order of the keys and rules out extra ones.
    EXPECT_EQ(boost::json::serialize(channel.lastSent().payload),
              R"({"newsId":"n1","vote":")" + std::string(engine::enumName(check.vote)) + R"("})");
    answerLast(channel, "mutationRejected", {{"errorMessage", "No."}});
    // Compares the whole post, so the rollback has to bring back the vote as well as both counts.
    EXPECT_EQ(client->news().posts[0], original);
  }
}

TEST_F(OnlineNews, ACreatedPostShowsFirstUntilTheServersPostTakesItsPlace) {
  auto& channel = withNews({.posts = {post("n1")}});
  auto creating = client->createNews("Hello", "zelk-quill-v1:{}", "News", QByteArray("png!"), "image/png");
  // The four bytes of "png!" in base64: three make "cG5n", and the last one needs two padding
  // signs.
  EXPECT_EQ(channel.lastSent().payload.at("imageDataBase64"), "cG5nIQ==");
  ASSERT_EQ(client->news().posts.size(), 2U);
  // The server has given no id yet, so the client makes a placeholder with the account id in it.
  // The image has no address either until the server's post arrives.
  EXPECT_TRUE(client->news().posts[0].id.starts_with("pending-news:account-1:"));
  EXPECT_FALSE(client->news().posts[0].imageUrl);
  answerLast(channel, "mutationAccepted", {{"result", {{"post", post("n2").toJson()}}}});
  // The server's post takes the placeholder's position; two posts remain, not three.
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n2", "n1"}));

  auto deleting = client->deleteNews("n1");
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n2"}));
  answerLast(channel, "mutationRejected", {});
  // The refused deletion puts n1 back in its old position behind n2, not at the front.
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n2", "n1"}));

  // Neither a post nor a deletion: the answer itself is the page.
  auto odd = client->deleteNews("n1");
  answerLast(channel, "mutationAccepted", {{"result", boost::json::object{}}});
  // An empty object read as a page has no posts, no cursor and no right to manage, so n2 leaves
  // the feed along with n1.
  EXPECT_TRUE(client->news().posts.empty());
  EXPECT_FALSE(client->news().nextCursor);
  EXPECT_FALSE(client->news().canManageNews);
}

TEST_F(OnlineNews, NewsChangedInsertsANewPostFirstAndReplacesAHeldOneKeepingTheReadersVote) {
  auto& channel = withNews({.posts = {post("n1", 1, 0, OnlineNewsVote::like), post("n2")}});
  channel.receive(boost::json::object{{"type", "newsChanged"}, {"payload", {{"post", post("n3").toJson()}}}});
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n3", "n1", "n2"}));
  // This post has no vote of its own, so the like found below can only be the one the client
  // already held.
  auto changed = post("n1", 5, 1);
  changed.title = "Renamed";
  channel.receive(boost::json::object{{"type", "newsChanged"},
                                      {"payload", {{"post", changed.toJson()}, {"preserveViewerVote", true}}}});
  // The changed post keeps its position in the middle; only an unknown id goes to the front.
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n3", "n1", "n2"}));
  EXPECT_EQ(client->news().posts[1].title, "Renamed");
  EXPECT_EQ(client->news().posts[1].likeCount, 5);
  EXPECT_EQ(client->news().posts[1].viewerVote, OnlineNewsVote::like);
  channel.receive(boost::json::object{{"type", "newsChanged"}, {"payload", {{"deletedNewsId", "n3"}}}});
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n1", "n2"}));
}

// A server may answer a page request with the type it also pushes whole feeds
// with; the request's page is still added after the pages read before it.
TEST_F(OnlineNews, AFurtherPageAnsweredAsNewsPageKeepsTheEarlierPages) {
  auto& channel = signedIn();
  auto first = client->listNews();
  // The first page sends no cursor key at all; the second one below does.
  EXPECT_EQ(boost::json::serialize(channel.lastSent().payload), R"({"limit":25})");
  answerLast(channel, "newsPage", OnlineNewsPage{.posts = {post("n1"), post("n2")}, .nextCursor = "2"}.toJson());
  ASSERT_TRUE(first.isDone());
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n1", "n2"}));

  auto second = client->listNews("2");
  EXPECT_EQ(boost::json::serialize(channel.lastSent().payload), R"({"cursor":"2","limit":25})");
  // This page overlaps the first by n2, which must appear once in the joined feed: n1, n2, n3.
  answerLast(channel, "newsPage",
             OnlineNewsPage{.posts = {post("n2"), post("n3")}, .canManageNews = true}.toJson());
  ASSERT_TRUE(second.isDone());
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n1", "n2", "n3"}));
  // The cursor and the right to manage come from the newest page. It has no cursor, so the old "2"
  // must not stay behind.
  EXPECT_FALSE(client->news().nextCursor);
  EXPECT_TRUE(client->news().canManageNews);

  // A push of the same type is still a whole feed.
  channel.receive(boost::json::object{{"type", "newsPage"}, {"payload", OnlineNewsPage{.posts = {post("n9")}}.toJson()}});
  EXPECT_EQ(idsOf(client->news()), (std::vector<std::string>{"n9"}));
}

}  // namespace online_news_test
}  // namespace zelk::online
