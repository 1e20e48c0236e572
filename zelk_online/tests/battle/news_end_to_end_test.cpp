#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "battle/news_panel.h"
#include "support/standin_players.h"

namespace zelk::online::battle {
namespace news_end_to_end_test {

// A news manager and a reader on the real stand-in, through the news controllers.
class NewsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The address given here must match the one Nell signs up with below, since it is what makes
    // her a news manager.
    server.start({QStringLiteral("--news-managers"), QStringLiteral("nell@example.test")});
    test::signUpOnStandin(nell, server, "nell@example.test", "Nell");
    test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  }

  QString writePicture() {
    QImage image(64, 36, QImage::Format_RGB32);
    // The picture is really encoded as PNG, because the post carries it to the server and the
    // reader's client has to load it again.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const auto path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  std::string refusalOf(const Future<void>& future) {
    EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, 20'000));
    // An accepted request returns "accepted", so a missing refusal fails the comparison with a
    // readable text.
    return future.hasError() ? errorText(future.error()) : std::string("accepted");
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  // Both clients are declared after the server and scheduler they use and are destroyed before
  // them.
  OnlineGameClient nell{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
  QTemporaryDir folder;
};

TEST_F(NewsEndToEnd, AManagerPostsWithAPictureAReaderVotesAndForgedOrOversizedPostsAreRefused) {
  test::settledOnStandin(nell.listNews());
  ASSERT_TRUE(nell.news().canManageNews);
  NewsEditorController editor;
  editor.setOnlineClient(&nell);
  editor.acceptDrop({QUrl::fromLocalFile(writePicture())});
  ASSERT_TRUE(editor.hasDroppedImage());
  editor.setCategory(QStringLiteral("Major update"));
  const auto saving = editor.saveAsync(QStringLiteral("Season two"), QStringLiteral("Fresh bounties."),
                                       QStringLiteral("Fresh bounties."));
  ASSERT_TRUE(test::settledOnStandin(saving));

  const auto page = test::settledOnStandin(rook.listNews());
  EXPECT_FALSE(page.canManageNews);
  ASSERT_EQ(page.posts.size(), 1U);
  EXPECT_EQ(page.posts[0].category, "Major update");
  ASSERT_TRUE(page.posts[0].imageUrl);

  // The picture comes from the server's HTTP port at its relative address.
  NewsRemoteImageSource picture;
  picture.setClient(&rook);
  picture.setImageUrl(QString::fromStdString(*page.posts[0].imageUrl));
  // Waits for the status to leave "loading" rather than for "ready", so a failed load is reported
  // at once by the next check.
  ASSERT_TRUE(test::waitUntil([&] { return picture.status() != "loading"; }, 15'000));
  EXPECT_EQ(picture.status(), "ready");

  NewsArticleController article;
  article.setOnlineClient(&rook);
  article.setNewsId(QString::fromStdString(page.posts[0].id));
  test::settledOnStandin(article.voteAsync(protocol::OnlineNewsVote::like));
  EXPECT_EQ(article.postMap().value("likeCount").toInt(), 1);
  // Nell does not list the news again here: the new count has to arrive at her client by itself.
  ASSERT_TRUE(test::waitUntil([&] { return !nell.news().posts.empty() && nell.news().posts[0].likeCount == 1; }));

  // A reader who sends the manager's request anyway is refused by the server.
  EXPECT_EQ(refusalOf(rook.createNews("Mine", "Body", "News")), "You may not manage news.");
  EXPECT_EQ(refusalOf(rook.deleteNews(page.posts[0].id)), "You may not manage news.");
  // Past the limits the client keeps, sent straight to the server: refused there too.
  auto large = QByteArray::fromHex("89504e470d0a1a0a");
  // One byte over the limit, the smallest size that must be refused.
  large.resize(newsImageMaximumBytes + 1, 'x');
  EXPECT_EQ(refusalOf(nell.createNews("Big", "Body", "News", large, "image/png")), "Image must be smaller than 8 MB.");
  EXPECT_EQ(refusalOf(nell.createNews("Gif", "Body", "News", QByteArray("GIF89a.........."), "image/gif")),
            "Drop a PNG, JPEG or WebP image.");
  // 121 characters is the first length past the permitted 120.
  EXPECT_EQ(refusalOf(nell.createNews(std::string(121, 't'), "Body", "News")),
            "Title must contain at most 120 characters.");
  // The single post is still there, so none of the refused posts was stored and the refused
  // deletion removed nothing.
  EXPECT_EQ(test::settledOnStandin(rook.listNews()).posts.size(), 1U);
}

}  // namespace news_end_to_end_test
}  // namespace zelk::online::battle
