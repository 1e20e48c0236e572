#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QDateTime>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

// Rook's program runs in a process of its own, this test program started as a child that
// runs only the child step below; it says on its standard output what its match screen
// shows, one line a change, and is killed as a process is killed.

namespace zelk::online {
namespace online_match_killed_process_end_to_end_test {

using test::StandinProgram;

const char* const childVariable = "ZELK_TEST_STANDIN_CHILD";

// What the child's match screen shows: the room, the turn, the server's action
// sequence, the own hand and the dock's entries.
struct ShownMatch {
  QString room;
  QString turn;
  QString sequence;
  QString hand;
  QString dock;

  [[nodiscard]] QString line() const { return QStringList{"shown", room, turn, sequence, hand, dock}.join('\t'); }
  static std::optional<ShownMatch> fromLine(const QString& line) {
    const QStringList fields = line.split('\t');
    if (fields.size() != 6 || fields[0] != "shown") return std::nullopt;
    return ShownMatch{fields[1], fields[2], fields[3], fields[4], fields[5]};
  }
  friend bool operator==(const ShownMatch&, const ShownMatch&) = default;
};

ShownMatch shownMatchOf(StandinProgram& program) {
  ShownMatch shown;
  if (const auto& room = program.client().room()) shown.room = QString::fromStdString(room->roomId);
  shown.turn = QString::number(test::shownTurn(program));
  if (const auto& snapshot = program.client().snapshot()) {
    shown.sequence = QString::number(snapshot->serverActionSequence);
    QStringList hand;
    for (const auto& card : snapshot->view.selfHand) hand << QString::fromStdString(card.instanceId + ":" + card.publicId);
    shown.hand = hand.join(',');
  }
  shown.dock = test::dockLabels(program);
  return shown;
}

// One run of Rook's program in the child: signed up and joining Ada's room by its code
// on the first run, keeping the opening hand when offered; started again on the same
// profile on the next, giving a DON!! and ending the turn once back on it.
class RooksProgram {
 public:
  RooksProgram(QString profile, const test::StandinServer& server, QStringList arguments)
      : profile_(std::move(profile)), server_(server), arguments_(std::move(arguments)) {}
  RooksProgram(const RooksProgram&) = delete;
  RooksProgram& operator=(const RooksProgram&) = delete;
  ~RooksProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10'000);
    }
  }

  void start() {
    const auto ports = server_.ports();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program's own home: its settings and card pictures stay in the profile.
    environment.insert("HOME", profile_);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) environment.remove(name);
    // A shard of the suite would otherwise hand its share of the tests to the child, which
    // then runs none.
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                             "GTEST_FILTER"}) {
      environment.remove(name);
    }
    environment.insert(childVariable, (QStringList{profile_, QString::number(ports.production[0]),
                                                   QString::number(ports.production[1]), QString::number(ports.development),
                                                   QString::number(ports.content)} +
                                       arguments_)
                                          .join('\n'));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setProgram(QCoreApplication::applicationFilePath());
    process_.setArguments({"--gtest_also_run_disabled_tests",
                           "--gtest_filter=OnlineMatchKilledProcessChild.DISABLED_RooksProgramInAProcessOfItsOwn"});
    process_.start();
    if (!process_.waitForStarted(10'000)) throw std::runtime_error("the child program did not start");
  }

  // Reads what came out so far; false once the child has ended.
  bool read() {
    output_ += process_.readAllStandardOutput();
    for (qsizetype end = output_.indexOf('\n'); end >= 0; end = output_.indexOf('\n')) {
      const QString line = QString::fromUtf8(output_.left(end));
      output_.remove(0, end + 1);
      if (auto shown = ShownMatch::fromLine(line)) {
        shown_.push_back(*shown);
      } else if (line.startsWith("error\t") || line.contains("Failure")) {
        errors_ << line;
      }
    }
    return process_.state() != QProcess::NotRunning;
  }

  // The first state shown since `from` that offers the dock entry `label`.
  std::optional<ShownMatch> waitForDockEntry(const QString& label, std::size_t from, int timeoutMs) {
    std::optional<ShownMatch> found;
    test::waitUntil(
        [&] {
          const bool running = read();
          for (std::size_t i = from; i < shown_.size() && !found; ++i) {
            if (shown_[i].dock.split(", ").contains(label)) found = shown_[i];
          }
          return found.has_value() || !running;
        },
        timeoutMs);
    return found;
  }

  void kill() {
    process_.kill();
    process_.waitForFinished(10'000);
  }
  // Stops the process as a debugger or the system stops it: it keeps its connection and
  // answers nothing.
  void stop() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }

  [[nodiscard]] std::size_t shownCount() const { return shown_.size(); }
  [[nodiscard]] QString errors() { return errors_.join('\n') + QString::fromUtf8(process_.readAllStandardError()).right(2000); }
  [[nodiscard]] QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }

 private:
  QString profile_;
  const test::StandinServer& server_;
  QStringList arguments_;
  QProcess process_;
  QByteArray output_;
  std::vector<ShownMatch> shown_;
  QStringList errors_;
};

