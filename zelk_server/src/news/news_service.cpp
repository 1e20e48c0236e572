/*
 * Keeps news posts, their votes and at most one picture per post in a database, and serves them
 * through web-socket messages and one HTTP route. A create or update is checked in full, stored,
 * read back through post() for the reply, and then announced to the other live connections, with
 * the post rebuilt for each signed-in reader. Changes run inside mutations_.handle, and only a
 * change that ran to its end leaves something to announce. The handlers and the route capture this
 * service, so it must outlive the registry and the router that hold them.
 */
#include "news/news_service.h"

#include "json_reading.h"
#include "news_body.h"
#include "request_bounds.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <charconv>

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineNewsPost;

QString newsServiceQText(const std::string& text) { return QString::fromStdString(text); }

// The types a client may declare. newsImageTypeOf returns only these three as well, so a new
// format has to be added in both places.
const std::vector<std::string> newsImageTypes{"image/png", "image/jpeg", "image/webp"};

// The picture's own type, read from its first bytes; none for anything else.
std::optional<std::string> newsImageTypeOf(const QByteArray& bytes) {
  if (bytes.size() >= 8 && bytes.startsWith(QByteArray::fromHex("89504e47"))) return "image/png";
  if (bytes.size() >= 3 && bytes.startsWith(QByteArray::fromHex("ffd8"))) return "image/jpeg";
  // RIFF is a container that other formats such as WAV share, so the name in bytes 8 to 11
  // decides. Bytes 4 to 7 hold a length that differs from file to file and are skipped.
  if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "image/webp";
  return std::nullopt;
}

const char* const newsRequiredText = "Title and content are required.";

// Length is judged on the title as typed and emptiness on the trimmed one: 119 letters followed by
// two spaces count as 121 and are refused, although 119 would be stored. The count is in UTF-16
// units, so an emoji outside the basic plane takes two.
std::string checkedTitle(const boost::json::object& payload) {
  const auto typed = requiredText(payload, "title");
  if (QString::fromStdString(typed).size() > NewsService::maximumTitleLength) {
    throw RequestRefused("invalid_news", "Title must contain at most 120 characters.");
  }
  auto title = QString::fromStdString(typed).trimmed().toStdString();
  if (title.empty()) throw RequestRefused("invalid_news", newsRequiredText);
  return title;
}

// Returns the body exactly as sent, formatting and outer blanks included; the plain text is made
// only to measure it. A body that holds formatting but no visible text is therefore refused as
// empty.
std::string checkedBody(const boost::json::object& payload) {
  auto body = requiredText(payload, "body");
  // The byte limit comes first, so an oversized body is turned away before its operations are
  // parsed.
  if (body.size() > NewsService::maximumBodyBytes) throw RequestRefused("invalid_news", "The text is too long.");
  const auto plain = QString::fromStdString(protocol::newsOperationsPlainText(protocol::newsBodyOperations(body)));
  const auto trimmed = plain.trimmed();
  if (trimmed.isEmpty()) throw RequestRefused("invalid_news", newsRequiredText);
  if (trimmed.size() > NewsService::maximumBodyCharacters) {
    throw RequestRefused("invalid_news", "Content must contain at most 10000 characters.");
  }
  return body;
}

// A missing category and a blank one both become "News". The limit of 40 counts UTF-8 bytes, not
// characters: 21 letters of two bytes each make 42 and are refused.
std::string checkedCategory(const boost::json::object& payload) {
  auto category = trimmedText(optionalText(payload, "category").value_or("News"));
  if (category.empty()) category = "News";
  if (category.size() > 40) throw RequestRefused("invalid_news", "The category is too long.");
  return category;
}

// The cursor is the decimal offset that listNews handed out as nextCursor; without one the feed
// starts at 0.
std::int64_t offsetOf(const std::optional<std::string>& cursor) {
  if (!cursor) return 0;
  std::int64_t offset = 0;
  const auto* end = cursor->data() + cursor->size();
  const auto [stop, error] = std::from_chars(cursor->data(), end, offset);
  // The whole text must be one number from 0 up: "25" passes, while "", "25x", "-1" and a value
  // too large for 64 bits are refused.
  if (cursor->empty() || error != std::errc() || stop != end || offset < 0) {
    throw RequestRefused("invalid_cursor", "This page is no longer available.");
  }
  return offset;
}

}  // namespace

