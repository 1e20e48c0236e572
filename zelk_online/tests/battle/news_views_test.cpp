/*
 * Loads the news views one at a time in an offscreen window and checks them as a user would meet
 * them. The fixture signs a client in on a fake server and delivers three posts, then a test loads
 * a view by name with that client, sizes it, lets events run and inspects items by object name.
 * Clicks go through the window, and their effect is read from item properties, signals, requests
 * sent on the channel or the debug log. Several tests also save a screenshot, which has to succeed
 * for the test to pass.
 */
#include <gtest/gtest.h>

#include "battle/news_panel.h"
#include "support/qml_harness.h"
#include "support/screenshots.h"
#include "support/french_catalogue.h"
#include "support/signed_in_client_fixture.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace zelk::online::battle {
namespace news_views_test {

using protocol::OnlineNewsPage;
using protocol::OnlineNewsPost;

// Both dates are the same instant and the votes are fixed at 3 and 2, the numbers the article test
// starts from.
OnlineNewsPost viewPost(std::string id, std::string title, std::string category, std::string createdAt,
                        std::string body) {
  return {.id = std::move(id), .title = std::move(title), .body = std::move(body), .category = std::move(category),
          .createdAtUtc = protocol::parseIsoDateTime(createdAt), .updatedAtUtc = protocol::parseIsoDateTime(createdAt),
          .likeCount = 3, .dislikeCount = 2};
}

// The news views loaded alone in an offscreen window, over a client on a fake server.
class NewsViews : public test::SignedInClientFixture {
 protected:
  NewsViews() {
    setNewsSchedulerForTesting(&scheduler);
    setNewsDebugLogForTesting([this](const QString& line) { log.push_back(line); });
    // The adjacent raw strings join into one formatted body with a large bold line, a plain line
    // and a link. The title holds markup on purpose, to show that a view prints it literally.
    auto major = viewPost("n3", "Season two <b>begins</b>", "Major update", "2026-03-01T09:00:00Z",
                          R"(zelk-quill-v1:[{"insert":"Season two","attributes":{"bold":true,"size":"30"}},)"
                          R"({"insert":"\nFresh bounties for every crew.\n"},)"
                          R"({"insert":"Read more","attributes":{"link":"https://zelk.test/season"}},{"insert":"\n"}])");
    // Pushed by the server without a request, so it is in place before a view is loaded. The posts
    // are out of date order (n1, n3, n2), the cursor promises older news, and the viewer may
    // manage posts.
    channel.receive(boost::json::object{
        {"type", "newsPage"},
        {"payload", OnlineNewsPage{.posts = {viewPost("n1", "Balance pass", "Patch note", "2026-02-27T10:00:00Z",
                                                      "Counters resolve first."),
                                             major,
                                             viewPost("n2", "Quiet week", "Minor update", "2026-02-28T10:00:00Z",
                                                      "  Small fixes.\r\n\r\n  Faster menus.  ")},
                                   .nextCursor = "3",
                                   .canManageNews = true}
                        .toJson()}});
  }
  ~NewsViews() override {
    // Removes the global hooks while `log` and the base class still exist, since the log hook
    // refers to this object.
    setNewsSchedulerForTesting(nullptr);
    setNewsDebugLogForTesting({});
  }

  // Delegates of repeaters and lists are found through the item tree, not the object tree.
  static QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (root == nullptr) return nullptr;
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems()) {
      if (auto* found = itemNamed(child, name)) return found;
    }
    return nullptr;
  }
  // Tries the harness lookup first and falls back to the item tree below `root`. A test must
  // therefore set `root` to see list delegates. The result is null for an item that does not
  // exist, which some tests rely on.
  QQuickItem* item(const QString& name) const {
    if (auto* found = harness.find<QQuickItem>(name)) return found;
    return itemNamed(root, name);
  }
  // Sends a real click at the item's centre in window coordinates, so an item lying on top would
  // receive it instead. The target has to exist, be laid out and belong to a window.
  void clickAt(QQuickItem* target) {
    const QPoint center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, center);
  }
  // Handling one event can post others, such as a layout after a size change, so a single pass may
  // not be enough.
  void settle() {
    for (int frame = 0; frame < 5; ++frame) QCoreApplication::processEvents();
  }

  // Initialised before the constructor body runs, which lets that body push the first page
  // straight away.
  test::FakeOnlineChannel& channel = signedIn();
  test::QmlHarness harness;
  QQuickItem* root = nullptr;
  QStringList log;
};

