#pragma once

// The news of the play lobby: the feed with its day groups and paging, the
// article with its votes, the editor with its dropped picture, and the small
// preview beside the bounty poster. Everything the views show is decided
// here; the views only lay it out. All of it reads the one online client and
// rebuilds whenever the client announces a change.

#ifndef Q_MOC_RUN
#include "localization/failure_texts.h"
#include "online/online_future.h"
#endif
#include "news_records.h"
#include "scheduler.h"

#include <QByteArray>
#include <QImage>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::battle {

// --- Texts, dates and order ----------------------------------------------------------------

inline const QString newsPatchNoteCategory = QStringLiteral("Patch note");
inline const QString newsMajorUpdateCategory = QStringLiteral("Major update");
// In the order of the editor's menu.
[[nodiscard]] const QStringList& newsCategories();

// Newest first; posts created at the same moment keep the client's order.
[[nodiscard]] std::vector<protocol::OnlineNewsPost> sortedNewsPosts(std::vector<protocol::OnlineNewsPost> posts);

struct NewsDayGroup {
  QDate day;
  QString heading;  // "12 MARCH", in the language shown when grouped
  std::vector<protocol::OnlineNewsPost> posts;
};
// Posts sorted newest first, grouped by the local calendar day of their creation.
[[nodiscard]] std::vector<NewsDayGroup> groupNewsByDay(const std::vector<protocol::OnlineNewsPost>& sorted,
                                                       const QTimeZone& zone = QTimeZone::systemTimeZone());
[[nodiscard]] QString newsDayHeading(QDate day);
// "HH:MM" on the current local day, "DD/MM" otherwise.
[[nodiscard]] QString formatNewsDate(const QDateTime& createdUtc, const QDateTime& nowUtc,
                                     const QTimeZone& zone = QTimeZone::systemTimeZone());
[[nodiscard]] QDateTime newsTimeOf(const protocol::UtcDateTime& time);

// --- Lobby preview -----------------------------------------------------------------------

inline constexpr double newsPreviewDesignWidth = 700;
inline constexpr double newsPreviewPatchNoteHeight = 94;
inline constexpr double newsPreviewItemHeight = 126;
inline constexpr double newsPreviewHeaderAndFooter = 109;
inline constexpr double newsPreviewUnboundedSpace = 300;

struct BattleNewsPreviewItem {
  protocol::OnlineNewsPost post;
  double height = 0;  // design units
};
struct BattleNewsPreviewLayout {
  double scale = 0.01;
  double itemSpace = 0;  // design units
  std::vector<BattleNewsPreviewItem> items;
};
// The newest posts that fit wholly in the height offered (none: unbounded),
// and always the newest one, cut to the space there is.
[[nodiscard]] BattleNewsPreviewLayout chooseBattleNewsPreview(const std::vector<protocol::OnlineNewsPost>& posts,
                                                              double width, std::optional<double> offeredHeight);

// --- Pictures ------------------------------------------------------------------------------

inline constexpr qsizetype newsImageMaximumBytes = 8'388'608;
[[nodiscard]] std::optional<QString> newsMimeTypeFor(const QString& name, const QString& reportedType);
[[nodiscard]] std::optional<QString> newsMimeTypeFromBytes(const QByteArray& bytes);
// The address a post's picture is loaded from: http(s) on the game server's or
// the content server's own origin, a relative link resolved against the game
// server (the client resolves it first, as it resolves every server link); an
// empty URL for anything else.
[[nodiscard]] QUrl newsImageAddress(const QString& gameServerUrl, const QString& contentServerBase,
                                    const QString& imageUrl);

// --- Paging after failures ----------------------------------------------------------------

// How long a failed page request keeps the feed from asking again: 2 s,
// doubling up to 60 s, back to nothing after a success.
class NewsPagingBackoff {
 public:
  void failed(std::chrono::steady_clock::time_point now);
  void succeeded() { delay_ = {}, retryAt_ = {}; }
  [[nodiscard]] bool waiting(std::chrono::steady_clock::time_point now) const { return now < retryAt_; }
  [[nodiscard]] std::chrono::steady_clock::time_point retryAt() const { return retryAt_; }
  [[nodiscard]] std::chrono::milliseconds delay() const { return delay_; }

