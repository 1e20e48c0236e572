/*
 * Feeds the news screens of the battle lobby: a day-by-day feed, an article view, an editor, a
 * lobby preview and an image loader, all reading one list of posts held by the online client. The
 * feed and preview rebuild their own copy of that list when the client reports a change, while the
 * article view looks its post up again on each read. Requests run as coroutines that copy the
 * shared `alive_` flag before their first wait, and the destructors clear it. Pictures decoded
 * here go into a store in memory under a fresh key, and QML reads them back through an image
 * provider.
 */
#include "battle/news_panel.h"

#include "battle/battle_lobby_client.h"
#include "battle/news_rich_text.h"
#include "localization/number_texts.h"
#include "localization/application_localization_controller.h"
#include "json_errors.h"
#include "online/online_channel.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "online/online_server_defaults.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QHash>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace zelk::online::battle {
namespace {

// Not owned. While it is null, newsScheduler() falls back to the Qt event loop, so passing null to
// the setter restores normal timing.
Scheduler* newsTestScheduler = nullptr;
std::function<void(const QString&)> newsTestDebugLog;

Scheduler& newsScheduler() {
  return newsTestScheduler != nullptr ? *newsTestScheduler : QtEventLoopScheduler::instance();
}

QString newsText(const std::string& text) { return QString::fromStdString(text); }

// The process's client, given as itself or as the lobby's view of it.
OnlineGameClient* newsClientOf(QObject* object) {
  if (auto* client = qobject_cast<OnlineGameClient*>(object)) return client;
  if (auto* lobby = qobject_cast<BattleLobbyClient*>(object)) return lobby->onlineClient();
  return nullptr;
}

// The result points into the client's own list, so it is only good until that list changes.
// Callers either test it for null or copy the post at once; do not keep it across a co_await. A
// linear search is enough, and a null client simply counts as not found.
const protocol::OnlineNewsPost* newsPostWithId(const OnlineGameClient* client, const QString& id) {
  if (client == nullptr) return nullptr;
  const auto wanted = id.toStdString();
  for (const auto& post : client->news().posts) {
    if (post.id == wanted) return &post;
  }
  return nullptr;
}

// Pictures decoded by this module, by key; each is held while something shows it.
QHash<QString, QImage>& newsImageStore() {
  static QHash<QString, QImage> store;
  return store;
}

const QString newsImageProviderId = QStringLiteral("zelk-news");

class NewsImageProvider : public QQuickImageProvider {
 public:
  NewsImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  // An unknown or already forgotten key yields a null image, which is returned unscaled. The size
  // reported is that of the stored picture, before scaling. Scaling covers the requested box
  // instead of fitting inside it: a 400x200 picture asked for at 100x100 comes back as 200x100,
  // leaving the view to crop.
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
    auto image = newsImageStore().value(id);
    if (size != nullptr) *size = image.size();
    if (requestedSize.isValid() && !image.isNull()) {
      image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return image;
  }
};

constexpr std::chrono::milliseconds newsFirstRetryDelay{2'000};
constexpr std::chrono::milliseconds newsLongestRetryDelay{60'000};
// Distance left below the visible part, in the units the view passes to scrolled(), at which the
// next page is requested.
constexpr double newsLoadMoreDistance = 280;

}  // namespace

void setNewsSchedulerForTesting(Scheduler* scheduler) { newsTestScheduler = scheduler; }
void setNewsDebugLogForTesting(std::function<void(const QString&)> sink) { newsTestDebugLog = std::move(sink); }

// A test sink replaces the normal output entirely; a line never goes to both.
void detail::writeNewsDebugLog(const QString& line) {
  if (newsTestDebugLog) {
    newsTestDebugLog(line);
    return;
  }
  qDebug().noquote() << line;
}

// --- Texts, dates and order ----------------------------------------------------------------

const QStringList& newsCategories() {
  static const QStringList categories{newsPatchNoteCategory, QStringLiteral("Minor update"), newsMajorUpdateCategory,
                                      QStringLiteral("News")};
  return categories;
}

// Newest first. The sort is stable, so posts with the same time keep the order in which they were
// given and do not swap places between rebuilds. The vector is taken by value because the client's
// list must stay untouched.
std::vector<protocol::OnlineNewsPost> sortedNewsPosts(std::vector<protocol::OnlineNewsPost> posts) {
  std::stable_sort(posts.begin(), posts.end(),
                   [](const auto& left, const auto& right) { return left.createdAtUtc > right.createdAtUtc; });
  return posts;
}

// Rounds down to whole milliseconds, the finest step QDateTime holds. Using floor rather than a
// plain cast keeps the direction the same before 1970: half a millisecond before the epoch becomes
// -1, not 0.
QDateTime newsTimeOf(const protocol::UtcDateTime& time) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// Needs a valid date: an invalid QDate has month 0, and at() then throws. The month is translated
// first and the whole text put in capitals afterwards, so the fifth of March reads "5 MARCH" in
// English.
QString newsDayHeading(QDate day) {
  static const std::array<const char*, 12> months{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
  const QString month = appTr(QLatin1String(months.at(day.month() - 1)));
  return (QString::number(day.day()) + QLatin1Char(' ') + month).toUpper();
}

// The day depends on the zone: a post made at 23:30 UTC on 4 March falls under 5 March for a
// reader at UTC+1. Within a day the posts keep the order of the input, so the caller must sort
// them beforehand.
std::vector<NewsDayGroup> groupNewsByDay(const std::vector<protocol::OnlineNewsPost>& sorted, const QTimeZone& zone) {
  std::vector<NewsDayGroup> groups;
  for (const auto& post : sorted) {
    const auto day = newsTimeOf(post.createdAtUtc).toTimeZone(zone).date();
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& item) { return item.day == day; });
    if (group == groups.end()) {
      groups.push_back({day, newsDayHeading(day), {}});
      // push_back may move the vector's storage, so the iterator is taken anew before it is used.
      group = std::prev(groups.end());
    }
    group->posts.push_back(post);
  }
  // The days are put in descending order here whatever order the input had; only the posts inside
  // each day rely on the caller.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& left, const auto& right) { return left.day > right.day; });
  return groups;
}

// Both times are moved to the reader's zone before their days are compared. With now at 09:00 on 5
// March, a post from 08:15 that day shows "08:15" and one from 23:50 the evening before shows
// "04/03", though it is only hours old.
QString formatNewsDate(const QDateTime& createdUtc, const QDateTime& nowUtc, const QTimeZone& zone) {
  const auto local = createdUtc.toTimeZone(zone);
  const auto today = nowUtc.toTimeZone(zone).date();
  if (local.date() == today) return local.toString(QStringLiteral("HH:mm"));
  return local.toString(QStringLiteral("dd/MM"));
}

// --- Lobby preview -----------------------------------------------------------------------

BattleNewsPreviewLayout chooseBattleNewsPreview(const std::vector<protocol::OnlineNewsPost>& posts, double width,
                                                std::optional<double> offeredHeight) {
  // Works in design units: the width fixes the scale, and the offered height is divided by it
  // before the header and footer are taken off. At twice the design width the scale is 2, so 600
  // offered pixels count as 300 units. The small scale for a width of zero or less keeps that
  // division defined.
  BattleNewsPreviewLayout layout;
  layout.scale = width > 0 ? width / newsPreviewDesignWidth : 0.01;
  layout.itemSpace = offeredHeight ? std::max(0.0, *offeredHeight / layout.scale - newsPreviewHeaderAndFooter)
                                   : newsPreviewUnboundedSpace;
  double used = 0;
  for (const auto& post : sortedNewsPosts(posts)) {
    const double height =
        newsText(post.category) == newsPatchNoteCategory ? newsPreviewPatchNoteHeight : newsPreviewItemHeight;
    if (!layout.items.empty()) {
      // Each further row costs its height plus one unit of separation. The loop stops at the first
      // row that does not fit instead of looking for a shorter, older one, so the preview is an
      // unbroken run of the newest posts. With room for 200 and rows of 90, two take 90 + 1 + 90 =
      // 181 and a third would need 272.
      if (used + 1 + height > layout.itemSpace) break;
      used += 1 + height;
      layout.items.push_back({post, height});
      continue;
    }
    // The newest post is shown even when it is too tall: it is cut to the space there is, which
    // may be zero, and nothing follows it.
    if (height > layout.itemSpace) {
      layout.items.push_back({post, layout.itemSpace});
      break;
    }
    used = height;
    layout.items.push_back({post, height});
  }
  return layout;
}

// --- Pictures ------------------------------------------------------------------------------

std::optional<QString> newsMimeTypeFor(const QString& name, const QString& reportedType) {
  // A reported type wins over the file name, but only if it is one of the three accepted; anything
  // else, such as "application/octet-stream", falls through to the extension. Both are compared in
  // lower case, so "PHOTO.JPG" gives "image/jpeg". No value means the caller has to look at the
  // bytes.
  const auto reported = reportedType.toLower();
  for (const auto* known : {"image/png", "image/jpeg", "image/webp"}) {
    if (reported == QLatin1String(known)) return reported;
  }
  const auto lower = name.toLower();
  if (lower.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
  if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))) {
    return QStringLiteral("image/jpeg");
  }
  if (lower.endsWith(QLatin1String(".webp"))) return QStringLiteral("image/webp");
  return std::nullopt;
}

