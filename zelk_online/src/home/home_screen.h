#pragma once

#include "account_records.h"
#include "online/online_future.h"
#include "scheduler.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace zelk::online {

struct ZelkColorScheme;

inline constexpr std::chrono::milliseconds adminOverviewPollInterval{60'000};
inline constexpr int pageTransitionMilliseconds = 360;
inline constexpr int shortestPageTransitionMilliseconds = 80;
inline constexpr double homeRailWidth = 148;
inline constexpr double homeRailPadding = 10;
inline constexpr double homeRailButtonGap = 8;
inline constexpr double homeRailHeaderMinimumSpace = 90.2;
// The smallest rail button that still holds the largest icon slot over its label.
inline constexpr double homeRailSmallestButton = 92;
inline constexpr int deckSaveDelayMilliseconds = 450;

// How eagerly the deck builder and the friends page load card pictures.
enum class DeckVisualLoadingMode { startupWarm, foreground, transitionPaused, backgroundWarm };
enum class FriendsVisualLoadingMode { startupWarm, foreground, transitionPaused, backgroundWarm };

namespace detail {

// The home pages in stack order; the value is the page's index in the stack.
enum class HomeTab { help = 0, decks = 1, battle = 2, friends = 3, data = 4, admin = 5 };
inline constexpr int homeTabCount = 6;

[[nodiscard]] std::optional<HomeTab> homeTabForIndex(int index);

// The loading mode of the page of `page` (decks or friends), as an index of
// the four values both enumerations share.
[[nodiscard]] int visualLoadingModeIndex(bool startupReady, HomeTab selected, HomeTab settled, HomeTab page);

}  // namespace detail

// What the home screen reads of the one online client: the signed-in account's
// profile, whether a session token is held, and the two staff overviews whose
// new items make the administrators' badge.
class HomeOnlineClient : public QObject {
  Q_OBJECT
  // What the play lobby reads of the client; none without a real client.
  Q_PROPERTY(QObject* battleClient READ battleClient CONSTANT)
  // The online client itself, for the deck builder's deck store; none without a real client.
  Q_PROPERTY(QObject* gameClient READ gameClient CONSTANT)
 public:
  using QObject::QObject;
  [[nodiscard]] virtual QObject* battleClient() { return nullptr; }
  [[nodiscard]] virtual QObject* gameClient() { return nullptr; }
  // None when the client holds no account.
  [[nodiscard]] virtual std::optional<protocol::OnlineAccountProfile> accountProfile() const = 0;
  [[nodiscard]] virtual bool hasSessionToken() const = 0;
  // Player reports in status new.
  virtual Future<std::int64_t> newModerationReportCount() = 0;
  // Bug reports in status new.
  virtual Future<std::int64_t> newBugReportCount() = 0;
 Q_SIGNALS:
  void changed();
};

// An observable loading mode handed to one page; listeners hear only real changes.
class VisualLoadingModeHolder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the home screen.")
  Q_PROPERTY(int value READ value NOTIFY valueChanged)
  Q_PROPERTY(QString name READ name NOTIFY valueChanged)

 public:
  explicit VisualLoadingModeHolder(int value, QObject* parent = nullptr) : QObject(parent), value_(value) {}
  int value() const { return value_; }
  QString name() const;
  // Answers whether the value changed.
  bool assign(int value);

 Q_SIGNALS:
  void valueChanged();

 private:
  int value_;
};

