#include <gtest/gtest.h>

#include "profile/match_history_panel.h"
#include "support/manual_scheduler.h"

#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

namespace zelk::online::profile {
namespace match_history_panel_test {

using namespace std::chrono_literals;

// A second share shows its own "Replay shared." for the whole 4 seconds: the first share's
// snack bar does not clear it early.
TEST(MatchHistoryPanel, EachShareShowsItsSnackBarForFourSeconds) {
  test::ManualScheduler clock;
  protocol::OnlineReplaySummary summary;
  summary.replayId = "replay-1";
  MatchHistoryPanelModel panel({.replays = [&] { return std::vector{summary}; },
                                .pickFriend = [] { return Future<std::optional<std::string>>::ready("account-2"); },
                                .sendReplay = [](std::string, protocol::OnlineReplaySummary) { return Future<void>::ready(); },
                                .log = [](const QString&) {},
                                .scheduler = &clock});
  panel.refresh();
  panel.share("replay-1");
  EXPECT_EQ(panel.snackText(), "Replay shared.");
  clock.advance(3s);
  panel.share("replay-1");
  clock.advance(2s);
  EXPECT_EQ(panel.snackText(), "Replay shared.") << "5 s after the first share, 2 s after the second";
  clock.advance(2s);
  EXPECT_EQ(panel.snackText(), "");
}

// The lines written to the debug log while it lives.
class DebugLogLines {
 public:
  DebugLogLines() {
    lines_ = &lines;
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtDebugMsg && lines_ != nullptr) lines_->push_back(text);
    });
  }
  ~DebugLogLines() {
    qInstallMessageHandler(previous_);
    lines_ = nullptr;
  }
  QStringList lines;

 private:
  static inline QStringList* lines_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

// A failed share is written to the debug log as it stands; the player is shown nothing.
TEST(MatchHistoryPanel, AFailedShareIsOnlyWrittenToTheDebugLog) {
  test::ManualScheduler clock;
  protocol::OnlineReplaySummary summary;
  summary.replayId = "replay-1";
  MatchHistoryPanelModel panel(
      {.replays = [&] { return std::vector{summary}; },
       .pickFriend = [] { return Future<std::optional<std::string>>::ready("account-2"); },
       .sendReplay =
           [](std::string, protocol::OnlineReplaySummary) {
             return Future<void>::failed(std::make_exception_ptr(std::runtime_error("The friend is gone.")));
           },
       .scheduler = &clock});
  panel.refresh();
  DebugLogLines log;
  panel.share("replay-1");
  EXPECT_EQ(log.lines, QStringList{"Unable to share replay: The friend is gone."});
  EXPECT_EQ(panel.snackText(), "");
}

}  // namespace match_history_panel_test
}  // namespace zelk::online::profile