std::optional<QString> newsMimeTypeFromBytes(const QByteArray& bytes) {
  // char may be signed, in which case a byte such as 0x89 would be negative and never equal the
  // constant. at() also needs an index inside the array, so each test below checks the size before
  // it reads.
  const auto at = [&](qsizetype index) { return static_cast<unsigned char>(bytes.at(index)); };
  if (bytes.size() >= 8 && at(0) == 0x89 && at(1) == 0x50 && at(2) == 0x4E && at(3) == 0x47) {
    return QStringLiteral("image/png");
  }
  if (bytes.size() >= 3 && at(0) == 0xFF && at(1) == 0xD8) return QStringLiteral("image/jpeg");
  // A WebP file starts with "RIFF", then four bytes of length, then "WEBP" at offset 8, which is
  // why at least 12 bytes are needed.
  if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
  return std::nullopt;
}

// Resolves a picture's address and returns it only if it is http or https and shares scheme, host
// and port with one of the two bases; otherwise the result is an empty QUrl, which callers treat
// as no picture. An empty base matches nothing, so with both bases empty every address is refused.
// An http picture does not match an https server even on the same host.
QUrl newsImageAddress(const QString& gameServerUrl, const QString& contentServerBase, const QString& imageUrl) {
  if (imageUrl.trimmed().isEmpty()) return {};
  const QUrl address(resolveServerHttpUrlAgainst(gameServerUrl, imageUrl), QUrl::StrictMode);
  const auto scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return {};
  const auto sameOrigin = [&](const QString& base) {
    if (base.isEmpty()) return false;
    const QUrl origin(resolveServerHttpUrlAgainst(base, QStringLiteral("/")));
    return origin.isValid() && origin.scheme().compare(scheme, Qt::CaseInsensitive) == 0 &&
           origin.host().compare(address.host(), Qt::CaseInsensitive) == 0 &&
           uriWithDefaultPort(origin).port() == uriWithDefaultPort(address).port();
  };
  if (!sameOrigin(gameServerUrl) && !sameOrigin(contentServerBase)) return {};
  return address;
}