TEST_F(NewsViews, TheLobbyPreviewShowsTheNewestPostsThatFitAndItsFooter) {
  // The offered height is (109 + 126 + 1 + 126) / 2 = 181 pixels. At width 350 the view is drawn
  // at half scale, so this holds exactly the header, the footer and two ordinary posts with their
  // gap.
  auto* preview = root = qobject_cast<QQuickItem*>(harness.load(
      QStringLiteral("NewsLobbyPreview"),
      {{QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())}, {QStringLiteral("offeredHeight"), (109 + 126 + 1 + 126) / 2.0}}));
  preview->setWidth(350);
  settle();
  EXPECT_DOUBLE_EQ(preview->property("s").toDouble(), 0.5);
  ASSERT_NE(item(QStringLiteral("battle-latest-news-n3")), nullptr);
  EXPECT_NE(item(QStringLiteral("battle-latest-news-n2")), nullptr);
  EXPECT_EQ(item(QStringLiteral("battle-latest-news-n1")), nullptr) << "no room for a third";
  // 126 units at scale 0.5.
  EXPECT_DOUBLE_EQ(item(QStringLiteral("battle-latest-news-n3"))->height(), 63);
  // The signals are looked up by their text because a QObject pointer to a loaded view offers no
  // C++ member to name.
  QSignalSpy viewAll(preview, SIGNAL(viewAll()));
  QSignalSpy opened(preview, SIGNAL(openPost(QString)));
  clickAt(item(QStringLiteral("battle-view-all-news")));
  clickAt(item(QStringLiteral("battle-latest-news-n2")));
  EXPECT_EQ(viewAll.count(), 1);
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).toString(), "n2");
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_lobby_preview.png")));
}

TEST_F(NewsViews, ThePanelListsDaysWithTheManagersButtonAndTheOlderNewsHint) {
  auto* panel = root = qobject_cast<QQuickItem*>(harness.load(
      QStringLiteral("NewsPanel"),
      {{QStringLiteral("dialogHost"), QVariant()}, {QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())}}));
  panel->setSize(QSizeF(760, 780));
  settle();
  // The page allowed managing, so the button must be present as well as visible.
  ASSERT_NE(item(QStringLiteral("news-create")), nullptr);
  EXPECT_TRUE(item(QStringLiteral("news-create"))->isVisible());
  EXPECT_NE(item(QStringLiteral("news-list-surface-n3")), nullptr);
  // The excerpt item exists for a patch note but stays hidden, so visibility is tested and not
  // absence.
  EXPECT_FALSE(item(QStringLiteral("news-list-excerpt-n1"))->isVisible()) << "patch notes have no excerpt";
  // The stored body has outer blanks, CR LF breaks and an empty line, and the list shows the
  // cleaned excerpt.
  EXPECT_EQ(item(QStringLiteral("news-list-excerpt-n2"))->property("text").toString(), "Small fixes.\nFaster menus.");
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_panel.png")));
}

// In French the day headings name their month in French.
TEST_F(NewsViews, ThePanelsDayHeadingsReadInFrench) {
  // In place before the panel loads, so the headings are built with French months from the start.
  test::FrenchCatalogue french(R"({"March": {"fr": "Mars"}, "February": {"fr": "Février"}})");
  auto* panel = root = qobject_cast<QQuickItem*>(harness.load(
      QStringLiteral("NewsPanel"),
      {{QStringLiteral("dialogHost"), QVariant()}, {QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())}}));
  panel->setSize(QSizeF(760, 780));
  settle();
  ASSERT_NE(item(QStringLiteral("news-day-heading-0")), nullptr);
  // Just the end of the heading is compared, which leaves the day number open.
  EXPECT_TRUE(item(QStringLiteral("news-day-heading-0"))->property("text").toString().endsWith(QStringLiteral(" MARS")));
  EXPECT_TRUE(item(QStringLiteral("news-day-heading-1"))->property("text").toString().endsWith(QString::fromUtf8(" FÉVRIER")));
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_panel_french.png")));
}

// At the lobby's width (two fifths of a 1280-pixel window) a manager's "Nouvelle publication"
// stands beside the French title, which is drawn whole.
TEST_F(NewsViews, InFrenchTheManagersButtonLeavesTheTitleWhole) {
  test::FrenchCatalogue french(R"({"News": {"fr": "Actualités"}, "New post": {"fr": "Nouvelle publication"}})");
  auto* panel = root = qobject_cast<QQuickItem*>(harness.load(
      QStringLiteral("NewsPanel"),
      {{QStringLiteral("dialogHost"), QVariant()}, {QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())}}));
  // Two fifths of 1280 is 512.
  panel->setSize(QSizeF(512, 780));
  settle();
  QQuickItem* title = nullptr;
  // The title is found by its text, through the visual tree. A std::function is used so that the
  // lambda can call itself, and the search does not stop at a match, so the last one found is
  // kept.
  std::function<void(QQuickItem*)> find = [&](QQuickItem* from) {
    if (from->property("text").toString() == QString::fromUtf8("Actualités")) title = from;
    for (auto* child : from->childItems()) find(child);
  };
  find(panel);
  ASSERT_NE(title, nullptr);
  auto* create = item(QStringLiteral("news-create"));
  ASSERT_TRUE(create->isVisible());
  EXPECT_FALSE(title->property("truncated").toBool());
  // Both edges are converted to panel coordinates, since the two items may have different parents.
  // The title may touch the button but not run under it.
  const double titleRight = title->mapToItem(panel, QPointF(title->width(), 0)).x();
  EXPECT_LE(titleRight, create->mapToItem(panel, QPointF(0, 0)).x()) << "the button lies over the title";
  // Keeps a fix for the overlap from simply pushing the title out of the panel on the left.
  EXPECT_GE(title->mapToItem(panel, QPointF(0, 0)).x(), 0);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_panel_french_manager.png")));
}

