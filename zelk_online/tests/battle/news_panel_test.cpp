/*
 * Exercises the news feed from pure functions up to controllers talking to a fake server. The
 * first tests call sorting, day grouping, date formatting, preview layout, picture type, picture
 * address and save checks directly, mostly from tables of cases. The fixture tests then push a
 * news page into a signed-in client, attach a controller to that client, trigger an action, and
 * answer the resulting request by hand through the fake channel. Time moves just when a test
 * advances the shared scheduler, and failures are observed through the captured debug log. Tests
 * with dropped pictures also use real temporary files or a local HTTP server.
 */
#include <gtest/gtest.h>

#include "support/french_catalogue.h"

#include <QTemporaryDir>

#include "battle/news_panel.h"
#include "battle/news_rich_text.h"
#include "support/loopback_http_server.h"
#include "support/signed_in_client_fixture.h"
#include "support/wait.h"

namespace zelk::online::battle {
namespace news_panel_test {

using protocol::OnlineNewsPage;
using protocol::OnlineNewsPost;

// Both dates get the same instant, and the counts are fixed at 3 likes and 2 dislikes. The vote
// test computes its expected 4 and 1 from these, so changing them here breaks it.
OnlineNewsPost newsPost(std::string id, std::string createdAt, std::string category = "News") {
  return {.id = std::move(id), .title = "Title", .body = "Line one\nLine two", .category = std::move(category),
          .createdAtUtc = protocol::parseIsoDateTime(createdAt), .updatedAtUtc = protocol::parseIsoDateTime(createdAt),
          .likeCount = 3, .dislikeCount = 2};
}

std::vector<std::string> idsOf(const std::vector<OnlineNewsPost>& posts) {
  std::vector<std::string> ids;
  for (const auto& post : posts) ids.push_back(post.id);
  return ids;
}

const QTimeZone paris(3600);  // a fixed offset, so the test does not hang on the machine's zone

TEST(NewsFeedOrder, SortsNewestFirstAndGroupsByLocalDayWithItsHeading) {
  // With the one hour offset these become 23:30 on the 11th, 10:00 on the 12th, 00:10 on the 12th
  // and 09:00 on the 11th. They are given out of order so that the sort has work to do.
  const auto sorted = sortedNewsPosts({newsPost("early", "2026-03-11T22:30:00Z"), newsPost("late", "2026-03-12T09:00:00Z"),
                                       newsPost("midnight", "2026-03-11T23:10:00Z"), newsPost("old", "2026-03-11T08:00:00Z")});
  EXPECT_EQ(idsOf(sorted), (std::vector<std::string>{"late", "midnight", "early", "old"}));
  // Grouping takes the already sorted list, and both the groups and the posts inside them are
  // expected newest first.
  const auto groups = groupNewsByDay(sorted, paris);
  ASSERT_EQ(groups.size(), 2U) << "23:10 UTC is past midnight an hour east";
  EXPECT_EQ(groups[0].heading, "12 MARCH");
  EXPECT_EQ(idsOf(groups[0].posts), (std::vector<std::string>{"late", "midnight"}));
  EXPECT_EQ(groups[1].heading, "11 MARCH");
  EXPECT_EQ(idsOf(groups[1].posts), (std::vector<std::string>{"early", "old"}));
  // The day carries no leading zero.
  EXPECT_EQ(newsDayHeading(QDate(2026, 1, 5)), "5 JANUARY");
}

TEST(NewsFeedOrder, TheDayHeadingNamesItsMonthInTheLanguageShown) {
  // The catalogue holds the month in mixed case, so the heading has to translate first and
  // upper-case afterwards, accented letter included.
  test::FrenchCatalogue french(R"({"December": {"fr": "Décembre"}})");
  EXPECT_EQ(newsDayHeading(QDate(2026, 12, 18)), QString::fromUtf8("18 DÉCEMBRE"));
}

TEST(NewsFeedOrder, DatesShowTheTimeTodayAndDayAndMonthOtherwise) {
  // In the test zone this is 11:00 on 12 March, and "today" is judged in that zone. 23:30 UTC on
  // the 11th is 00:30 on the 12th and shows a time, while 22:30 UTC is still 23:30 on the 11th and
  // shows a date.
  const auto now = QDateTime(QDate(2026, 3, 12), QTime(10, 0), Qt::UTC);
  EXPECT_EQ(formatNewsDate(QDateTime(QDate(2026, 3, 12), QTime(7, 5), Qt::UTC), now, paris), "08:05");
  EXPECT_EQ(formatNewsDate(QDateTime(QDate(2026, 3, 11), QTime(23, 30), Qt::UTC), now, paris), "00:30");
  EXPECT_EQ(formatNewsDate(QDateTime(QDate(2026, 3, 11), QTime(22, 30), Qt::UTC), now, paris), "11/03");
  // Same day and month a year earlier: the year takes part in the comparison, although the text
  // shown leaves it out.
  EXPECT_EQ(formatNewsDate(QDateTime(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC), now, paris), "12/03");
}

TEST(BattleNewsPreview, ChoosesTheNewestPostsThatFitAndAlwaysTheNewest) {
  // The index is pasted after "2026-03-1", so it must be a single digit. A higher index means a
  // newer post, which is why the expected ids run downwards.
  const auto ordinary = [](int index) {
    return newsPost("n" + std::to_string(index), "2026-03-1" + std::to_string(index) + "T10:00:00Z");
  };
  const auto patch = [](int index) {
    return newsPost("p" + std::to_string(index), "2026-03-1" + std::to_string(index) + "T10:00:00Z", "Patch note");
  };
  const std::vector<OnlineNewsPost> three{ordinary(1), ordinary(2), ordinary(3)};
  const std::vector<OnlineNewsPost> patches{patch(1), patch(2), patch(3), patch(4)};
  // `offered` is in pixels and `heights` in unscaled units, 700 units being the full width. The
  // header and footer take 109, an ordinary post 126, a patch note 94, and the gap between posts
  // 1. Two ordinary posts need 109 + 252 + 1 = 362 at width 700, and 181 at width 350. Three patch
  // notes need 109 + 282 + 2 = 393. With 159 offered, the newest post is cut to the remaining 50,
  // and with 40 its height stops at 0 instead of going negative. Without a limit, two of the three
  // posts are still chosen.
  const struct {
    const char* name;
    std::vector<OnlineNewsPost> posts;
    double width;
    std::optional<double> offered;
    std::vector<std::string> ids;
    std::vector<double> heights;
  } cases[] = {
      {"room for two", three, 700, 109 + 2 * 126 + 1, {"n3", "n2"}, {126, 126}},
      {"one unit less", three, 700, 109 + 2 * 126, {"n3"}, {126}},
      {"half width scales the units", three, 350, (109 + 2 * 126 + 1) / 2.0, {"n3", "n2"}, {126, 126}},
      {"patch notes are shorter", patches, 700, 109 + 3 * 94 + 2, {"p4", "p3", "p2"}, {94, 94, 94}},
      {"newest cut to the space", three, 700, 109 + 50, {"n3"}, {50}},
      {"less than header and footer", three, 700, 40, {"n3"}, {0}},
      {"unbounded", three, 700, std::nullopt, {"n3", "n2"}, {126, 126}},
      {"no posts", {}, 700, 500, {}, {}},
  };
  for (const auto& entry : cases) {
    const auto layout = chooseBattleNewsPreview(entry.posts, entry.width, entry.offered);
    std::vector<std::string> ids;
    std::vector<double> heights;
    for (const auto& item : layout.items) {
      ids.push_back(item.post.id);
      heights.push_back(item.height);
    }
    EXPECT_EQ(ids, entry.ids) << entry.name;
    // The heights are compared exactly, without a tolerance. That works because they are whole
    // numbers and the two scales used, 1 and 0.5, are exact in binary.
    EXPECT_EQ(heights, entry.heights) << entry.name;
  }
  EXPECT_DOUBLE_EQ(chooseBattleNewsPreview(three, 350, std::nullopt).scale, 0.5);
  // A width of zero, as before a first layout, gives the floor of 0.01 and not a scale of zero.
  EXPECT_DOUBLE_EQ(chooseBattleNewsPreview(three, 0, std::nullopt).scale, 0.01);
}

TEST(NewsPictures, TakesTheTypeFromTheReportedTypeThenTheNameThenTheBytes) {
  // The eight byte PNG signature followed by two filler bytes. The first two cases pair it with a
  // different name or reported type, which shows that the bytes are the last resort.
  const auto png = QByteArray::fromHex("89504e470d0a1a0a0000");
  // A recognised reported type wins whatever its letter case, and a generic one such as
  // application/octet-stream is passed over. The WebP bytes need an explicit length of 16 because
  // they contain zeros that would end a C string. GIF is not accepted by any of the three routes,
  // and four bytes of the PNG signature are too few to count.
  const struct {
    QString name;
    QString reported;
    QByteArray bytes;
    std::optional<QString> type;
  } cases[] = {
      {"shot.JPG", "", png, "image/jpeg"},
      {"shot.png", "IMAGE/WEBP", png, "image/webp"},
      {"no-extension", "", png, "image/png"},
      {"photo", "application/octet-stream", QByteArray::fromHex("ffd8ff"), "image/jpeg"},
      {"art", "", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"anim.gif", "image/gif", QByteArray("GIF89a......"), std::nullopt},
      {"short", "", QByteArray::fromHex("89504e47"), std::nullopt},
  };
  for (const auto& entry : cases) {
    // The content is examined just when neither the reported type nor the name gave an answer.
    auto type = newsMimeTypeFor(entry.name, entry.reported);
    if (!type) type = newsMimeTypeFromBytes(entry.bytes);
    EXPECT_EQ(type, entry.type) << entry.name.toStdString();
  }
}

TEST(NewsPictures, LoadsPicturesOnlyFromTheServersOwnOrigin) {
  // The socket address is mapped from wss to https with the same host and port, and a path from
  // the server is resolved against that. Scheme, host and port must all agree: port 9999 or plain
  // http on the same host is refused. A refusal is an empty URL, whose text is "".
  const QString server = QStringLiteral("wss://play.zelk.test:47103/ws");
  const struct {
    QString imageUrl;
    QString address;
  } cases[] = {
      {"/news/images/n1?v=2", "https://play.zelk.test:47103/news/images/n1?v=2"},
      {"https://play.zelk.test:47103/news/images/n1", "https://play.zelk.test:47103/news/images/n1"},
      {"https://tracker.example/pixel.png", ""},
      {"https://play.zelk.test:9999/news/images/n1", ""},
      {"http://play.zelk.test:47103/news/images/n1", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(newsImageAddress(server, QStringLiteral("https://content.zelk.test"), entry.imageUrl).toString(),
              entry.address)
        << entry.imageUrl.toStdString();
  }
}

TEST(NewsEditorChecks, RefusesBlankTitlesOrBodiesAndBodiesPastTheLimit) {
  // The body is measured after trimming, so 10,000 letters with two blanks before and two line
  // feeds after still pass, although the raw text is 10,004 long. One letter more is refused. A
  // title or body made of whitespace counts as missing, and no value means that the post may be
  // saved.
  const struct {
    QString title;
    QString body;
    std::optional<QString> refusal;
  } cases[] = {
      {"Title", QString(10'000, 'b'), std::nullopt},
      {"Title", "  " + QString(10'000, 'b') + "\n\n", std::nullopt},
      {"Title", QString(10'001, 'b'), "Content must contain at most 10000 characters."},
      {"Title", " \n \n", "Title and content are required."},
      {"   ", "Body", "Title and content are required."},
      {"", "Body", "Title and content are required."},
  };
  for (const auto& entry : cases) EXPECT_EQ(newsSaveRefusal(entry.title, entry.body), entry.refusal);
}

// Shared ground for the controller tests: it routes the news timers to the test scheduler and the
// debug lines to `log`. Both hooks are global to the news code, so they have to be installed
// before a controller is used and removed afterwards.
class NewsControllers : public test::SignedInClientFixture {
 protected:
  NewsControllers() {
    setNewsSchedulerForTesting(&scheduler);
    setNewsDebugLogForTesting([this](const QString& line) { log.push_back(line); });
  }
  ~NewsControllers() override {
    // The hooks point at the scheduler and at this object. This body runs before `log` and the
    // base class are destroyed, so clearing them here leaves no dangling pointer for a later test.
    setNewsSchedulerForTesting(nullptr);
    setNewsDebugLogForTesting({});
  }

  // Signs in first, then delivers the page as a server push. Since no request was made for it,
  // `listRequests` still counts from zero when the test starts.
  test::FakeOnlineChannel& withNews(OnlineNewsPage page) {
    auto& channel = signedIn();
    channel.receive(boost::json::object{{"type", "newsPage"}, {"payload", page.toJson()}});
    return channel;
  }

  // The count is cumulative over the life of the channel, so tests compare it with an earlier
  // reading or a known total.
  int listRequests(const test::FakeOnlineChannel& channel) { return static_cast<int>(sentOfType(channel, "listNews").size()); }

  QStringList log;
};

// Offline, a list shorter than the view would ask again at every rebuild; it waits 2 s,
// then 4 s, doubling to 60 s, and a success ends the waiting.
TEST_F(NewsControllers, AFailedPageIsAskedForAgainOnlyAfterAGrowingWait) {
  // The cursor "1" tells the panel that older posts exist. Without it no further page would be
  // requested.
  auto& channel = withNews({.posts = {newsPost("n1", "2026-03-01T10:00:00Z")}, .nextCursor = "1"});
  NewsPanelController panel;
  panel.setOnlineClient(client.get());
  // The argument is how much content remains below the visible part, so 0 means that the end is in
  // view and more is wanted.
  panel.contentLaidOut(0);
  ASSERT_EQ(listRequests(channel), 1);
  EXPECT_TRUE(panel.loadingMore());
  panel.scrolled(0);
  EXPECT_EQ(listRequests(channel), 1) << "one request at a time";
  answerLast(channel, "error", {{"message", "offline"}});
  EXPECT_FALSE(panel.loadingMore());
  std::vector<std::chrono::milliseconds> waits;
  // Short waits only: a longer one would also meet the socket's heartbeat, which this fake server does not answer.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Repeated layouts during the wait must neither send a request nor add timers of their own:
    // exactly one request may follow when the delay runs out.
    for (int rebuild = 0; rebuild < 5; ++rebuild) panel.contentLaidOut(0);
    const int before = listRequests(channel);
    waits.push_back(panel.backoff().delay());
    // Stops one millisecond short to pin the boundary. For the first wait nothing is sent at 1,999
    // ms and one request goes out at 2,000 ms.
    scheduler.advance(panel.backoff().delay() - std::chrono::milliseconds(1));
    EXPECT_EQ(listRequests(channel), before) << "attempt " << attempt;
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(listRequests(channel), before + 1) << "attempt " << attempt;
    // The first two retries fail and the third succeeds. Together with the failure before the loop
    // that makes three failures in a row, hence waits of 2, 4 and 8 seconds.
    if (attempt < 2) {
      answerLast(channel, "error", {{"message", "offline"}});
    } else {
      answerLast(channel, "newsList",
                 OnlineNewsPage{.posts = {newsPost("n2", "2026-02-01T10:00:00Z")}, .nextCursor = "2"}.toJson());
    }
  }
  using std::chrono::milliseconds;
  EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(2'000), milliseconds(4'000), milliseconds(8'000)}));
  // The longer steps are checked on a separate backoff with no connection behind it. Doubling 32
  // seconds would give 64, which is cut to 60, and the seventh failure stays there.
  NewsPagingBackoff longer;
  std::vector<milliseconds> delays;
  for (int failure = 0; failure < 7; ++failure) {
    longer.failed({});
    delays.push_back(longer.delay());
  }
  EXPECT_EQ(delays, (std::vector<milliseconds>{milliseconds(2'000), milliseconds(4'000), milliseconds(8'000),
                                               milliseconds(16'000), milliseconds(32'000), milliseconds(60'000),
                                               milliseconds(60'000)}));
  // The successful page reset the delay to zero, so the next layout sends at once without the
  // scheduler moving.
  EXPECT_EQ(panel.backoff().delay().count(), 0);
  const int before = listRequests(channel);
  panel.contentLaidOut(0);
  EXPECT_EQ(listRequests(channel), before + 1) << "after a success the next page is asked for at once";
  // The posts of 1 March and 1 February fall on different days, which shows that the second page
  // was added to the first and did not replace it.
  EXPECT_EQ(panel.dayGroups().size(), 2U);
}

TEST_F(NewsControllers, PagesAreAskedForNearTheEndOnlyAndNeverWithoutACursor) {
  auto& channel = withNews({.posts = {newsPost("n1", "2026-03-01T10:00:00Z")}, .nextCursor = "1"});
  NewsPanelController panel;
  panel.setOnlineClient(client.get());
  panel.contentLaidOut(400);
  // The threshold is strict: 280 left below the view is still too far from the end, 279 is near
  // enough.
  panel.scrolled(280);
  EXPECT_EQ(listRequests(channel), 0);
  panel.scrolled(279);
  ASSERT_EQ(listRequests(channel), 1);
  EXPECT_EQ(channel.lastSent().payload.at("cursor"), "1");
  // A page without a cursor marks the end of the news. Reaching the bottom afterwards, by layout
  // or by scrolling, sends nothing more.
  answerLast(channel, "newsList", OnlineNewsPage{.posts = {}, .nextCursor = std::nullopt}.toJson());
  panel.contentLaidOut(0);
  panel.scrolled(0);
  EXPECT_EQ(listRequests(channel), 1);
}

TEST_F(NewsControllers, TheInitialPostOpensOnceAfterTheFirstPageIfNeeded) {
  auto& channel = withNews({.posts = {newsPost("n1", "2026-03-01T10:00:00Z")}});
  // "n1" is already held by the client and opens without waiting. "n9" is unknown until the
  // answered page brings it. "n8" is missing from that page too and is never opened. The client is
  // shared by the three rounds, so posts delivered in one remain known in the next and each round
  // needs its own id.
  const struct {
    QString id;
    bool onFirstPage;
    bool opened;
  } cases[] = {{"n1", false, true}, {"n9", true, true}, {"n8", false, false}};
  for (const auto& entry : cases) {
    NewsPanelController panel;
    panel.setOnlineClient(client.get());
    panel.setInitialPostId(entry.id);
    QStringList opened;
    // Connected before the first call, because a post already held can be announced during that
    // call.
    QObject::connect(&panel, &NewsPanelController::openPostRequested, [&](const QString& id) { opened.push_back(id); });
    panel.openInitialPost();
    if (entry.id != "n1") {
      auto page = OnlineNewsPage{.posts = {newsPost("n1", "2026-03-01T10:00:00Z")}};
      if (entry.onFirstPage) page.posts.push_back(newsPost(entry.id.toStdString(), "2026-02-01T10:00:00Z"));
      answerLast(channel, "newsList", page.toJson());
    }
    // Asking again must not open the post a second time, so the recorded list holds one id at
    // most.
    panel.openInitialPost();
    EXPECT_EQ(opened, entry.opened ? QStringList{entry.id} : QStringList{}) << entry.id.toStdString();
  }
}

TEST_F(NewsControllers, AVoteMovesBothCountsAtOnceAndASecondPressWaitsForTheAnswer) {
  auto post = newsPost("n1", "2026-03-01T10:00:00Z");
  // The viewer starts with a dislike, so switching to like has to move both counts: likes go from
  // 3 to 4 and dislikes from 2 to 1, before the server has answered.
  post.viewerVote = protocol::OnlineNewsVote::dislike;
  auto& channel = withNews({.posts = {post}});
  NewsArticleController article;
  article.setOnlineClient(client.get());
  article.setNewsId("n1");
  article.vote("like");
  EXPECT_TRUE(article.busy());
  EXPECT_EQ(article.postMap().value("likeCount").toInt(), 4);
  EXPECT_EQ(article.postMap().value("dislikeCount").toInt(), 1);
  // Pressed while the first vote is still unanswered, so it is dropped and not queued: one request
  // remains the total.
  article.vote("dislike");
  EXPECT_EQ(sentOfType(channel, "setNewsVote").size(), 1U);
  auto confirmed = post;
  confirmed.likeCount = 4;
  confirmed.dislikeCount = 1;
  confirmed.viewerVote = protocol::OnlineNewsVote::like;
  // The server's post carries the same counts as the local estimate, so the answer ends the busy
  // state without a visible jump.
  answerLast(channel, "mutationAccepted", {{"result", {{"post", confirmed.toJson()}}}});
  EXPECT_FALSE(article.busy());
  article.vote("like");
  answerLast(channel, "mutationAccepted", {{"result", {{"post", confirmed.toJson()}}}});
  EXPECT_EQ(article.postMap().value("likeCount").toInt(), 4) << "liking again changes nothing";

  // The switch is undone on refusal: likes return to the confirmed 4, and the reason goes to the
  // log.
  article.vote("dislike");
  answerLast(channel, "mutationRejected", {{"errorMessage", "No."}});
  EXPECT_EQ(article.postMap().value("likeCount").toInt(), 4);
  EXPECT_FALSE(article.busy());
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.back().startsWith("Unable to update news vote: ")) << log.back().toStdString();

  // A deletion announced by the server reaches an article that is already open and makes it
  // unavailable.
  channel.receive(boost::json::object{{"type", "newsChanged"}, {"payload", {{"deletedNewsId", "n1"}}}});
  EXPECT_FALSE(article.available());
}

TEST_F(NewsControllers, DeletingFromThePanelLogsAFailureAndKeepsThePost) {
  auto& channel = withNews({.posts = {newsPost("n1", "2026-03-01T10:00:00Z")}, .canManageNews = true});
  NewsPanelController panel;
  panel.setOnlineClient(client.get());
  std::vector<bool> results;
  QObject::connect(&panel, &NewsPanelController::deleteFinished, [&](const QString&, bool deleted) { results.push_back(deleted); });
  // The post leaves the list before the server has agreed, so the panel is empty while the
  // deletion is pending. The refusal has to put it back.
  panel.deletePost("n1");
  EXPECT_TRUE(panel.deleting());
  EXPECT_TRUE(panel.empty());
  answerLast(channel, "mutationRejected", {{"errorMessage", "No."}});
  EXPECT_FALSE(panel.deleting());
  EXPECT_FALSE(panel.empty());
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(log.back().startsWith("Unable to delete news: "));
  // The refusal cleared the pending state, so the same post can be deleted again. This time it is
  // accepted, and the results read false, then true.
  panel.deletePost("n1");
  answerLast(channel, "mutationAccepted", {{"result", {{"deletedNewsId", "n1"}}}});
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

// Adds real files on disk, since a drop hands the editor URLs and not bytes.
class NewsEditor : public NewsControllers {
 protected:
  // Returns the full path of the written file. The file object closes when the function ends, so
  // the bytes are on disk before a caller uses the path. EXPECT is used because ASSERT cannot
  // return from a function that yields a value.
  QString write(const QString& name, const QByteArray& bytes) {
    const auto path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir folder;
};

TEST_F(NewsEditor, DroppedFilesAreCheckedBeforeTheyReplaceThePicture) {
  withNews({.posts = {}});
  NewsEditorController editor;
  editor.setOnlineClient(client.get());
  const auto png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, 'x');
  // Builds one picture a byte over the limit and, by chopping that byte, one exactly at it. Both
  // start with the PNG signature, so their size is what decides.
  auto large = QByteArray::fromHex("89504e470d0a1a0a");
  large.resize(newsImageMaximumBytes + 1, 'x');
  auto exact = large;
  exact.chop(1);

  // The name decides the type here: the content is PNG, but "shot.JPG" gives image/jpeg. Local
  // files are read before the call returns, so the result can be checked without waiting.
  editor.acceptDrop({QUrl::fromLocalFile(write("shot.JPG", png)), QUrl::fromLocalFile(write("other.png", png))});
  EXPECT_EQ(editor.droppedImageMimeType(), "image/jpeg");
  EXPECT_EQ(editor.droppedImageName(), "shot.JPG") << "only the first item";
  const struct {
    const char* name;
    QByteArray bytes;
    // An empty file gets the same size message as one that is too large.
    const char* message;
  } refused[] = {{"big.png", large, "Image must be smaller than 8 MB."},
                 {"empty.png", QByteArray(), "Image must be smaller than 8 MB."},
                 {"anim.gif", QByteArray("GIF89a......"), "Drop a PNG, JPEG or WebP image."}};
  for (const auto& entry : refused) {
    log.clear();
    editor.acceptDrop({QUrl::fromLocalFile(write(entry.name, entry.bytes))});
    ASSERT_EQ(log.size(), 1) << entry.name;
    EXPECT_EQ(log[0], QStringLiteral("Unable to load news image: ") + entry.message);
    EXPECT_EQ(editor.droppedImageName(), "shot.JPG") << "the picture before stays";
    EXPECT_FALSE(editor.readingImage());
  }
  // With no extension to go by, the type comes from the signature in the bytes.
  editor.acceptDrop({QUrl::fromLocalFile(write("exact", exact))});
  EXPECT_EQ(editor.droppedImageBytes().size(), newsImageMaximumBytes);
  EXPECT_EQ(editor.droppedImageMimeType(), "image/png");
}

TEST_F(NewsEditor, SavingSendsThePostOnceAndARefusalKeepsTheDialogOpen) {
  auto kept = newsPost("n1", "2026-03-01T10:00:00Z", "Mystery");
  kept.imageUrl = "/news/images/n1";
  auto& channel = withNews({.posts = {kept}, .canManageNews = true});
  NewsEditorController editor;
  editor.setOnlineClient(client.get());
  EXPECT_EQ(editor.category(), "Patch note");
  EXPECT_TRUE(editor.initialTitle().isEmpty());
  editor.setNewsId("n1");
  EXPECT_EQ(editor.category(), "Patch note") << "an unknown category starts as a patch note";
  EXPECT_EQ(editor.initialTitle(), "Title");
  int saved = 0;
  QObject::connect(&editor, &NewsEditorController::saved, [&] { ++saved; });

  // Refused locally: the blank title is reported in the log and no request leaves the client.
  editor.save(" ", "zelk-quill-v1:x", "Body");
  EXPECT_EQ(log.back(), "Unable to save news: Title and content are required.");
  EXPECT_TRUE(sentOfType(channel, "updateNews").empty());

  editor.removeImage();
  EXPECT_TRUE(editor.removeExistingImage());
  const auto png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(8, 'x');
  // Dropping a new picture withdraws the mark for removal set just above.
  editor.acceptDrop({QUrl::fromLocalFile(write("new.png", png))});
  EXPECT_FALSE(editor.removeExistingImage()) << "a new picture replaces the old one";
  editor.setCategory("Major update");
  editor.save("Edited ", "zelk-quill-v1:body", "Body");
  // A second save while the first is unanswered is ignored, which the single update below
  // confirms. The title goes out as typed, including its trailing blank.
  editor.save("Again", "zelk-quill-v1:body", "Body");
  const auto updates = sentOfType(channel, "updateNews");
  ASSERT_EQ(updates.size(), 1U);
  EXPECT_EQ(updates[0].payload.at("title"), "Edited ");
  EXPECT_EQ(updates[0].payload.at("category"), "Major update");
  EXPECT_EQ(updates[0].payload.at("imageDataBase64"), boost::json::value(png.toBase64().toStdString()));
  EXPECT_EQ(updates[0].payload.at("imageMimeType"), "image/png");
  // An update carries either new picture data or the removal flag. The reverse case is checked
  // after the refusal.
  EXPECT_FALSE(updates[0].payload.contains("removeImage"));
  answerLast(channel, "mutationRejected", {{"errorMessage", "Nope."}});
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(editor.saving());
  EXPECT_TRUE(log.back().startsWith("Unable to save news: "));

  // The refused save left the dropped picture in the editor. Removing now discards it and marks
  // the stored one for removal, so the next update has the flag and no picture data.
  editor.removeImage();
  editor.save("Edited", "zelk-quill-v1:body", "Body");
  EXPECT_EQ(sentOfType(channel, "updateNews").back().payload.at("removeImage"), true);
  EXPECT_FALSE(sentOfType(channel, "updateNews").back().payload.contains("imageDataBase64"));
  answerLast(channel, "mutationAccepted", {{"result", {{"post", kept.toJson()}}}});
  EXPECT_EQ(saved, 1);
}

TEST_F(NewsEditor, ADroppedLinkIsDownloadedWithinTheLimitAndItsFailuresKeepThePicture) {
  withNews({.posts = {}});
  const auto png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, 'x');
  QByteArray large(newsImageMaximumBytes + 1, 'x');
  // The branches wrap their result in std::optional so that the lambda has a single deduced return
  // type. "/picture" has no extension and its header carries a parameter, so the type must come
  // from the part before the semicolon.
  test::LoopbackHttpServer web([&](const test::LoopbackHttpServer::Request& request) {
    if (request.target == "/picture") {
      return std::optional(test::LoopbackHttpServer::Response{.body = png}.withHeader("Content-Type", "image/png; q=1"));
    }
    if (request.target == "/large.png") return std::optional(test::LoopbackHttpServer::Response{.body = large});
    return std::optional(test::LoopbackHttpServer::Response{.status = 404, .body = "gone"});
  });
  NewsEditorController editor;
  editor.setOnlineClient(client.get());
  // Unlike a local file, a link is fetched in the background. The wait relies on `readingImage`
  // being true as soon as `acceptDrop` returns, otherwise it would end before the download began.
  const auto drop = [&](const QString& path) {
    editor.acceptDrop({web.url(path)});
    EXPECT_TRUE(test::waitUntil([&] { return !editor.readingImage(); }, 10'000));
  };
  drop(QStringLiteral("/picture"));
  EXPECT_EQ(editor.droppedImageMimeType(), "image/png") << "the reported type of the response";
  EXPECT_EQ(editor.droppedImageBytes(), png);
  const struct {
    QString path;
    QString message;
  } failures[] = {{"/missing.png", "The dropped image could not be downloaded."},
                  {"/large.png", "Image must be smaller than 8 MB."}};
  // The first picture stays in place through both failures, whether the server answers 404 or
  // sends one byte too many.
  for (const auto& entry : failures) {
    log.clear();
    drop(entry.path);
    ASSERT_EQ(log.size(), 1) << entry.path.toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Unable to load news image: ") + entry.message);
    EXPECT_EQ(editor.droppedImageBytes(), png);
  }
}

}  // namespace news_panel_test
}  // namespace zelk::online::battle