// --- Paging after failures ----------------------------------------------------------------

void NewsPagingBackoff::failed(std::chrono::steady_clock::time_point now) {
  // Doubles the wait with each failure in a row, up to the limit: 2, 4, 8, 16, 32 and then 60
  // seconds, since 64 is over it. A delay of zero stands for no failure so far and is what selects
  // the first step.
  delay_ = delay_.count() == 0 ? newsFirstRetryDelay : std::min(delay_ * 2, newsLongestRetryDelay);
  retryAt_ = now + delay_;
}

// The one form in which QML sees a post, shared by the feed, the article and the preview.
// "imageUrl" is the text as the post holds it, not yet resolved or checked; callers that show the
// picture add an "imageAddress" made by newsImageAddress(). Patch notes get an empty excerpt.
QVariantMap detail::newsPostMap(const protocol::OnlineNewsPost& post) {
  const auto category = newsText(post.category);
  QVariantMap map{
      {QStringLiteral("id"), newsText(post.id)},
      {QStringLiteral("title"), newsText(post.title)},
      {QStringLiteral("body"), newsText(post.body)},
      {QStringLiteral("category"), category},
      // Shown in capitals; a known category is looked up in capitals too.
      {QStringLiteral("categoryLabel"), category.toUpper()},
      {QStringLiteral("categoryTranslatable"), newsCategories().contains(category)},
      {QStringLiteral("excerpt"), category == newsPatchNoteCategory ? QString() : newsPreviewText(newsText(post.body))},
      {QStringLiteral("major"), category == newsMajorUpdateCategory},
      {QStringLiteral("patchNote"), category == newsPatchNoteCategory},
      {QStringLiteral("hasImage"), post.imageUrl.has_value() && !post.imageUrl->empty()},
      {QStringLiteral("imageUrl"), newsText(post.imageUrl.value_or(""))},
      {QStringLiteral("likeCount"), static_cast<qlonglong>(post.likeCount)},
      {QStringLiteral("dislikeCount"), static_cast<qlonglong>(post.dislikeCount)},
      {QStringLiteral("liked"), post.viewerVote == protocol::OnlineNewsVote::like},
      {QStringLiteral("disliked"), post.viewerVote == protocol::OnlineNewsVote::dislike},
  };
  return map;
}

// --- Feed -----------------------------------------------------------------------------------

NewsPanelController::NewsPanelController(QObject* parent) : QObject(parent) {
  // The day headings name their month in the language shown.
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, &NewsPanelController::changed);
}
// Coroutines and callbacks still running hold their own reference to the flag, so they can read it
// after this object is gone.
NewsPanelController::~NewsPanelController() { *alive_ = false; }

QObject* NewsPanelController::clientObject() const { return client_; }
void NewsPanelController::setClient(QObject* client) { setOnlineClient(newsClientOf(client)); }

// The old client is disconnected before the pointer changes, so at most one client drives the
// panel. A null client is allowed and leads to an empty feed.
void NewsPanelController::setOnlineClient(OnlineGameClient* client) {
  if (client_ == client) return;
  disconnect(listener_);
  client_ = client;
  if (client_) listener_ = connect(client_, &OnlineGameClient::changed, this, &NewsPanelController::rebuild);
  Q_EMIT clientChanged();
  rebuild();
}

void NewsPanelController::setInitialPostId(const QString& id) {
  if (initialPostId_ == id) return;
  initialPostId_ = id;
  Q_EMIT initialPostIdChanged();
}

void NewsPanelController::rebuild() {
  groups_ = client_ ? groupNewsByDay(sortedNewsPosts(client_->news().posts)) : std::vector<NewsDayGroup>{};
  Q_EMIT changed();
}

// The heading is made anew here instead of being taken from the group. The stored one was written
// in the language of the last rebuild, whereas a language change only emits changed() and does not
// rebuild.
QVariantList NewsPanelController::days() const {
  QVariantList days;
  for (const auto& group : groups_) {
    QVariantList posts;
    for (const auto& post : group.posts) posts.push_back(detail::newsPostMap(post));
    days.push_back(QVariantMap{{QStringLiteral("heading"), newsDayHeading(group.day)}, {QStringLiteral("posts"), posts}});
  }
  return days;
}

bool NewsPanelController::canManageNews() const { return client_ && client_->news().canManageNews; }
bool NewsPanelController::hasNextCursor() const { return client_ && client_->news().nextCursor.has_value(); }