 private:
  std::chrono::milliseconds delay_{};
  std::chrono::steady_clock::time_point retryAt_{};
};

namespace detail {
void writeNewsDebugLog(const QString& line);
[[nodiscard]] QVariantMap newsPostMap(const protocol::OnlineNewsPost& post);
}  // namespace detail

// Tests drive the clock and hear the debug log.
void setNewsSchedulerForTesting(Scheduler* scheduler);
void setNewsDebugLogForTesting(std::function<void(const QString&)> sink);

// --- Feed -----------------------------------------------------------------------------------

class NewsPanelController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QString initialPostId READ initialPostId WRITE setInitialPostId NOTIFY initialPostIdChanged)
  Q_PROPERTY(QVariantList days READ days NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool canManageNews READ canManageNews NOTIFY changed)
  Q_PROPERTY(bool hasNextCursor READ hasNextCursor NOTIFY changed)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
  Q_PROPERTY(bool deleting READ deleting NOTIFY changed)

 public:
  explicit NewsPanelController(QObject* parent = nullptr);
  ~NewsPanelController() override;

  QObject* clientObject() const;
  void setClient(QObject* client);
  void setOnlineClient(OnlineGameClient* client);
  QString initialPostId() const { return initialPostId_; }
  void setInitialPostId(const QString& id);
  QVariantList days() const;
  [[nodiscard]] const std::vector<NewsDayGroup>& dayGroups() const { return groups_; }
  bool empty() const { return groups_.empty(); }
  bool canManageNews() const;
  bool hasNextCursor() const;
  bool loadingMore() const { return loadingMore_; }
  bool deleting() const { return deleting_; }
  [[nodiscard]] const NewsPagingBackoff& backoff() const { return backoff_; }

  // After each rebuild of the view: a list that does not fill it asks for the next page.
  Q_INVOKABLE void contentLaidOut(double maxScrollExtent);
  // While the player scrolls: close to the end, the next page.
  Q_INVOKABLE void scrolled(double extentBelow);
  Q_INVOKABLE void loadMore();
  // Once, after the first frame: opens the post the panel was given.
  Q_INVOKABLE void openInitialPost();
  // After the player confirmed: deletes, and answers with deleteFinished.
  Q_INVOKABLE void deletePost(const QString& id);

  Future<void> openInitialPostAsync();
  Future<bool> deletePostAsync(QString id);

 Q_SIGNALS:
  void clientChanged();
  void initialPostIdChanged();
  void changed();
  void openPostRequested(const QString& id);
  void deleteFinished(const QString& id, bool deleted);

 private:
  Future<void> loadMoreAsync();
  void rebuild();

  QPointer<OnlineGameClient> client_;
  QMetaObject::Connection listener_;
  QString initialPostId_;
  std::vector<NewsDayGroup> groups_;
  bool loadingMore_ = false;
  bool deleting_ = false;
  bool initialHandled_ = false;
  NewsPagingBackoff backoff_;
  ScheduledTask retryTask_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- Article --------------------------------------------------------------------------------

class NewsArticleController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QString newsId READ newsId WRITE setNewsId NOTIFY changed)
  Q_PROPERTY(bool canManageNews READ canManageNews WRITE setCanManageNews NOTIFY changed)
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(QVariantMap post READ postMap NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)

 public:
  explicit NewsArticleController(QObject* parent = nullptr);
  ~NewsArticleController() override;

  QObject* clientObject() const;
  void setClient(QObject* client);
  void setOnlineClient(OnlineGameClient* client);
  QString newsId() const { return newsId_; }
  void setNewsId(const QString& id);
  bool canManageNews() const { return canManageNews_; }
  void setCanManageNews(bool value);
  bool available() const { return post().has_value(); }
  [[nodiscard]] std::optional<protocol::OnlineNewsPost> post() const;
  QVariantMap postMap() const;
  bool busy() const { return busy_; }
  QString dateText() const;

  // "like" or "dislike": sends this segment's vote; nothing while busy.
  Q_INVOKABLE void vote(const QString& vote);
  Future<void> voteAsync(protocol::OnlineNewsVote vote);
  // The delete action of whoever opened the article, awaited while busy.
  Q_INVOKABLE void startDelete();
  Q_INVOKABLE void finishDelete(bool deleted);

 Q_SIGNALS:
  void clientChanged();
  void changed();
  void deleteRequested(const QString& id);
  void closeRequested();

 private:
  QPointer<OnlineGameClient> client_;
  QMetaObject::Connection listener_;
  QString newsId_;
  bool canManageNews_ = false;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- Editor ---------------------------------------------------------------------------------