class OnlineMatchKilledProcessEndToEnd : public test::StandinMatchTest {};

// Ada hosts a private room; Rook's program, in a process of its own, joins it and keeps
// its hand, and is killed with SIGKILL on its turn. Started again on the same home, it
// signs in with the session it stored and is back in the same room at the same turn and
// action with the same hand, and the match goes on: Ada's screen moves to her turn.
TEST_F(OnlineMatchKilledProcessEndToEnd, AKilledProgramStartedAgainOnItsHomeIsBackInTheSameMatch) {
  QTemporaryDir profile;
  ASSERT_TRUE(profile.isValid());
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  const auto& waiting = ada.client().waitingPrivateRoom();
  ASSERT_TRUE(test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000));

  auto rook = std::make_unique<RooksProgram>(profile.path(), server,
                                             QStringList{"join", QString::fromStdString(*waiting->privateRoomCode)});
  rook->start();
  const bool seated = test::waitUntil([&] { return !rook->read() || ada.shows("game-scene-room-table"); }, 90'000) &&
                      ada.shows("game-scene-room-table");
  ASSERT_TRUE(seated) << "Rook's program joins the room; " << rook->errors().toStdString();
  ada.clickOnceSettled("first-game-gesture-notice-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return ada.find("first-game-gesture-notice") == nullptr; }));
  ada.clickOnceSettled("game-scene-choose-second");
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-choose-second"); }, 15'000))
      << "Ada's choice to go second is taken";
  ASSERT_TRUE(test::waitUntil(
      [&] {
        rook->read();
        return !test::dockEntry(ada, "Keep").isEmpty();
      },
      60'000))
      << "Ada's dock holds: " << test::dockLabels(ada).toStdString() << "; " << rook->errors().toStdString();
  ada.clickOnceSettled(test::dockEntry(ada, "Keep"));
  const auto before = rook->waitForDockEntry("Add 1 DON", 0, 60'000);
  ASSERT_TRUE(before) << "Rook's turn starts on his screen; " << rook->errors().toStdString();
  ASSERT_FALSE(before->room.isEmpty());
  ASSERT_FALSE(before->hand.isEmpty());

  rook->kill();
  EXPECT_EQ(rook->exitStatus(), QProcess::CrashExit) << "the process was killed, not closed";
  rook.reset();
  EXPECT_TRUE(ada.shows("game-scene-table")) << "the opponent's loss keeps Ada in the match";

  rook = std::make_unique<RooksProgram>(profile.path(), server, QStringList{"end-turn"});
  rook->start();
  const auto back = rook->waitForDockEntry("Add 1 DON", 0, 90'000);
  ASSERT_TRUE(back) << "the program started again shows the match; " << rook->errors().toStdString();
  EXPECT_EQ(*back, *before) << "the same room, turn, action and hand:\n"
                            << back->line().toStdString() << "\n"
                            << before->line().toStdString();
  const bool onAda = test::waitUntil(
      [&] {
        rook->read();
        return test::shownTurn(ada) > before->turn.toLongLong() && !test::dockEntry(ada, "Draw 1").isEmpty();
      },
      60'000);
  static_cast<void>(test::saveScreenshot(ada.grab(), onAda ? "online_killed_process_ada_turn.png" : "online_killed_process_no_turn.png"));
  EXPECT_TRUE(onAda) << "Rook's turn ends from the program started again; " << rook->errors().toStdString();
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// A stand-in that closes a silent web socket after a few seconds and gives a lost seat's
// match away after a few more.
class OnlineMatchStoppedProcessEndToEnd : public ::testing::Test {
 protected:
  static constexpr int idleSeconds = 6;
  static constexpr int awaySeconds = 8;
  void SetUp() override {
    server.start({QStringLiteral("--idle-web-socket-seconds"), QString::number(idleSeconds),
                  QStringLiteral("--away-forfeit-seconds"), QString::number(awaySeconds)});
  }

  test::StandinServer server;
};

// Rook's program, in a process of its own, joins Ada's room, keeps its hand and then
// touches nothing on its turn: for three idle periods Ada is never told he is away. Then
// his process is stopped (SIGSTOP), its connection still open: Ada is told at once that
// he lost the connection, with the end of the wait counted from his last sign of life, and
// when it comes the match is hers.
TEST_F(OnlineMatchStoppedProcessEndToEnd, AStoppedProgramIsAwayFromItsLastSignOfLifeAndLoses) {
  QTemporaryDir profile;
  ASSERT_TRUE(profile.isValid());
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  const auto& waiting = ada.client().waitingPrivateRoom();
  ASSERT_TRUE(test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000));
  RooksProgram rook(profile.path(), server, QStringList{"join", QString::fromStdString(*waiting->privateRoomCode)});
  rook.start();
  const bool seated = test::waitUntil([&] { return !rook.read() || ada.shows("game-scene-room-table"); }, 90'000) &&
                      ada.shows("game-scene-room-table");
  ASSERT_TRUE(seated) << "Rook's program joins the room; " << rook.errors().toStdString();
  ada.clickOnceSettled("first-game-gesture-notice-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return ada.find("first-game-gesture-notice") == nullptr; }));
  ada.clickOnceSettled("game-scene-choose-second");
  ASSERT_TRUE(test::waitUntil(
      [&] {
        rook.read();
        return !test::dockEntry(ada, "Keep").isEmpty();
      },
      60'000))
      << "Ada's dock holds: " << test::dockLabels(ada).toStdString() << "; " << rook.errors().toStdString();
  ada.clickOnceSettled(test::dockEntry(ada, "Keep"));
  ASSERT_TRUE(rook.waitForDockEntry("Add 1 DON", 0, 60'000)) << "Rook's turn starts; " << rook.errors().toStdString();

  const auto toldAway = [&] {
    for (const auto& text : test::dockStatusTexts(ada)) {
      if (text.startsWith("Your opponent lost the connection")) return text;
    }
    return QString();
  };
  bool awayWhileRunning = false;
  for (int poll = 0; poll < 3 * idleSeconds * 10; ++poll) {
    QTest::qWait(100);
    rook.read();
    awayWhileRunning = awayWhileRunning || !toldAway().isEmpty();
  }
  EXPECT_FALSE(awayWhileRunning) << "a program that waits with nothing to say is at the table";

  const auto stoppedAt = QDateTime::currentDateTime();
  rook.stop();
  QString told;
  ASSERT_TRUE(test::waitUntil([&] { return !(told = toldAway()).isEmpty(); }, idleSeconds * 1'000))
      << "Ada's dock says: " << test::dockStatusTexts(ada).join(" | ").toStdString();
  const auto noticedAt = QDateTime::currentDateTime();
  static const QRegularExpression notice(QStringLiteral(
      R"(\AYour opponent lost the connection\. If they are not back by (\d\d:\d\d:\d\d), the match is yours\.\z)"));
  const auto ends = QTime::fromString(notice.match(told).captured(1), QStringLiteral("HH:mm:ss"));
  ASSERT_TRUE(ends.isValid()) << told.toStdString();
  // The wait runs from the last answer before the stop; the notice reads whole seconds.
  EXPECT_LE(stoppedAt.time().secsTo(ends), awaySeconds + 1) << told.toStdString();
  EXPECT_GE(stoppedAt.time().secsTo(ends), awaySeconds - idleSeconds / 2 - 1) << told.toStdString();
  EXPECT_GT(noticedAt.time().secsTo(ends), 0) << "the end told is still to come: " << told.toStdString();

  const bool won = test::waitUntil([&] { return ada.shows("game-scene-game-over-card"); }, (awaySeconds + 10) * 1'000);
  ASSERT_TRUE(won) << "the match ends once the wait is over: " << test::dockLabels(ada).toStdString();
  const auto shown = [&](const QString& name) {
    QQuickItem* card = ada.findShown(QStringLiteral("game-scene-game-over-card"));
    const auto* item = card != nullptr ? card->findChild<QQuickItem*>(name) : nullptr;
    return item != nullptr && item->isVisible() ? item->property("text").toString() : QString();
  };
  EXPECT_TRUE(test::waitUntil([&] { return shown("game-scene-game-over-result") == "You Win"; }));
  EXPECT_TRUE(test::waitUntil([&] { return shown("game-scene-game-over-reason") == "Your opponent stayed away."; }))
      << "\"" << shown("game-scene-game-over-reason").toStdString() << "\"";
  EXPECT_GE(stoppedAt.secsTo(QDateTime::currentDateTime()), awaySeconds - idleSeconds / 2 - 1);
  rook.kill();
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// The child step, run only in a child started by the tests above: Rook's program on the
// profile and stand-in it is given, telling what its match screen shows.
TEST(OnlineMatchKilledProcessChild, DISABLED_RooksProgramInAProcessOfItsOwn) {
  const QStringList given = qEnvironmentVariable(childVariable).split('\n');
  if (given.size() < 6) GTEST_SKIP() << "run only as the child of the killed-program test";
  const test::StandinServer server(test::StandinServer::Ports{
      .production = {static_cast<quint16>(given[1].toUInt()), static_cast<quint16>(given[2].toUInt())},
      .development = static_cast<quint16>(given[3].toUInt()),
      .content = static_cast<quint16>(given[4].toUInt())});
  const QString step = given[5];
  auto profile = std::make_shared<test::StandinProfile>(given[0]);
  const bool firstRun = step == "join";
  StandinProgram rook(server, profile, firstRun ? "Rook" : "", firstRun ? std::vector{test::standinTideDeck}
                                                                       : std::vector<protocol::OnlineSavedDeck>{});
  QTextStream out(stdout);
  const auto report = [&](const ShownMatch& shown) {
    out << shown.line() << '\n';
    out.flush();
  };

  if (firstRun) {
    ASSERT_NO_FATAL_FAILURE(test::waitForLobby(rook));
    ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "private"));
    rook.clickOnceSettled("battle-private-room-code");
    rook.type(given.value(6));
    rook.clickOnceSettled("battle-private-room-join");
    ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-room-table"); }, 30'000));
    rook.clickOnceSettled("first-game-gesture-notice-confirm");
    // A notice still up would take the click meant for the dock's Keep.
    ASSERT_TRUE(test::waitUntil([&] { return rook.find("first-game-gesture-notice") == nullptr; }, 15'000))
        << "the first match's notice closes";
  }
  // Until it is killed: each change of the match screen is told, and the step's action taken.
  std::optional<ShownMatch> last;
  bool kept = false;
  bool ended = false;
  while (true) {
    test::waitUntil([&] { return !last || !(shownMatchOf(rook) == *last); }, 1'000);
    const ShownMatch shown = shownMatchOf(rook);
    if (!last || !(shown == *last)) report(shown);
    last = shown;
    for (const auto& error : rook.errors) out << "error\t" << error << '\n';
    rook.errors.clear();
    if (firstRun && !kept && !test::dockEntry(rook, "Keep").isEmpty()) {
      rook.clickOnceSettled(test::dockEntry(rook, "Keep"));
      kept = true;
      if (!test::waitUntil([&] { return test::dockEntry(rook, "Keep").isEmpty(); }, 15'000)) {
        out << "error\tthe kept hand stays in the dock: " << test::dockLabels(rook) << '\n';
        out.flush();
      }
    }
    if (!firstRun && !ended && !test::dockEntry(rook, "Add 1 DON").isEmpty()) {
      QTest::qWait(300);
      static_cast<void>(test::saveScreenshot(rook.grab(), "online_killed_process_back_in_match.png"));
      const auto turn = test::shownTurn(rook);
      rook.clickOnceSettled(test::dockEntry(rook, "Add 1 DON"));
      QString endTurn;
      if (test::waitUntil([&] { return !(endTurn = test::dockEntry(rook, {}, true)).isEmpty(); }, 20'000)) {
        const QPoint hold = rook.settledCentre(endTurn);
        QTest::mousePress(&rook.window(), Qt::LeftButton, {}, hold);
        test::waitUntil([&] { return test::shownTurn(rook) > turn; }, 15'000);
        QTest::mouseRelease(&rook.window(), Qt::LeftButton, {}, hold);
      }
      ended = true;
    }
  }
}

}  // namespace online_match_killed_process_end_to_end_test
}  // namespace zelk::online