// Content shorter than the view cannot be scrolled, so scrolled() would never ask for the next
// page; this call covers that case.
void NewsPanelController::contentLaidOut(double maxScrollExtent) {
  if (maxScrollExtent <= 0) loadMore();
}

void NewsPanelController::scrolled(double extentBelow) {
  if (extentBelow < newsLoadMoreDistance) loadMore();
}

void NewsPanelController::loadMore() {
  // The first of three gates: nothing happens while a page is on its way or when there is no
  // cursor for another one. Since a cursor needs a client, loadMoreAsync() can use client_ without
  // testing it first.
  if (loadingMore_ || !hasNextCursor()) return;
  const auto now = newsScheduler().monotonicNow();
  if (backoff_.waiting(now)) {
    // One retry at the end of the wait, however often the view asks meanwhile.
    if (!retryTask_.isHeld()) {
      // Rounded up so that the timer does not fire before the wait is over: with 1.2 ms left it
      // waits 2 ms, while 1 ms would find the backoff still waiting and arm another timer.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(backoff_.retryAt() - now);
      retryTask_ = newsScheduler().singleShot(wait, [this] {
        // Cleared before the call, because loadMore() arms a new timer only when none is held.
        retryTask_ = {};
        loadMore();
      });
    }
    return;
  }
  loadMoreAsync();
}

Future<void> NewsPanelController::loadMoreAsync() {
  const auto alive = alive_;
  // Set before changed() goes out, so a view that answers the signal by asking for more is turned
  // away instead of starting a second request for the same cursor.
  loadingMore_ = true;
  Q_EMIT changed();
  bool failed = false;
  try {
    co_await client_->listNews(client_->news().nextCursor);
  } catch (const std::exception& error) {
    failed = true;
    if (*alive) detail::writeNewsDebugLog(QStringLiteral("Unable to load news: ") + QString::fromUtf8(error.what()));
  }
  // After the wait no member may be touched until this check has passed; the failure is therefore
  // kept in a local until here.
  if (!*alive) co_return;
  if (failed) {
    // The backoff is updated before loadingMore_ is cleared and changed() is emitted. A view that
    // asks again from that signal then meets the wait, instead of repeating a failed request at
    // once.
    backoff_.failed(newsScheduler().monotonicNow());
  } else {
    backoff_.succeeded();
  }
  loadingMore_ = false;
  Q_EMIT changed();
}

void NewsPanelController::openInitialPost() { openInitialPostAsync(); }

// Runs its work once per panel: initialHandled_ is set before the request, so a second call or a
// failed load does not try again. A call made before the client or the id is known does not use up
// that one chance. A post already in the list is opened without a request.
Future<void> NewsPanelController::openInitialPostAsync() {
  const auto alive = alive_;
  if (initialHandled_ || initialPostId_.isEmpty() || client_ == nullptr) co_return;
  initialHandled_ = true;
  const auto id = initialPostId_;
  if (newsPostWithId(client_, id) == nullptr) {
    try {
      co_await client_->listNews();
    } catch (const std::exception&) {
      co_return;
    }
  }
  // The flag is tested first because newsPostWithId() reads client_, a member that may be gone
  // after the wait.
  if (*alive && newsPostWithId(client_, id) != nullptr) Q_EMIT openPostRequested(id);
}

void NewsPanelController::deletePost(const QString& id) {
  const auto alive = alive_;
  // Every outcome is reported, failures included, since the article that asked for the deletion
  // stays busy until it hears back. get() is read only when the future holds no error.
  deletePostAsync(id).then([this, alive, id](const Future<bool>& done) {
    if (*alive) Q_EMIT deleteFinished(id, !done.hasError() && done.get());
  });
}

// The id is taken by value because the coroutine's frame must own it while it waits; a reference
// could outlive the caller's string. This holds for the other coroutines here that take text or
// addresses.
Future<bool> NewsPanelController::deletePostAsync(QString id) {
  const auto alive = alive_;
  if (client_ == nullptr) co_return false;
  deleting_ = true;
  Q_EMIT changed();
  bool deleted = true;
  try {
    co_await client_->deleteNews(id.toStdString());
  } catch (const std::exception& error) {
    deleted = false;
    detail::writeNewsDebugLog(QStringLiteral("Unable to delete news: ") + QString::fromUtf8(error.what()));
  }
  if (*alive) {
    deleting_ = false;
    Q_EMIT changed();
  }
  // The outcome is returned even if the panel has gone in the meantime, as it lives in a local.
  co_return deleted;
}

// --- Article --------------------------------------------------------------------------------

NewsArticleController::NewsArticleController(QObject* parent) : QObject(parent) {}
NewsArticleController::~NewsArticleController() { *alive_ = false; }

QObject* NewsArticleController::clientObject() const { return client_; }
void NewsArticleController::setClient(QObject* client) { setOnlineClient(newsClientOf(client)); }

void NewsArticleController::setOnlineClient(OnlineGameClient* client) {
  if (client_ == client) return;
  disconnect(listener_);
  client_ = client;
  if (client_) listener_ = connect(client_, &OnlineGameClient::changed, this, &NewsArticleController::changed);
  Q_EMIT clientChanged();
  Q_EMIT changed();
}

void NewsArticleController::setNewsId(const QString& id) {
  if (newsId_ == id) return;
  newsId_ = id;
  Q_EMIT changed();
}