// The pure part of saving: what is refused before anything is sent.
[[nodiscard]] std::optional<QString> newsSaveRefusal(const QString& title, const QString& bodyPlainText);

class NewsEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  // Empty for a new post.
  Q_PROPERTY(QString newsId READ newsId WRITE setNewsId NOTIFY changed)
  // The edited post's texts, or none; they change only with the post edited, so that
  // a field bound to them keeps what was typed.
  Q_PROPERTY(QString initialTitle READ initialTitle NOTIFY postChanged)
  Q_PROPERTY(QString initialBody READ initialBody NOTIFY postChanged)
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
  Q_PROPERTY(QStringList categories READ categories CONSTANT)
  Q_PROPERTY(QString keptImageUrl READ keptImageUrl NOTIFY changed)
  Q_PROPERTY(bool hasDroppedImage READ hasDroppedImage NOTIFY changed)
  Q_PROPERTY(QString droppedImageName READ droppedImageName NOTIFY changed)
  Q_PROPERTY(QString droppedImageSource READ droppedImageSource NOTIFY changed)
  Q_PROPERTY(bool removeExistingImage READ removeExistingImage NOTIFY changed)
  Q_PROPERTY(bool readingImage READ readingImage NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Why the last save or dropped picture was refused, empty while none was.
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
  Q_PROPERTY(int maximumBodyLength READ maximumBodyLength CONSTANT)

 public:
  explicit NewsEditorController(QObject* parent = nullptr);
  ~NewsEditorController() override;

  static constexpr int maximumTitleLength = 120;
  static constexpr qsizetype maximumBodyCharacters = 10'000;
  static constexpr std::chrono::seconds downloadIdleLimit{30};

  QObject* clientObject() const;
  void setClient(QObject* client);
  void setOnlineClient(OnlineGameClient* client);
  QString newsId() const { return newsId_; }
  void setNewsId(const QString& id);
  QString initialTitle() const { return initialTitle_; }
  QString initialBody() const { return initialBody_; }
  QString category() const { return category_; }
  void setCategory(const QString& category);
  QStringList categories() const { return newsCategories(); }
  QString keptImageUrl() const;
  bool hasDroppedImage() const { return !imageBytes_.isEmpty(); }
  QString droppedImageName() const { return imageName_; }
  QString droppedImageSource() const;
  [[nodiscard]] const QByteArray& droppedImageBytes() const { return imageBytes_; }
  [[nodiscard]] const QString& droppedImageMimeType() const { return imageMimeType_; }
  bool removeExistingImage() const { return removeExistingImage_; }
  bool readingImage() const { return readingImage_; }
  bool saving() const { return saving_; }
  QString refusal() const { return shownRefusalText(refusal_); }
  static int maximumBodyLength() { return static_cast<int>(maximumBodyCharacters); }
  // The body's length as the save counts it: its plain text trimmed, in UTF-16 units.
  Q_INVOKABLE int bodyLength(const QString& bodyPlainText) const {
    return static_cast<int>(bodyPlainText.trimmed().size());
  }
  // "10,100/10,000" under the body, grouped as the language shown writes numbers.
  Q_INVOKABLE QString bodyCounter(int length) const;

  // The first of the dropped URLs (files or links); the rest are ignored.
  Q_INVOKABLE void acceptDrop(const QList<QUrl>& urls, const QString& reportedType = QString());
  Future<void> acceptImageAsync(QUrl url, QString reportedType);
  Q_INVOKABLE void removeImage();
  // Sends the post; `saved` tells the view to close.
  Q_INVOKABLE void save(const QString& title, const QString& body, const QString& bodyPlainText);
  Future<bool> saveAsync(QString title, QString body, QString bodyPlainText);

  // For tests: where links are downloaded from.
  void setNetworkForTesting(QNetworkAccessManager* network) { network_ = network; }

 Q_SIGNALS:
  void clientChanged();
  void changed();
  void postChanged();
  void saved();

 private:
  struct ReadItem {
    QByteArray bytes;
    QString reportedType;
  };
  Future<ReadItem> readDropItem(const QUrl& url, const QString& reportedType);
  Future<ReadItem> downloadDropItem(const QUrl& url);
  [[nodiscard]] std::optional<protocol::OnlineNewsPost> editedPost() const;
  QNetworkAccessManager& network();

  QPointer<OnlineGameClient> client_;
  QString newsId_;
  QString initialTitle_;
  QString initialBody_;
  std::optional<FailureText> refusal_;
  QString category_ = newsPatchNoteCategory;
  QByteArray imageBytes_;
  QString imageMimeType_;
  QString imageName_;
  QString imageSource_;
  bool removeExistingImage_ = false;
  bool readingImage_ = false;
  bool saving_ = false;
  QPointer<QNetworkAccessManager> network_;
  QNetworkAccessManager* ownNetwork_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- Lobby preview --------------------------------------------------------------------------

class BattleNewsPreviewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
  // Negative: unbounded.
  Q_PROPERTY(double offeredHeight READ offeredHeight WRITE setOfferedHeight NOTIFY changed)
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)

 public:
  explicit BattleNewsPreviewModel(QObject* parent = nullptr);
  ~BattleNewsPreviewModel() override;

  QObject* clientObject() const;
  void setClient(QObject* client);
  void setOnlineClient(OnlineGameClient* client);
  double width() const { return width_; }
  void setWidth(double width);
  double offeredHeight() const { return offeredHeight_; }
  void setOfferedHeight(double height);
  double scale() const { return layout_.scale; }
  QVariantList items() const;
  [[nodiscard]] const BattleNewsPreviewLayout& layout() const { return layout_; }

 Q_SIGNALS:
  void clientChanged();
  void changed();

 private:
  void rebuild();

  QPointer<OnlineGameClient> client_;
  QMetaObject::Connection listener_;
  double width_ = 0;
  double offeredHeight_ = -1;
  BattleNewsPreviewLayout layout_;
};