// Creates the tables only where they are missing, so a changed column list here does not alter an
// existing database. The tables have no foreign keys, which is why deleteNews clears each of them
// itself. mutations_ is built on database_ and relies on being declared after it in the class.
NewsService::NewsService(const QString& databasePath, const AccountService& accounts,
                         std::vector<std::string> managerEmails)
    : accounts_(accounts), managerEmails_(std::move(managerEmails)), database_(databasePath, QStringLiteral("news")), mutations_(database_) {
  for (const auto* statement : {
           "CREATE TABLE IF NOT EXISTS news (news_id TEXT PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL, "
           "category TEXT NOT NULL, has_image INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, "
           "updated_at TEXT NOT NULL, created_order INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS news_votes (news_id TEXT NOT NULL, account_id TEXT NOT NULL, vote TEXT NOT NULL, "
           "PRIMARY KEY (news_id, account_id))",
           "CREATE TABLE IF NOT EXISTS news_images (news_id TEXT PRIMARY KEY, mime_type TEXT NOT NULL, data BLOB NOT NULL)",
       }) {
    database_.run(QString::fromUtf8(statement));
  }
}

// Administrators pass on their profile alone; the e-mail is looked up only when managers are
// configured. An unknown account, or one without an e-mail text, may not manage.
bool NewsService::mayManageNews(const std::string& accountId) const {
  const auto account = accounts_.publicAccount(accountId);
  if (!account) return false;
  if (account->profile == "Admin") return true;
  if (managerEmails_.empty()) return false;
  const auto row = accounts_.adminUserRow(accountId);
  const auto* email = row ? row->if_contains("email") : nullptr;
  if (email == nullptr || !email->is_string()) return false;
  const auto lowered = QString::fromUtf8(email->get_string().data(), static_cast<qsizetype>(email->get_string().size()))
                           .trimmed()
                           .toLower()
                           .toStdString();
  // Only the account's e-mail is trimmed and lowered here. The comparison is exact, so an entry of
  // managerEmails_ with a capital letter or a stray space would never match.
  return std::find(managerEmails_.begin(), managerEmails_.end(), lowered) != managerEmails_.end();
}

bool NewsService::exists(const std::string& newsId) const {
  return database_.run(QStringLiteral("SELECT 1 FROM news WHERE news_id = ?"), {newsServiceQText(newsId)}).next();
}

// Builds the post as one account sees it: the counts are the same for everyone, viewerVote belongs
// to viewerId. Throws RequestRefused when the post is gone.
OnlineNewsPost NewsService::post(const std::string& newsId, const std::string& viewerId) const {
  auto query = database_.run(
      QStringLiteral("SELECT title, body, category, has_image, created_at, updated_at, "
                     "(SELECT COUNT(*) FROM news_votes v WHERE v.news_id = n.news_id AND vote = 'like'), "
                     "(SELECT COUNT(*) FROM news_votes v WHERE v.news_id = n.news_id AND vote = 'dislike'), "
                     "(SELECT vote FROM news_votes v WHERE v.news_id = n.news_id AND account_id = ?) "
                     "FROM news n WHERE news_id = ?"),
      {newsServiceQText(viewerId), newsServiceQText(newsId)});
  if (!query.next()) throw RequestRefused("news_not_found", "This news post no longer exists.");
  OnlineNewsPost post{.id = newsId,
                      .title = query.value(0).toString().toStdString(),
                      .body = query.value(1).toString().toStdString(),
                      .category = query.value(2).toString().toStdString(),
                      .createdAtUtc = protocol::parseIsoDateTime(query.value(4).toString().toStdString()),
                      .updatedAtUtc = protocol::parseIsoDateTime(query.value(5).toString().toStdString()),
                      .likeCount = query.value(6).toLongLong(),
                      .dislikeCount = query.value(7).toLongLong()};
  if (query.value(3).toBool()) {
    // The update time in the link lets clients tell a replaced picture from the one they keep.
    post.imageUrl = "/news/images/" + newsId + "?v=" + std::to_string(post.updatedAtUtc.time_since_epoch().count());
  }
  // Null means that this viewer has not voted, and viewerVote then stays unset.
  if (!query.value(8).isNull()) {
    post.viewerVote = engine::enumFromName<protocol::OnlineNewsVote>(query.value(8).toString().toStdString());
  }
  return post;
}