// The body's counter under the editor groups its numbers as the language shown writes them.
TEST_F(NewsViews, TheBodyCounterGroupsItsNumbersInFrench) {
  NewsEditorController editor;
  // A length above the limit is shown as it is and not capped.
  EXPECT_EQ(editor.bodyCounter(10100), QStringLiteral("10,100/10,000"));
  // An empty catalogue is enough: the grouping follows the language and needs no translated text.
  // The same editor is asked again, so the format has to be chosen at the time of the call.
  test::FrenchCatalogue french("{}");
  // French groups digits with a no-break space here. The escape takes exactly four hex digits, so
  // the "100" after it stays separate text.
  EXPECT_EQ(editor.bodyCounter(10100), QString::fromUtf8("10\u00A0100/10\u00A0000"));
}

TEST_F(NewsViews, TheArticleShowsTheBodyAsTextAndVotesFromTheBar) {
  // The dialog is told that the viewer cannot manage news although the page said otherwise, and
  // the hidden edit button and dislike count follow the property.
  auto* article = root = qobject_cast<QQuickItem*>(harness.load(
      QStringLiteral("NewsArticleDialog"),
      {{QStringLiteral("dialogHost"), QVariant()},
       {QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())},
       {QStringLiteral("newsId"), QStringLiteral("n3")},
       {QStringLiteral("canManageNews"), false}}));
  article->setSize(QSizeF(560, 720));
  settle();
  EXPECT_EQ(item(QStringLiteral("news-article-title"))->property("text").toString(), "Season two <b>begins</b>");
  EXPECT_EQ(item(QStringLiteral("news-rich-text"))->property("text").toString().contains("<img"), false);
  EXPECT_FALSE(item(QStringLiteral("news-article-edit"))->isVisible());
  EXPECT_FALSE(item(QStringLiteral("news-vote-dislike-count"))->isVisible()) << "only managers see dislikes";
  EXPECT_EQ(item(QStringLiteral("news-vote-like-count"))->property("text").toString(), "3");
  // The viewer has no vote yet, so the like count goes from 3 to 4. The request is left
  // unanswered, which shows that the view does not wait for the server.
  clickAt(item(QStringLiteral("news-vote-like")));
  settle();
  EXPECT_EQ(item(QStringLiteral("news-vote-like-count"))->property("text").toString(), "4");
  EXPECT_EQ(sentOfType(channel, "setNewsVote").size(), 1U);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_article.png")));
  // The dialog stays loaded after the deletion and switches to its notice that the article is
  // unavailable.
  channel.receive(boost::json::object{{"type", "newsChanged"}, {"payload", {{"deletedNewsId", "n3"}}}});
  settle();
  EXPECT_TRUE(item(QStringLiteral("news-article-unavailable"))->isVisible());
}

TEST_F(NewsViews, TheEditorStartsEmptyAndRefusesAnEmptyPost) {
  // No news id is passed, so the dialog starts a new post: empty title, default category and the
  // picture placeholder.
  root = qobject_cast<QQuickItem*>(harness.load(QStringLiteral("NewsEditorDialog"), {{QStringLiteral("dialogHost"), QVariant()},
                                                    {QStringLiteral("client"), QVariant::fromValue<QObject*>(client.get())}}));
  settle();
  EXPECT_EQ(item(QStringLiteral("news-title-field"))->property("text").toString(), "");
  EXPECT_EQ(item(QStringLiteral("news-category-value"))->property("text").toString(), "Patch note");
  EXPECT_TRUE(item(QStringLiteral("news-image-placeholder"))->isVisible());
  // The menu entries can be clicked once the menu is open, so the field is pressed first and
  // events are allowed to run.
  clickAt(item(QStringLiteral("news-category-field-area")));
  settle();
  ASSERT_TRUE(item(QStringLiteral("news-category-menu"))->isVisible());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_editor_category_menu.png")));
  clickAt(item(QStringLiteral("news-category-News")));
  settle();
  EXPECT_EQ(item(QStringLiteral("news-category-value"))->property("text").toString(), "News");
  // Choosing a category does not make the post complete. With title and body still empty,
  // publishing stops at the local check and no "createNews" is sent.
  clickAt(item(QStringLiteral("news-editor-publish")));
  settle();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.back(), "Unable to save news: Title and content are required.");
  EXPECT_TRUE(sentOfType(channel, "createNews").empty());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("news_editor.png")));
}

}  // namespace news_views_test
}  // namespace zelk::online::battle