void NewsArticleController::setCanManageNews(bool value) {
  if (canManageNews_ == value) return;
  canManageNews_ = value;
  Q_EMIT changed();
}

// Returns a copy, so the caller can go on using the post after the client's list has been
// replaced.
std::optional<protocol::OnlineNewsPost> NewsArticleController::post() const {
  const auto* found = newsPostWithId(client_, newsId_);
  if (found == nullptr) return std::nullopt;
  return *found;
}

QVariantMap NewsArticleController::postMap() const {
  const auto current = post();
  if (!current) return {};
  auto map = detail::newsPostMap(*current);
  map[QStringLiteral("imageAddress")] =
      newsImageAddress(client_->serverUrl().value_or(QString()), QString(),
                       client_->resolveServerHttpUrl(newsText(current->imageUrl.value_or(""))))
          .toString();
  return map;
}

QString NewsArticleController::dateText() const {
  const auto current = post();
  if (!current) return {};
  return formatNewsDate(newsTimeOf(current->createdAtUtc), nowUtc(newsScheduler()));
}

void NewsArticleController::vote(const QString& vote) {
  // Words other than "like" and "dislike" are ignored without a signal.
  const auto parsed = vote == QLatin1String("like")      ? std::optional(protocol::OnlineNewsVote::like)
                      : vote == QLatin1String("dislike") ? std::optional(protocol::OnlineNewsVote::dislike)
                                                         : std::nullopt;
  if (parsed) voteAsync(*parsed);
}

Future<void> NewsArticleController::voteAsync(protocol::OnlineNewsVote vote) {
  const auto alive = alive_;
  // One action at a time: busy_ is shared with startDelete(), so a vote cannot start during a
  // deletion, nor a deletion during a vote.
  if (busy_ || client_ == nullptr || !available()) co_return;
  busy_ = true;
  Q_EMIT changed();
  try {
    co_await client_->setNewsVote(newsId_.toStdString(), vote);
  } catch (const std::exception& error) {
    // A failed vote is only logged. The counts shown come from the client's list, so nothing has
    // to be undone here.
    detail::writeNewsDebugLog(QStringLiteral("Unable to update news vote: ") + QString::fromUtf8(error.what()));
  }
  if (!*alive) co_return;
  busy_ = false;
  Q_EMIT changed();
}

// Only announces the wish to delete; the request itself is made by whoever handles the signal.
// That handler must call finishDelete() in the end, whether or not it worked, because nothing else
// clears busy_ after this point.
void NewsArticleController::startDelete() {
  if (busy_ || !available()) return;
  busy_ = true;
  Q_EMIT changed();
  Q_EMIT deleteRequested(newsId_);
}

void NewsArticleController::finishDelete(bool deleted) {
  busy_ = false;
  Q_EMIT changed();
  if (deleted) Q_EMIT closeRequested();
}

// --- Editor ---------------------------------------------------------------------------------

std::optional<QString> newsSaveRefusal(const QString& title, const QString& bodyPlainText) {
  // Takes the plain text, so markup does not count towards the limit and a body of nothing but
  // tags is empty. Surrounding blanks are trimmed first. A body exactly at the limit passes and
  // one more is refused; size() counts UTF-16 units, so many emoji count as two.
  const auto body = bodyPlainText.trimmed();
  if (body.isEmpty() || title.trimmed().isEmpty()) return QStringLiteral("Title and content are required.");
  if (body.size() > NewsEditorController::maximumBodyCharacters) {
    return QStringLiteral("Content must contain at most 10000 characters.");
  }
  return std::nullopt;
}

NewsEditorController::NewsEditorController(QObject* parent) : QObject(parent) {}

QString NewsEditorController::bodyCounter(int length) const {
  return groupedNumber(length) + QLatin1Char('/') + groupedNumber(maximumBodyCharacters);
}
NewsEditorController::~NewsEditorController() {
  *alive_ = false;
  forgetNewsImage(imageSource_);
}

QObject* NewsEditorController::clientObject() const { return client_; }
void NewsEditorController::setClient(QObject* client) { setOnlineClient(newsClientOf(client)); }

void NewsEditorController::setOnlineClient(OnlineGameClient* client) {
  if (client_ == client) return;
  client_ = client;
  Q_EMIT clientChanged();
  // Loads the same id again, since the post may be found only now that there is a client. This
  // relies on setNewsId() having no early return for an unchanged id.
  setNewsId(newsId_);
}

// Takes the starting texts from the post once. The editor does not listen to the client's changes,
// so a refresh of the feed does not overwrite what is being typed. An empty or unknown id gives
// empty texts, and a category outside the known list becomes the patch note one.
void NewsEditorController::setNewsId(const QString& id) {
  newsId_ = id;
  const auto post = editedPost();
  initialTitle_ = post ? newsText(post->title) : QString();
  initialBody_ = post ? newsText(post->body) : QString();
  const auto category = post ? newsText(post->category) : QString();
  category_ = newsCategories().contains(category) ? category : newsPatchNoteCategory;
  Q_EMIT postChanged();
  Q_EMIT changed();
}

std::optional<protocol::OnlineNewsPost> NewsEditorController::editedPost() const {
  if (newsId_.isEmpty()) return std::nullopt;
  const auto* found = newsPostWithId(client_, newsId_);
  if (found == nullptr) return std::nullopt;
  return *found;
}