// None means that the request brings no picture, which is no error: an update then leaves the
// stored one alone. Data that is present must pass every check or the request is refused.
std::optional<NewsService::Image> NewsService::imageOf(const boost::json::object& payload) {
  const auto data = optionalText(payload, "imageDataBase64");
  if (!data) return std::nullopt;
  const auto mimeType = optionalText(payload, "imageMimeType").value_or("");
  if (std::find(newsImageTypes.begin(), newsImageTypes.end(), mimeType) == newsImageTypes.end()) {
    throw RequestRefused("invalid_image", "Drop a PNG, JPEG or WebP image.");
  }
  // Base64 of the largest picture, checked before anything is decoded.
  if (data->size() > static_cast<std::size_t>((maximumImageBytes + 2) / 3 * 4)) {
    throw RequestRefused("invalid_image", "Image must be smaller than 8 MB.");
  }
  // Strict decoding: Qt's default would skip invalid characters and return altered bytes instead
  // of reporting an error.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(*data),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw RequestRefused("invalid_image", "The picture cannot be read.");
  if (decoded.decoded.isEmpty() || decoded.decoded.size() > maximumImageBytes) {
    throw RequestRefused("invalid_image", "Image must be smaller than 8 MB.");
  }
  // Served with the type of its bytes, whatever the file name made the client call it.
  const auto ownType = newsImageTypeOf(decoded.decoded);
  if (!ownType) throw RequestRefused("invalid_image", "Drop a PNG, JPEG or WebP image.");
  return Image{*ownType, decoded.decoded};
}

// The post's row must exist already, since the UPDATE only sets a flag on it; createNews therefore
// inserts the post first. The flag lets post() decide about the link without touching the picture
// table. An earlier picture is replaced, because news_id is the primary key.
void NewsService::storeImage(const std::string& newsId, const std::optional<Image>& image) {
  if (!image) return;
  database_.run(QStringLiteral("INSERT OR REPLACE INTO news_images (news_id, mime_type, data) VALUES (?, ?, ?)"),
                {newsServiceQText(newsId), newsServiceQText(image->mimeType), image->data});
  database_.run(QStringLiteral("UPDATE news SET has_image = 1 WHERE news_id = ?"), {newsServiceQText(newsId)});
}

// Skips the author's connection, not the author's account: the same player connected elsewhere is
// told too. A deletion carries no "post" and goes out unchanged.
void NewsService::announce(const Session& author, const boost::json::object& change) {
  for (auto* session : accounts_.liveSessions()) {
    if (session == &author) continue;
    OnlineEnvelope push;
    push.type = "newsChanged";
    push.payload = change;
    if (const auto* post = change.if_contains("post"); post != nullptr && session->signedInAccountId) {
      // Counts as this reader sees them; the reader's vote stays theirs.
      push.payload["post"] = this->post(std::string(post->at("id").as_string()), *session->signedInAccountId).toJson();
      push.payload["preserveViewerVote"] = true;
    }
    session->send(push);
  }
}

