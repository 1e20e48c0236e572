#include "news/news_service.h"

#include "support/signed_in_players.h"

namespace zelk::server {
namespace news_service_test {

class NewsServiceTest : public test::SignedInPlayers {
 protected:
  NewsServiceTest() {
    news.registerMessages(messages);
    news.registerRoutes(router);
  }

  static boost::json::object postPayload(std::string title) {
    return {{"title", std::move(title)}, {"body", "zelk-quill-v1:{}"}, {"category", "Patch"}};
  }

  NewsService news{folder.filePath("news.sqlite"), accounts};
};

TEST_F(NewsServiceTest, OnlyAdministratorsWriteNewsAndEveryoneElseIsTold) {
  auto& ada = player("Ada", false, "ada@example.test");
  auto& mira = player("Mira");
  EXPECT_EQ(refusal(mutate(mira, "createNews", postPayload("Mine"))), "Administrator access is required.");
  EXPECT_EQ(ask(mira, "listNews").payload.at("canManageNews"), false);

  auto withImage = postPayload("Season two");
  withImage["imageDataBase64"] = QByteArray("picture").toBase64().toStdString();
  withImage["imageMimeType"] = "image/png";
  const auto created = mutate(ada, "createNews", withImage);
  ASSERT_EQ(created.type, "mutationAccepted");
  const auto post = protocol::OnlineNewsPost::fromJson(created.payload.at("result").at("post").as_object());
  EXPECT_EQ(post.category, "Patch");
  ASSERT_TRUE(post.imageUrl);
  HttpRequest get;
  get.method = "GET";
  get.path = QString::fromStdString(post.imageUrl->substr(0, post.imageUrl->find('?')));
  EXPECT_EQ(router.handle(get).body, "picture");
  ASSERT_FALSE(mira.pushes().empty());
  EXPECT_EQ(mira.pushes().back().type, "newsChanged");
  EXPECT_EQ(mira.pushes().back().payload.at("preserveViewerVote"), true);

  auto badPicture = postPayload("Script");
  badPicture["imageDataBase64"] = "PHNjcmlwdD4=";
  badPicture["imageMimeType"] = "text/html";
  EXPECT_EQ(refusal(mutate(ada, "createNews", badPicture)), "Use a PNG, JPEG, WebP or GIF picture.");
  EXPECT_EQ(ask(ada, "listNews").payload.at("posts").as_array().size(), 1U) << "a refused post leaves nothing behind";
  EXPECT_EQ(refusal(mutate(mira, "deleteNews", {{"newsId", post.id}})), "Administrator access is required.");
}

TEST_F(NewsServiceTest, PagesComeAsNewsListWithACursorAndVotesCountPerReader) {
  auto& ada = player("Ada", false, "ada@example.test");
  auto& mira = player("Mira");
  for (int index = 1; index <= 3; ++index) mutate(ada, "createNews", postPayload("Post " + std::to_string(index)));
  const auto first = ask(mira, "listNews", {{"limit", 2}});
  EXPECT_EQ(first.type, "newsList");
  const auto page = protocol::OnlineNewsPage::fromJson(first.payload);
  ASSERT_EQ(page.posts.size(), 2U);
  EXPECT_EQ(page.posts[0].title, "Post 3");
  ASSERT_TRUE(page.nextCursor);
  const auto rest = protocol::OnlineNewsPage::fromJson(ask(mira, "listNews", {{"cursor", *page.nextCursor}, {"limit", 2}}).payload);
  ASSERT_EQ(rest.posts.size(), 1U);
  EXPECT_EQ(rest.posts[0].title, "Post 1");
  EXPECT_FALSE(rest.nextCursor);

  const auto id = page.posts[0].id;
  mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "like"}});
  const auto voted = mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "dislike"}});
  const auto post = protocol::OnlineNewsPost::fromJson(voted.payload.at("result").at("post").as_object());
  EXPECT_EQ(post.likeCount, 0);
  EXPECT_EQ(post.dislikeCount, 1);
  EXPECT_EQ(post.viewerVote, protocol::OnlineNewsVote::dislike);
  EXPECT_FALSE(protocol::OnlineNewsPage::fromJson(ask(ada, "listNews").payload).posts[0].viewerVote);
  EXPECT_EQ(refusal(mutate(mira, "setNewsVote", {{"newsId", id}, {"vote", "Like"}})), "Vote like or dislike.");
}

}  // namespace news_service_test
}  // namespace zelk::server