void NewsEditorController::setCategory(const QString& category) {
  if (saving_ || !newsCategories().contains(category) || category_ == category) return;
  category_ = category;
  Q_EMIT changed();
}

// Empty when there is no post, when it has no picture, when the picture is marked for removal, or
// when its address is not on the game server's origin.
QString NewsEditorController::keptImageUrl() const {
  const auto post = editedPost();
  if (!post || !post->imageUrl || removeExistingImage_) return {};
  return newsImageAddress(client_->serverUrl().value_or(QString()), QString(),
                          client_->resolveServerHttpUrl(newsText(*post->imageUrl)))
      .toString();
}

QString NewsEditorController::droppedImageSource() const { return imageSource_; }

void NewsEditorController::removeImage() {
  if (saving_) return;
  imageBytes_.clear();
  imageMimeType_.clear();
  imageName_.clear();
  // The source is emptied as the picture leaves the store, so the member never names a key that no
  // longer exists.
  forgetNewsImage(std::exchange(imageSource_, QString()));
  const auto post = editedPost();
  // Set only if the post being edited has a picture on the server; saveAsync() passes it on so
  // that the update drops it. For a new post it stays false.
  removeExistingImage_ = post && post->imageUrl.has_value();
  Q_EMIT changed();
}

void NewsEditorController::acceptDrop(const QList<QUrl>& urls, const QString& reportedType) {
  if (urls.isEmpty()) return;
  acceptImageAsync(urls.first(), reportedType);
}

QNetworkAccessManager& NewsEditorController::network() {
  if (network_) return *network_;
  if (ownNetwork_ == nullptr) ownNetwork_ = new QNetworkAccessManager(this);
  return *ownNetwork_;
}

// Fetches a dropped web picture into memory. The idle timer restarts with each block received, so
// it limits silence and not the whole duration. Timer and handlers are bound to the reply and end
// with it, while the bytes and the failure text are shared between the handlers.
Future<NewsEditorController::ReadItem> NewsEditorController::downloadDropItem(const QUrl& url) {
  Promise<ReadItem> promise;
  auto result = promise.future();
  QNetworkRequest request(url);
  request.setSslConfiguration(onlineSslConfiguration());
  auto* reply = network().get(request);
  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  idle->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(downloadIdleLimit));
  auto bytes = std::make_shared<QByteArray>();
  auto failure = std::make_shared<QString>();
  const auto fail = [reply, failure](const QString& message) {
    // Only the first reason is kept, and it is stored before abort(), which makes the reply
    // finish: the finished handler then reports this text rather than the general download error.
    if (failure->isEmpty()) *failure = message;
    reply->abort();
  };
  connect(idle, &QTimer::timeout, reply, [fail] { fail(QStringLiteral("The dropped image could not be downloaded.")); });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, bytes, idle, fail] {
    idle->start();
    bytes->append(reply->readAll());
    if (bytes->size() > newsImageMaximumBytes) fail(QStringLiteral("Image must be smaller than 8 MB."));
  });
  connect(reply, &QNetworkReply::finished, reply, [reply, bytes, failure, promise]() mutable {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure->isEmpty() && (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)) {
      *failure = QStringLiteral("The dropped image could not be downloaded.");
    }
    if (!failure->isEmpty()) {
      promise.reject(std::make_exception_ptr(std::runtime_error(failure->toStdString())));
      return;
    }
    bytes->append(reply->readAll());
    const auto contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Parameters are cut from the type, so "image/png; charset=binary" becomes "image/png". The
    // last bytes were added above without a size test; acceptImageAsync() checks the total again.
    promise.resolve(ReadItem{*bytes, contentType.section(QLatin1Char(';'), 0, 0).trimmed()});
  });
  idle->start();
  return result;
}

Future<NewsEditorController::ReadItem> NewsEditorController::readDropItem(const QUrl& url, const QString& reportedType) {
  const auto scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return downloadDropItem(url);
  QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
  if (!file.open(QIODevice::ReadOnly)) {
    return Future<ReadItem>::failed(std::make_exception_ptr(std::runtime_error(file.errorString().toStdString())));
  }
  // One byte past the limit is enough to refuse a file, whatever its size.
  return Future<ReadItem>::ready(ReadItem{file.read(newsImageMaximumBytes + 1), reportedType});
}