void NewsService::registerMessages(MessageRegistry& messages) {
  messages.add("listNews", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    const auto offset = offsetOf(optionalText(request.payload, "cursor"));
    std::int64_t limit = 25;
    if (const auto asked = protocol::detail::integerIfNumber(request.payload, "limit")) {
      // Whatever number is asked for ends up between 1 and 50: 0 gives 1, and 500 gives 50.
      limit = std::clamp<std::int64_t>(*asked, 1, maximumPageSize);
    }
    // One row more than the page holds is asked for, to learn whether another page follows. With
    // limit 25 and offset 50, 26 rows mean that there is more: the last is dropped and nextCursor
    // becomes "75". With 25 or fewer, no cursor is set.
    auto query = database_.run(
        QStringLiteral("SELECT news_id FROM news ORDER BY created_order DESC LIMIT ? OFFSET ?"), {static_cast<qlonglong>(limit + 1), static_cast<qlonglong>(offset)});
    protocol::OnlineNewsPage page;
    while (query.next()) page.posts.push_back(post(query.value(0).toString().toStdString(), accountId));
    if (static_cast<std::int64_t>(page.posts.size()) > limit) {
      page.posts.pop_back();
      page.nextCursor = std::to_string(offset + limit);
    }
    page.canManageNews = mayManageNews(accountId);
    // Not "newsPage": that type is also a push, and a client must not take a
    // later page for the whole feed.
    session.reply(request, "newsList", page.toJson());
  });
  // The shared frame of the three managing messages: sign-in, permission, the change itself, the
  // reply, then the announcement. `change` returns what to announce. The handlers below copy this
  // lambda, because the local one ends with registerMessages.
  const auto managed = [this](Session& session, const OnlineEnvelope& request,
                              const std::function<boost::json::object(const std::string&)>& change) {
    const auto accountId = accounts_.requireSignedIn(session);
    boost::json::object announced;
    mutations_.handle(session, request, accountId, [&] {
      if (!mayManageNews(accountId)) throw RequestRefused("forbidden", "You may not manage news.");
      announced = change(accountId);
      return acceptedMutation(announced);
    });
    // Stays empty when the change was refused or did not run, so nothing is announced then. It
    // happens after handle has returned, outside the mutation.
    if (!announced.empty()) announce(session, announced);
  };
  messages.add("createNews", [this, managed](Session& session, const OnlineEnvelope& request) {
    managed(session, request, [&](const std::string& accountId) {
      const auto image = imageOf(request.payload);
      // The three checks are arguments, so they have all passed before insertPost writes its row;
      // the picture was checked just above.
      const auto newsId = insertPost(checkedTitle(request.payload), checkedBody(request.payload),
                                     checkedCategory(request.payload));
      storeImage(newsId, image);
      return boost::json::object{{"post", post(newsId, accountId).toJson()}};
    });
  });
  messages.add("updateNews", [this, managed](Session& session, const OnlineEnvelope& request) {
    managed(session, request, [&](const std::string& accountId) {
      const auto newsId = requiredText(request.payload, "newsId");
      if (!exists(newsId)) throw RequestRefused("news_not_found", "This news post no longer exists.");
      // Picture and texts are all checked before the first UPDATE, so a refused edit leaves the
      // post as it was.
      const auto image = imageOf(request.payload);
      const auto title = checkedTitle(request.payload);
      const auto body = checkedBody(request.payload);
      const auto category = checkedCategory(request.payload);
      // created_at and created_order stay, so an edited post keeps its place in the feed. The new
      // updated_at also changes the picture's link, even when only the text was edited.
      database_.run(
          QStringLiteral("UPDATE news SET title = ?, body = ?, category = ?, updated_at = ? WHERE news_id = ?"),
          {newsServiceQText(title), newsServiceQText(body), newsServiceQText(category), newsServiceQText(utcNowText()), newsServiceQText(newsId)});
      const auto* remove = request.payload.if_contains("removeImage");
      // Removal wins over a picture sent in the same request. With neither, storeImage gets none
      // and the old picture stays.
      if (remove != nullptr && remove->is_bool() && remove->get_bool()) {
        database_.run(QStringLiteral("DELETE FROM news_images WHERE news_id = ?"), {newsServiceQText(newsId)});
        database_.run(QStringLiteral("UPDATE news SET has_image = 0 WHERE news_id = ?"), {newsServiceQText(newsId)});
      } else {
        storeImage(newsId, image);
      }
      return boost::json::object{{"post", post(newsId, accountId).toJson()}};
    });
  });
  // There is no check that the post exists: deleting an id that is already gone is accepted and
  // announced like any other deletion.
  messages.add("deleteNews", [this, managed](Session& session, const OnlineEnvelope& request) {
    managed(session, request, [&](const std::string&) {
      const auto newsId = requiredText(request.payload, "newsId");
      for (const auto* table : {"news", "news_votes", "news_images"}) {
        // The table names are this file's own.
        database_.run(QStringLiteral("DELETE FROM %1 WHERE news_id = ?").arg(QLatin1String(table)), {newsServiceQText(newsId)});
      }
      return boost::json::object{{"deletedNewsId", newsId}};
    });
  });
  // Open to every signed-in account, so it does not go through `managed`.
  messages.add("setNewsVote", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = accounts_.requireSignedIn(session);
    boost::json::object announced;
    mutations_.handle(session, request, accountId, [&] {
      const auto newsId = requiredText(request.payload, "newsId");
      const auto vote = requiredText(request.payload, "vote");
      if (vote != "like" && vote != "dislike") throw RequestRefused("invalid_vote", "Vote like or dislike.");
      if (!exists(newsId)) throw RequestRefused("news_not_found", "This news post no longer exists.");
      // The key is post and account together, so a second vote replaces the first: going from like
      // to dislike lowers one count and raises the other.
      database_.run(QStringLiteral("INSERT OR REPLACE INTO news_votes (news_id, account_id, vote) VALUES (?, ?, ?)"),
                    {newsServiceQText(newsId), newsServiceQText(accountId), newsServiceQText(vote)});
      announced = {{"post", post(newsId, accountId).toJson()}};
      return acceptedMutation(announced);
    });
    if (!announced.empty()) announce(session, announced);
  });
}

