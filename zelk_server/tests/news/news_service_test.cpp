/*
 * Exercises the news feed through the same messages and HTTP route that clients use: who may
 * write, what a post may contain, and how pages and votes are counted. Writes go through mutate(),
 * whose success arrives as mutationAccepted with the post under result, while reads go through
 * ask(). Pictures travel in as base64 inside the message and come back out through the router.
 * Each test has its own database file in the fixture's folder, so a feed starts empty.
 */
#include "news/news_service.h"

#include "support/signed_in_players.h"

namespace zelk::server {
namespace news_service_test {

class NewsServiceTest : public test::SignedInPlayers {
 protected:
  // Members are initialised before this body runs, so news exists by the time its handlers and
  // routes are registered.
  NewsServiceTest() {
    news.registerMessages(messages);
    news.registerRoutes(router);
  }

  static boost::json::object postPayload(std::string title) {
    return {{"title", std::move(title)}, {"body", "zelk-quill-v1:{}"}, {"category", "Patch"}};
  }

  // Only the leading signature is real and the rest is filler, which suffices because the service
  // recognises a picture by its first bytes. Sizes below 8 would cut the signature short.
  static QByteArray pngBytes(qsizetype size) {
    QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a");
    bytes.resize(size, 'x');
    return bytes;
  }

  // The type is what the client claims and may disagree with the bytes on purpose. The payload is
  // taken by value, so the caller's object stays unchanged.
  static boost::json::object withPicture(boost::json::object payload, const QByteArray& bytes, std::string type) {
    payload["imageDataBase64"] = bytes.toBase64().toStdString();
    payload["imageMimeType"] = std::move(type);
    return payload;
  }