Future<void> NewsEditorController::acceptImageAsync(QUrl url, QString reportedType) {
  const auto alive = alive_;
  // A drop is ignored while another is being read or a save is running, so the picture cannot
  // change under a request.
  if (readingImage_ || saving_) co_return;
  readingImage_ = true;
  refusal_.reset();
  Q_EMIT changed();
  std::optional<FailureText> refusal;
  try {
    const auto item = co_await readDropItem(url, reportedType);
    if (item.bytes.isEmpty() || item.bytes.size() > newsImageMaximumBytes) {
      throw protocol::FormatException("Image must be smaller than 8 MB.");
    }
    const auto path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // The type is sought in the order reported type, file name, leading bytes. The bytes come last
    // and matter for names without a known extension, such as a web address ending in a query.
    auto type = newsMimeTypeFor(path, item.reportedType);
    if (!type) type = newsMimeTypeFromBytes(item.bytes);
    if (!type) throw protocol::FormatException("Drop a PNG, JPEG or WebP image.");
    if (*alive) {
      imageBytes_ = item.bytes;
      imageMimeType_ = *type;
      // Takes the later of the two kinds of slash, so both "C:\pics\a.png" and "/home/pics/a.png"
      // give "a.png". Without any slash the whole text is the name.
      const auto slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
      imageName_ = slash < 0 ? path : path.mid(slash + 1);
      // A new picture replaces the old one, so an earlier request to remove it no longer applies.
      removeExistingImage_ = false;
      forgetNewsImage(imageSource_);
      imageSource_ = storeNewsImage(this, QImage::fromData(item.bytes));
    }
  } catch (const std::exception& error) {
    detail::writeNewsDebugLog(QStringLiteral("Unable to load news image: ") + QString::fromUtf8(error.what()));
    refusal = failureText(std::current_exception());
  }
  if (!*alive) co_return;
  refusal_ = refusal;
  readingImage_ = false;
  Q_EMIT changed();
}

void NewsEditorController::save(const QString& title, const QString& body, const QString& bodyPlainText) {
  const auto alive = alive_;
  saveAsync(title, body, bodyPlainText).then([this, alive](const Future<bool>& done) {
    if (*alive && !done.hasError() && done.get()) Q_EMIT saved();
  });
}

Future<bool> NewsEditorController::saveAsync(QString title, QString body, QString bodyPlainText) {
  const auto alive = alive_;
  if (saving_ || client_ == nullptr) co_return false;
  saving_ = true;
  refusal_.reset();
  Q_EMIT changed();
  bool done = false;
  std::optional<FailureText> refusal;
  try {
    // The refusal is thrown so that it takes the same way as a server error: the handler below
    // logs it and turns it into the text shown. The name declared here hides the outer one, which
    // is filled only in that handler.
    if (const auto refusal = newsSaveRefusal(title, bodyPlainText)) throw protocol::FormatException(refusal->toStdString());
    std::optional<QByteArray> image;
    std::optional<std::string> type;
    // Without a newly dropped picture, both image and type stay unset; for an existing post,
    // removeExistingImage_ then tells the server whether the old one goes.
    if (!imageBytes_.isEmpty()) {
      image = imageBytes_;
      type = imageMimeType_.toStdString();
    }
    if (newsId_.isEmpty()) {
      co_await client_->createNews(title.toStdString(), body.toStdString(), category_.toStdString(), image, type);
    } else {
      co_await client_->updateNews(newsId_.toStdString(), title.toStdString(), body.toStdString(),
                                   category_.toStdString(), image, type, removeExistingImage_);
    }
    done = true;
  } catch (const std::exception& error) {
    detail::writeNewsDebugLog(QStringLiteral("Unable to save news: ") + QString::fromUtf8(error.what()));
    refusal = failureText(std::current_exception());
  }
  // The result is still returned when the editor has been closed, but none of its members are
  // touched.
  if (!*alive) co_return done;
  refusal_ = refusal;
  saving_ = false;
  Q_EMIT changed();
  co_return done;
}

// --- Lobby preview --------------------------------------------------------------------------

BattleNewsPreviewModel::BattleNewsPreviewModel(QObject* parent) : QObject(parent) { rebuild(); }
BattleNewsPreviewModel::~BattleNewsPreviewModel() = default;

QObject* BattleNewsPreviewModel::clientObject() const { return client_; }
void BattleNewsPreviewModel::setClient(QObject* client) { setOnlineClient(newsClientOf(client)); }

void BattleNewsPreviewModel::setOnlineClient(OnlineGameClient* client) {
  if (client_ == client) return;
  disconnect(listener_);
  client_ = client;
  if (client_) listener_ = connect(client_, &OnlineGameClient::changed, this, &BattleNewsPreviewModel::rebuild);
  Q_EMIT clientChanged();
  rebuild();
}

void BattleNewsPreviewModel::setWidth(double width) {
  if (width_ == width) return;
  width_ = width;
  rebuild();
}

void BattleNewsPreviewModel::setOfferedHeight(double height) {
  if (offeredHeight_ == height) return;
  offeredHeight_ = height;
  rebuild();
}

// Chooses the rows again from scratch whenever the posts, the width or the height change. A
// negative height stands for no limit; zero is a real height and leaves no room.
void BattleNewsPreviewModel::rebuild() {
  layout_ = chooseBattleNewsPreview(client_ ? client_->news().posts : std::vector<protocol::OnlineNewsPost>{}, width_,
                                    offeredHeight_ < 0 ? std::nullopt : std::optional(offeredHeight_));
  Q_EMIT changed();
}

QVariantList BattleNewsPreviewModel::items() const {
  QVariantList items;
  for (const auto& item : layout_.items) {
    auto map = detail::newsPostMap(item.post);
    map[QStringLiteral("height")] = item.height;
    map[QStringLiteral("imageAddress")] =
        client_ ? newsImageAddress(client_->serverUrl().value_or(QString()), QString(),
                                   client_->resolveServerHttpUrl(newsText(item.post.imageUrl.value_or(""))))
                      .toString()
                : QString();
    items.push_back(map);
  }
  return items;
}

// --- Pictures shown from memory ----------------------------------------------------------