// Stores its arguments unchecked; callers pass texts that are already checked or fixed.
std::string NewsService::insertPost(const std::string& title, const std::string& body, const std::string& category) {
  const auto newsId = "news-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const auto now = utcNowText();
  auto order = database_.run(QStringLiteral("SELECT COALESCE(MAX(created_order), 0) FROM news"));
  // One above the highest number in use, so the new post leads the feed: 1 in an empty table, 8
  // after 7. Ordering by this number keeps posts created at the same moment in a definite order.
  const auto next = order.next() ? order.value(0).toLongLong() + 1 : 1;
  database_.run(QStringLiteral("INSERT INTO news (news_id, title, body, category, created_at, updated_at, "
                               "created_order) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {newsServiceQText(newsId), newsServiceQText(title), newsServiceQText(body), newsServiceQText(category), newsServiceQText(now), newsServiceQText(now), next});
  return newsId;
}

// Any existing post stops the seeding, so a feed emptied by deletions is filled again on the next
// call. The last post inserted is listed first.
void NewsService::seedDevelopmentPosts() {
  if (database_.run(QStringLiteral("SELECT 1 FROM news LIMIT 1")).next()) return;
  const auto formatted = [](std::initializer_list<boost::json::object> operations) {
    boost::json::array array;
    for (const auto& operation : operations) array.push_back(operation);
    return protocol::newsBodyFromOperations(array);
  };
  insertPost("Welcome to the tide", "Ranked queues, private rooms and training are open on this server.\n"
                                    "Tell us what you think in the bug report dialog.", "News");
  insertPost("Balance pass",
             formatted({{{"insert", "What changes"}, {"attributes", {{"bold", true}, {"size", "22"}}}},
                        {{"insert", "\nThe opening hand may now be redrawn once.\n"}},
                        {{"insert", "Counters"}, {"attributes", {{"italic", true}}}},
                        {{"insert", " resolve before triggers.\n"}}}),
             "Patch note");
  insertPost("Season two begins",
             formatted({{{"insert", "Season two"}, {"attributes", {{"bold", true}, {"size", "30"}}}},
                        {{"insert", "\nA new ranked season starts today with fresh bounties.\n"}},
                        {{"insert", "Good luck on the seas!"}, {"attributes", {{"underline", true}}}},
                        {{"insert", "\n"}}}),
             "Major update");
}

void NewsService::registerRoutes(HttpRouter& router) {
  router.add("GET", QStringLiteral("/news/images/*"), [this](const HttpRequest& request) {
    // Splitting "/news/images/news-1" at the slashes gives an empty part, "news", "images" and
    // "news-1", so the id is part 3.
    const auto newsId = request.path.section(QLatin1Char('/'), 3, 3).toStdString();
    auto query = database_.run(QStringLiteral("SELECT mime_type, data FROM news_images WHERE news_id = ?"),
                               {newsServiceQText(newsId)});
    if (!query.next()) return HttpResponse::notFound();
    HttpResponse response;
    response.contentType = query.value(0).toString().toUtf8();
    response.body = query.value(1).toByteArray();
    return response;
  });
}

}  // namespace zelk::server