// The signed-in player's frame: which page is selected and settled, the
// pages' readiness at start-up, the loading modes and focus requests handed to
// the pages, and the administrators' badge of new staff items.
class HomeScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  // The profile of the account the screen was opened for ("player", "tester",
  // "admin"); used only while the client holds no account.
  Q_PROPERTY(QString accountProfile READ accountProfile WRITE setAccountProfile NOTIFY accountProfileChanged)
  // Changes when the client or the preferences object is replaced, so that the
  // friends page starts anew.
  Q_PROPERTY(int pageGeneration READ pageGeneration NOTIFY pageGenerationChanged)
  Q_PROPERTY(int selectedTab READ selectedTabIndex NOTIFY stateChanged)
  Q_PROPERTY(int settledTab READ settledTabIndex NOTIFY stateChanged)
  Q_PROPERTY(int decksActivation READ decksActivation NOTIFY stateChanged)
  Q_PROPERTY(int friendsReselectCount READ friendsReselectCount NOTIFY stateChanged)
  Q_PROPERTY(QList<int> readyPages READ readyPages NOTIFY stateChanged)
  Q_PROPERTY(bool startupReady READ startupReady NOTIFY stateChanged)
  // The screen has read its inputs; before that it shows no cover.
  Q_PROPERTY(bool started READ started NOTIFY stateChanged)
  Q_PROPERTY(bool warmUp READ warmUp NOTIFY stateChanged)
  Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY stateChanged)
  Q_PROPERTY(int adminBadgeCount READ adminBadgeCount NOTIFY stateChanged)
  Q_PROPERTY(bool deckCardSearchFocused READ deckCardSearchFocused NOTIFY stateChanged)
  Q_PROPERTY(int friendsFocusRequest READ friendsFocusRequest NOTIFY friendsFocusRequestChanged)
  Q_PROPERTY(QObject* deckVisualLoadingModeHolder READ deckHolderObject CONSTANT)
  Q_PROPERTY(QObject* friendsVisualLoadingModeHolder READ friendsHolderObject CONSTANT)
  Q_PROPERTY(int deckSaveDelay READ deckSaveDelay CONSTANT)

 public:
  explicit HomeScreenController(QObject* parent = nullptr);
  ~HomeScreenController() override;

  // Tests drive timers and frame ends with a manual scheduler.
  static void setSchedulerForTesting(Scheduler* scheduler);

  void classBegin() override {}
  void componentComplete() override;

  QObject* clientObject() const { return client_; }
  void setClient(QObject* client);
  QString accountProfile() const { return accountProfile_; }
  void setAccountProfile(const QString& profile);
  // The preferences object of the pages; a new one starts the friends page anew.
  Q_INVOKABLE void replacePreferences() { raisePageGeneration(); }
  int pageGeneration() const { return pageGeneration_; }

  detail::HomeTab selectedTab() const { return selectedTab_; }
  detail::HomeTab settledTab() const { return settledTab_; }
  int selectedTabIndex() const { return static_cast<int>(selectedTab_); }
  int settledTabIndex() const { return static_cast<int>(settledTab_); }
  int decksActivation() const { return decksActivation_; }
  int friendsReselectCount() const { return friendsReselectCount_; }
  QList<int> readyPages() const { return readyPages_; }
  bool startupReady() const { return startupReady_; }
  bool started() const { return started_; }
  bool warmUp() const { return warmUp_; }
  bool isAdmin() const;
  int adminBadgeCount() const { return adminBadgeCount_; }
  bool deckCardSearchFocused() const { return deckCardSearchFocused_; }
  int friendsFocusRequest() const { return friendsFocusRequest_; }
  DeckVisualLoadingMode deckVisualLoadingMode() const;
  FriendsVisualLoadingMode friendsVisualLoadingMode() const;
  VisualLoadingModeHolder& deckHolder() { return *deckHolder_; }
  VisualLoadingModeHolder& friendsHolder() { return *friendsHolder_; }
  QObject* deckHolderObject() { return deckHolder_; }
  QObject* friendsHolderObject() { return friendsHolder_; }
  int deckSaveDelay() const { return deckSaveDelayMilliseconds; }

  // The rail's selection action.
  Q_INVOKABLE void selectTab(int tab);
  // The page stack's reports.
  Q_INVOKABLE void handlePageActivated(int index);
  Q_INVOKABLE void handlePageSettled(int index);
  Q_INVOKABLE void handleAllPagesWarmed();
  // A page's report that its first content is shown.
  Q_INVOKABLE void markPageReady(int tab);
  Q_INVOKABLE void handleDeckCardSearchFocusChanged(bool focused);

 Q_SIGNALS:
  void clientChanged();
  void accountProfileChanged();
  void pageGenerationChanged();
  void stateChanged();
  void friendsFocusRequestChanged();
  // Emitted before the selected page changes: the view takes the keyboard
  // focus away from whatever holds it.
  void focusReleaseRequested();

 private:
  HomeOnlineClient* homeClient() const;
  bool clientHoldsSession() const;
  void start();
  void syncVisualLoadingModes();
  void syncAdminOverviewPolling();
  void refreshAdminOverview();
  void handleClientChanged();
  void raisePageGeneration();
  Scheduler& scheduler() const;

  QPointer<QObject> client_;
  QMetaObject::Connection clientListener_;
  QString accountProfile_;
  bool started_ = false;
  int pageGeneration_ = 0;
  detail::HomeTab selectedTab_ = detail::HomeTab::battle;
  detail::HomeTab settledTab_ = detail::HomeTab::battle;
  int decksActivation_ = 0;
  int friendsReselectCount_ = 0;
  QList<int> readyPages_;
  bool startupReady_ = false;
  bool warmUp_ = false;
  bool deckCardSearchFocused_ = false;
  int friendsFocusRequest_ = 0;
  VisualLoadingModeHolder* deckHolder_ = nullptr;
  VisualLoadingModeHolder* friendsHolder_ = nullptr;
  ScheduledTask adminPollTimer_;
  std::optional<bool> polledAsAdmin_;
  int adminBadgeCount_ = 0;
  ScheduledTask friendsFocusTask_;
};