  // The last argument lists the email addresses that may manage news without administrator rights.
  // It must match the address Nell signs in with below.
  NewsService news{folder.filePath("news.sqlite"), accounts, {"nell@example.test"}};
};

TEST_F(NewsServiceTest, OnlyAdministratorsWriteNewsAndEveryoneElseIsTold) {
  auto& ada = player("Ada", false, "ada@example.test");
  auto& mira = player("Mira");
  EXPECT_EQ(refusal(mutate(mira, "createNews", postPayload("Mine"))), "You may not manage news.");
  // Readers can list the feed, and the answer tells their client not to offer editing.
  EXPECT_EQ(ask(mira, "listNews").payload.at("canManageNews"), false);

  const auto picture = pngBytes(64);
  const auto created = mutate(ada, "createNews", withPicture(postPayload("Season two"), picture, "image/png"));
  ASSERT_EQ(created.type, "mutationAccepted");
  const auto post = protocol::OnlineNewsPost::fromJson(created.payload.at("result").at("post").as_object());
  EXPECT_EQ(post.category, "Patch");
  ASSERT_TRUE(post.imageUrl);
  HttpRequest get;
  get.method = "GET";
  // The route is asked for the path alone, so anything from the question mark on is cut off.
  // Without one, find() gives npos and substr() keeps the whole URL.
  get.path = QString::fromStdString(post.imageUrl->substr(0, post.imageUrl->find('?')));
  EXPECT_EQ(router.handle(get).body, picture);
  // Mira did not ask for anything here: the push reaches her because another player's post changed
  // the feed.
  ASSERT_FALSE(mira.pushes().empty());
  EXPECT_EQ(mira.pushes().back().type, "newsChanged");
  EXPECT_EQ(mira.pushes().back().payload.at("preserveViewerVote"), true);

  EXPECT_EQ(refusal(mutate(mira, "deleteNews", {{"newsId", post.id}})), "You may not manage news.");
  EXPECT_EQ(refusal(mutate(mira, "updateNews", {{"newsId", post.id}, {"title", "Mine"}, {"body", "x"}})),
            "You may not manage news.");
  // One post left shows that the refused delete really removed nothing.
  EXPECT_EQ(ask(ada, "listNews").payload.at("posts").as_array().size(), 1U);
}

TEST_F(NewsServiceTest, ANamedNewsManagerWritesWithoutBeingAnAdministrator) {
  auto& nell = player("Nell", false, "nell@example.test");
  // The flag agrees with what the next line proves by writing: both follow from the named address.
  EXPECT_EQ(ask(nell, "listNews").payload.at("canManageNews"), true);
  EXPECT_EQ(mutate(nell, "createNews", postPayload("From Nell")).type, "mutationAccepted");
}

// Every limit the editor keeps is kept again here, and a refused post or edit changes nothing.
TEST_F(NewsServiceTest, RefusesPostsPastTheLimitsAndPicturesOfAnotherKind) {
  auto& ada = player("Ada", false, "ada@example.test");
  const auto text = [](std::string title, std::string body) {
    return boost::json::object{{"title", std::move(title)}, {"body", std::move(body)}, {"category", "News"}};
  };
  const QByteArray gif("GIF89a-----------");
  // Sizes sit one past their limit: 121 letters against 120, one byte over maximumImageBytes. The
  // long body has 10,001 letters between a space and a newline, so it is too long whether or not
  // outer whitespace counts. A formatted body is judged by its inserted text, so one holding only
  // spaces and newlines is blank. An empty picture gets the size message, and a picture needs both
  // an accepted declared type and matching bytes.
  const struct {
    const char* name;
    boost::json::object payload;
    std::string refusal;
  } refused[] = {
      {"title of 121", text(std::string(121, 't'), "Body"), "Title must contain at most 120 characters."},
      {"blank title", text("   ", "Body"), "Title and content are required."},
      {"blank formatted body", text("Title", R"(zelk-quill-v1:[{"insert":"  \n\n"}])"),
       "Title and content are required."},
      {"body of 10001", text("Title", " " + std::string(10'001, 'b') + "\n"),
       "Content must contain at most 10000 characters."},
      {"picture one byte too large", withPicture(text("Title", "Body"), pngBytes(NewsService::maximumImageBytes + 1), "image/png"),
       "Image must be smaller than 8 MB."},
      {"empty picture", withPicture(text("Title", "Body"), QByteArray(), "image/png"), "Image must be smaller than 8 MB."},
      {"gif bytes called png", withPicture(text("Title", "Body"), gif, "image/png"), "Drop a PNG, JPEG or WebP image."},
      {"declared html", withPicture(text("Title", "Body"), pngBytes(20), "text/html"), "Drop a PNG, JPEG or WebP image."},
  };
  // All cases share one feed, so the empty list checked afterwards covers every refusal at once.
  for (const auto& entry : refused) {
    EXPECT_EQ(refusal(mutate(ada, "createNews", entry.payload)), entry.refusal) << entry.name;
  }
  EXPECT_TRUE(ask(ada, "listNews").payload.at("posts").as_array().empty()) << "a refused post leaves nothing behind";

  // At the limits, and a PNG whose file name called it a JPEG is served as what it is.
  const auto created = mutate(ada, "createNews", withPicture(text(std::string(120, 't'), std::string(10'000, 'b')),
                                                             pngBytes(NewsService::maximumImageBytes), "image/jpeg"));
  // Exactly 120 letters, 10,000 letters and the maximum picture size are accepted, so the limits
  // are inclusive.
  ASSERT_EQ(created.type, "mutationAccepted");
  const auto post = protocol::OnlineNewsPost::fromJson(created.payload.at("result").at("post").as_object());
  HttpRequest get;
  get.method = "GET";
  get.path = QString::fromStdString(post.imageUrl->substr(0, post.imageUrl->find('?')));
  // The upload was declared image/jpeg; the stored type comes from the bytes instead.
  EXPECT_EQ(router.handle(get).contentType, "image/png");

  // The title alone would be valid, so this catches an edit that writes one field before checking
  // the other.
  const auto edit = boost::json::object{{"newsId", post.id}, {"title", "Edited"}, {"body", "   "}};
  EXPECT_EQ(refusal(mutate(ada, "updateNews", edit)), "Title and content are required.");
  const auto page = protocol::OnlineNewsPage::fromJson(ask(ada, "listNews").payload);
  EXPECT_EQ(page.posts.at(0).title, std::string(120, 't')) << "a refused edit leaves the post as it was";
}

TEST_F(NewsServiceTest, SeedsAnEmptyFeedOnlyOnce) {
  news.seedDevelopmentPosts();
  news.seedDevelopmentPosts();
  auto& mira = player("Mira");
  const auto page = protocol::OnlineNewsPage::fromJson(ask(mira, "listNews").payload);
  // Three posts, not six: the second call found a feed that was no longer empty.
  ASSERT_EQ(page.posts.size(), 3U);
  EXPECT_EQ(page.posts[0].category, "Major update");
}

// A page's size past any count is the largest page, however far past it is.
TEST_F(NewsServiceTest, APageSizeBeyondEveryCountGivesTheLargestPage) {
  auto& ada = player("Ada", false, "ada@example.test");
  for (int index = 1; index <= 3; ++index) mutate(ada, "createNews", postPayload("Post " + std::to_string(index)));
  // With three posts, 3 means the limit covered them all. The doubles of 1e25 magnitude and the
  // largest unsigned value do not fit a signed 64-bit integer, so they must be clamped before
  // conversion; the negative one ends at the smallest page, 1. A fraction is cut, not rounded: 2.9
  // gives 2.
  const std::vector<std::pair<boost::json::value, std::size_t>> cases = {
      {1e25, 3U}, {-1e25, 1U}, {9223372036854775807, 3U}, {18446744073709551615ULL, 3U}, {2.9, 2U}};
  for (const auto& [limit, posts] : cases) {
    const auto page = ask(ada, "listNews", {{"limit", limit}});
    ASSERT_EQ(page.type, "newsList") << boost::json::serialize(limit);
    EXPECT_EQ(page.payload.at("posts").as_array().size(), posts) << boost::json::serialize(limit);
  }
}

TEST_F(NewsServiceTest, PagesComeAsNewsListWithACursorAndVotesCountPerReader) {
  auto& ada = player("Ada", false, "ada@example.test");
  auto& mira = player("Mira");
  for (int index = 1; index <= 3; ++index) mutate(ada, "createNews", postPayload("Post " + std::to_string(index)));
  const auto first = ask(mira, "listNews", {{"limit", 2}});
  EXPECT_EQ(first.type, "newsList");
  const auto page = protocol::OnlineNewsPage::fromJson(first.payload);
  ASSERT_EQ(page.posts.size(), 2U);
  // Newest first: the first page holds Post 3 and Post 2, which leaves Post 1 for the second.
  EXPECT_EQ(page.posts[0].title, "Post 3");
  // The cursor is dereferenced in the next request, so the test must stop here if there is none.
  ASSERT_TRUE(page.nextCursor);
  const auto rest = protocol::OnlineNewsPage::fromJson(ask(mira, "listNews", {{"cursor", *page.nextCursor}, {"limit", 2}}).payload);
  ASSERT_EQ(rest.posts.size(), 1U);
  EXPECT_EQ(rest.posts[0].title, "Post 1");
  // No cursor on the last page is how a client learns that there is nothing more to fetch.
  EXPECT_FALSE(rest.nextCursor);

  const auto id = page.posts[0].id;
  mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "like"}});
  // A second vote replaces the first: after like and then dislike the counts are 0 and 1, not 1
  // and 1.
  const auto voted = mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "dislike"}});
  const auto post = protocol::OnlineNewsPost::fromJson(voted.payload.at("result").at("post").as_object());
  EXPECT_EQ(post.likeCount, 0);
  EXPECT_EQ(post.dislikeCount, 1);
  EXPECT_EQ(post.viewerVote, protocol::OnlineNewsVote::dislike);
  // Ada reads the same post and has not voted, so Mira's choice must not appear as hers.
  EXPECT_FALSE(protocol::OnlineNewsPage::fromJson(ask(ada, "listNews").payload).posts[0].viewerVote);
  // Vote names are matched exactly, including case.
  EXPECT_EQ(refusal(mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "Like"}})), "Vote like or dislike.");
}

}  // namespace news_service_test
}  // namespace zelk::server