// A post's picture: downloaded by the client itself (so the server's own
// certificate is trusted and nothing else is), only from the server's origin,
// decoded here and shown from memory. "failed" shows the broken-picture icon.
class NewsRemoteImageSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
  // "none", "loading", "ready" or "failed".
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)
  Q_PROPERTY(QString source READ source NOTIFY statusChanged)

 public:
  using QObject::QObject;
  ~NewsRemoteImageSource() override;
  QObject* clientObject() const;
  void setClient(QObject* client);
  QString imageUrl() const { return imageUrl_; }
  void setImageUrl(const QString& url);
  QString status() const { return status_; }
  QString source() const { return source_; }
  void setNetworkForTesting(QNetworkAccessManager* network) { network_ = network; }

 Q_SIGNALS:
  void clientChanged();
  void imageUrlChanged();
  void statusChanged();

 private:
  void reload();
  void setStatus(const QString& status, const QString& source = QString());

  QPointer<OnlineGameClient> client_;
  QString imageUrl_;
  QString status_ = QStringLiteral("none");
  QString source_;
  QPointer<QNetworkAccessManager> network_;
  QPointer<QNetworkReply> reply_;
};

// Keeps a decoded picture for "image://zelk-news/<key>" and answers that address.
[[nodiscard]] QString storeNewsImage(QObject* qmlObject, const QImage& image);
void forgetNewsImage(const QString& source);

// Opens a post from the lobby: looks it up, reads the first page when it is
// not loaded, and answers whether it can be shown.
class NewsArticleOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)

 public:
  using QObject::QObject;
  ~NewsArticleOpener() override;
  QObject* clientObject() const;
  void setClient(QObject* client);
  void setOnlineClient(OnlineGameClient* client);
  Q_INVOKABLE void open(const QString& newsId);
  Future<bool> findAsync(QString newsId);
  Q_INVOKABLE bool canManageNews() const;

 Q_SIGNALS:
  void clientChanged();
  void found(const QString& newsId);

 private:
  QPointer<OnlineGameClient> client_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::battle