// Keeps a fixed list of pages alive, shows one and slides between them along
// the vertical axis, and paints each page once behind the visible one, one at
// a time, before it can first be shown. Positions are in pages: 1.5 shows the
// lower half of page 1 and the upper half of page 2.
class PreloadedPageStackController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
  Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY pageCountChanged)
  Q_PROPERTY(QList<int> readyPages READ readyPages WRITE setReadyPages NOTIFY readyPagesChanged)
  Q_PROPERTY(bool warmUp READ warmUp WRITE setWarmUp NOTIFY warmUpChanged)
  Q_PROPERTY(QList<int> persistentPages READ persistentPages WRITE setPersistentPages NOTIFY persistentPagesChanged)
  // Written by the view's animation, from 0 to 1 over `duration`.
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(double position READ position NOTIFY progressChanged)
  Q_PROPERTY(int duration READ duration NOTIFY stateChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY stateChanged)
  Q_PROPERTY(int visibleIndex READ visibleIndex NOTIFY stateChanged)
  Q_PROPERTY(int targetIndex READ targetIndex NOTIFY stateChanged)
  Q_PROPERTY(int warmingIndex READ warmingIndex NOTIFY stateChanged)
  Q_PROPERTY(int pendingIndex READ pendingIndex NOTIFY stateChanged)
  Q_PROPERTY(int revision READ revision NOTIFY stateChanged)

 public:
  explicit PreloadedPageStackController(QObject* parent = nullptr);
  ~PreloadedPageStackController() override;

  static void setSchedulerForTesting(Scheduler* scheduler);

  void classBegin() override {}
  void componentComplete() override;

  int index() const { return index_; }
  void setIndex(int index);
  int pageCount() const { return pageCount_; }
  void setPageCount(int count);
  QList<int> readyPages() const { return readyPages_; }
  void setReadyPages(const QList<int>& pages);
  bool warmUp() const { return warmUp_; }
  void setWarmUp(bool warmUp);
  QList<int> persistentPages() const { return persistentPages_; }
  void setPersistentPages(const QList<int>& pages);

  double progress() const { return progress_; }
  void setProgress(double progress);
  double position() const;
  int duration() const { return durationMilliseconds_; }
  bool moving() const { return moving_; }
  int visibleIndex() const { return visibleIndex_; }
  int targetIndex() const { return targetIndex_.value_or(-1); }
  int warmingIndex() const { return warmingIndex_.value_or(-1); }
  int pendingIndex() const { return pendingIndex_.value_or(-1); }
  int revision() const { return revision_; }
  bool isWarmed(int page) const { return warmedPages_.contains(page); }
  int warmupGeneration() const { return warmupGeneration_; }

  // The view's animation has run to its end.
  Q_INVOKABLE void animationFinished();

  // Per-page presentation, read by the view after each `stateChanged` or
  // `progressChanged`.
  Q_INVOKABLE bool isPageOffstage(int page) const;
  Q_INVOKABLE bool isPersistentlyPainted(int page) const;
  Q_INVOKABLE bool isActivePage(int page) const;
  Q_INVOKABLE bool tickersEnabled(int page) const;
  Q_INVOKABLE double pageOffset(int page, double height) const;
  // The page's place from the bottom of the stack (0 at the bottom).
  Q_INVOKABLE int stackOrder(int page) const;

 Q_SIGNALS:
  void indexChanged();
  void pageCountChanged();
  void readyPagesChanged();
  void warmUpChanged();
  void persistentPagesChanged();
  void progressChanged();
  void stateChanged();
  // The view restarts its animation from 0 to 1 over `duration`.
  void animationRestarted();
  void pageActivated(int index);
  void pageSettled(int index);
  void allPagesWarmed();

 private:
  bool allPagesAreWarmed() const;
  void warmNextReadyPage();
  void beginWarmup(int page, bool prioritize);
  void completeWarmup(int page, int generation);
  void startNavigation(int page);
  void animateToPosition(int target, double start, double distance);
  void afterFrame(std::function<void()> task);
  void changed();
  Scheduler& scheduler() const;

  bool initialized_ = false;
  int index_ = 0;
  int pageCount_ = 0;
  QList<int> readyPages_;
  bool warmUp_ = false;
  QList<int> persistentPages_;

  int visibleIndex_ = 0;
  double settledIndex_ = 0;
  std::optional<int> targetIndex_;
  // The running transition: its start and target positions.
  std::optional<std::pair<double, double>> positionAnimation_;
  double progress_ = 0;
  bool moving_ = false;
  int durationMilliseconds_ = pageTransitionMilliseconds;
  std::optional<int> pendingIndex_;
  std::optional<int> warmingIndex_;
  int warmupGeneration_ = 0;
  QList<int> warmedPages_;
  int revision_ = 0;
  std::uint64_t nextFrameTask_ = 0;
  std::map<std::uint64_t, ScheduledTask> frameTasks_;
};