QString storeNewsImage(QObject* qmlObject, const QImage& image) {
  // Keys count up and are not reused, so a new picture always has a new address and QML cannot
  // show an older one cached under it. The caller owns the entry and must pass the returned source
  // to forgetNewsImage() when done.
  static int next = 0;
  auto* engine = qmlObject != nullptr ? qmlEngine(qmlObject) : nullptr;
  if (engine != nullptr && engine->imageProvider(newsImageProviderId) == nullptr) {
    // The engine takes ownership of the provider, so it is not deleted here. It is added once per
    // engine, on first use.
    engine->addImageProvider(newsImageProviderId, new NewsImageProvider);
  }
  const auto key = QString::number(++next);
  newsImageStore().insert(key, image);
  return QStringLiteral("image://") + newsImageProviderId + QLatin1Char('/') + key;
}

void forgetNewsImage(const QString& source) {
  if (source.isEmpty()) return;
  newsImageStore().remove(source.section(QLatin1Char('/'), -1));
}

NewsRemoteImageSource::~NewsRemoteImageSource() {
  if (reply_) {
    // Disconnected before abort(), because aborting emits finished() and its handler would
    // otherwise run on an object being destroyed.
    reply_->disconnect(this);
    reply_->abort();
  }
  forgetNewsImage(source_);
}

QObject* NewsRemoteImageSource::clientObject() const { return client_; }

void NewsRemoteImageSource::setClient(QObject* client) {
  if (client_ == client) return;
  client_ = newsClientOf(client);
  Q_EMIT clientChanged();
  reload();
}

void NewsRemoteImageSource::setImageUrl(const QString& url) {
  if (imageUrl_ == url) return;
  imageUrl_ = url;
  Q_EMIT imageUrlChanged();
  reload();
}

void NewsRemoteImageSource::setStatus(const QString& status, const QString& source) {
  // Each change of status drops the picture shown so far. A new one has already been stored under
  // its own key by then, so only the old entry goes.
  forgetNewsImage(source_);
  status_ = status;
  source_ = source;
  Q_EMIT statusChanged();
}

void NewsRemoteImageSource::reload() {
  if (reply_) {
    // Cut off first, so that the aborted request cannot report "failed" over the status of the one
    // about to start.
    reply_->disconnect(this);
    reply_->abort();
  }
  if (imageUrl_.isEmpty()) {
    setStatus(QStringLiteral("none"));
    return;
  }
  const auto address =
      client_ ? newsImageAddress(client_->serverUrl().value_or(QString()), QString(),
                                 client_->resolveServerHttpUrl(imageUrl_))
              : newsImageAddress(QString(), QString(), imageUrl_);
  if (address.isEmpty()) {
    setStatus(QStringLiteral("failed"));
    return;
  }
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(address);
  request.setSslConfiguration(onlineSslConfiguration());
  // Redirects are not followed, as they could lead away from the origin that newsImageAddress()
  // has just checked. A 3xx answer falls outside the accepted range below and ends as "failed".
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  auto* reply = network_->get(request);
  reply_ = reply;
  setStatus(QStringLiteral("loading"));
  auto bytes = std::make_shared<QByteArray>();
  connect(reply, &QNetworkReply::readyRead, this, [reply, bytes] {
    bytes->append(reply->readAll());
    // Stops a picture that grows past the limit while loading. The abort finishes the reply with
    // an error, so it ends as "failed" through the handler below.
    if (bytes->size() > newsImageMaximumBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, bytes] {
    reply->deleteLater();
    // A reply that has since been replaced must not change the status; it is only released.
    if (reply != reply_) return;
    bytes->append(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
        bytes->size() <= newsImageMaximumBytes) {
      image = QImage::fromData(*bytes);
    }
    // One test covers a failed request, an oversized picture and bytes that cannot be decoded,
    // since each of them leaves the image null.
    if (image.isNull()) {
      setStatus(QStringLiteral("failed"));
    } else {
      setStatus(QStringLiteral("ready"), storeNewsImage(this, image));
    }
  });
}

// --- Opening from the lobby -----------------------------------------------------------------

NewsArticleOpener::~NewsArticleOpener() { *alive_ = false; }
void NewsArticleOpener::setOnlineClient(OnlineGameClient* client) { client_ = client; }
QObject* NewsArticleOpener::clientObject() const { return client_; }
void NewsArticleOpener::setClient(QObject* client) {
  client_ = newsClientOf(client);
  Q_EMIT clientChanged();
}

bool NewsArticleOpener::canManageNews() const { return client_ && client_->news().canManageNews; }

void NewsArticleOpener::open(const QString& newsId) {
  const auto alive = alive_;
  // found() is emitted only when the post exists; a failed request or an unknown id ends without
  // any signal.
  findAsync(newsId).then([this, alive, newsId](const Future<bool>& done) {
    if (*alive && !done.hasError() && done.get()) Q_EMIT found(newsId);
  });
}

Future<bool> NewsArticleOpener::findAsync(QString newsId) {
  if (client_ == nullptr) co_return false;
  // The list already loaded is tried first, so a request is made only for a post that is not in
  // it.
  if (newsPostWithId(client_, newsId) != nullptr) co_return true;
  try {
    co_await client_->listNews();
  } catch (const std::exception&) {
    co_return false;
  }
  co_return newsPostWithId(client_, newsId) != nullptr;
}

}  // namespace zelk::online::battle