// The cubic ease-in-out curve of page transitions.
[[nodiscard]] double easeInOutCubic(double t);
// distance × 360 ms, rounded half away from zero and kept within 80 to 360 ms.
[[nodiscard]] int pageTransitionDuration(double distance);

// The rail's layout and look, for the view to bind to.
struct HomeNavButtonColors {
  QColor background;
  QColor foreground;
  QColor border;
};
[[nodiscard]] HomeNavButtonColors homeNavButtonColors(const ZelkColorScheme& scheme, bool selected, bool hovered,
                                                      bool pressed);
// Whether the product name and version fit above a centred column of `entries`
// squares `innerWidth` wide in a rail `innerHeight` high.
[[nodiscard]] bool homeRailShowsHeader(double innerHeight, double innerWidth, int entries);
// The side of the rail's square buttons: `innerWidth` while every entry fits at that size,
// else as large as lets all of them fit in `innerHeight` at once, but never below
// `homeRailSmallestButton` (a rail lower than that scrolls).
[[nodiscard]] double homeRailButtonSide(double innerHeight, double innerWidth, int entries);
// "" below 1 (no badge), the count below 100, else "99+".
[[nodiscard]] QString homeBadgeText(int count);

class HomeRail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double width READ width CONSTANT)
  Q_PROPERTY(double padding READ padding CONSTANT)
  Q_PROPERTY(double gap READ gap CONSTANT)
  Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)

 public:
  using QObject::QObject;
  double width() const { return homeRailWidth; }
  double padding() const { return homeRailPadding; }
  double gap() const { return homeRailButtonGap; }
  QString versionLabel() const;
  Q_INVOKABLE bool showsHeader(double innerHeight, double innerWidth, int entries) const {
    return homeRailShowsHeader(innerHeight, innerWidth, entries);
  }
  Q_INVOKABLE double buttonSide(double innerHeight, double innerWidth, int entries) const {
    return homeRailButtonSide(innerHeight, innerWidth, entries);
  }
  Q_INVOKABLE QString badgeText(int count) const { return homeBadgeText(count); }
  // Read after each change of the theme.
  Q_INVOKABLE QColor buttonBackground(bool selected, bool hovered, bool pressed) const;
  Q_INVOKABLE QColor buttonForeground(bool selected, bool hovered, bool pressed) const;
  Q_INVOKABLE QColor buttonBorder(bool selected, bool hovered, bool pressed) const;
};

}  // namespace zelk::online
