#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace account_superseded_end_to_end_test {

using test::StandinProgram;

class AccountSupersededEndToEnd : public test::StandinMatchTest {};

// Ada signs in on a second program: her first program says the account is open elsewhere and
// waits. Once the second signs out from its profile page, or is closed, the first
// is the account's only connection and comes back to its lobby by itself, able to act for her.
TEST_F(AccountSupersededEndToEnd, TheFirstProgramComesBackOnceTheOtherSignsOutOrIsClosed) {
  struct Case {
    const char* username;
    bool signsOut;
  };
  for (const auto& [username, signsOut] : {Case{"Ada", true}, Case{"Ava", false}}) {
    SCOPED_TRACE(signsOut ? "the other program signs out" : "the other program is closed");
    StandinProgram first(server, username, {test::standinTideDeck});
    ASSERT_NO_FATAL_FAILURE(test::waitForLobby(first));
    {
      StandinProgram other(server, std::make_shared<test::StandinProfile>(), "", {});
      test::settledOnStandin(other.client().login(std::string(username) + "@example.test", "long-password",
                                                  server.productionUrl(0).toString()));
      ASSERT_TRUE(test::waitUntil([&] { return first.shows("account-connection-superseded"); }, 20'000))
          << "the first program says the account is open elsewhere";
      ASSERT_NO_FATAL_FAILURE(test::waitForLobby(other));
      // The notice of a program's first start, on its fresh profile.
      if (test::waitUntil([&] { return other.shows("first-launch-beta-notice-confirm"); }, 3'000)) {
        other.clickOnceSettled("first-launch-beta-notice-confirm");
      }
      if (signsOut) {
        bool opened = false;
        for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
          for (const char* button : {"battle-profile-preview", "battle-compact-profile"}) {
            if (!opened && other.shows(button)) {
              other.clickOnceSettled(button);
              opened = test::waitUntil([&] { return other.shows("profile-tab-account"); }, 3'000);
            }
          }
          if (!opened) QTest::qWait(500);
        }
        if (!opened) static_cast<void>(test::saveScreenshot(other.grab(), "account_superseded_no_profile.png"));
        ASSERT_TRUE(opened) << "the profile opens";
        other.clickOnceSettled("profile-tab-account");
        other.clickOnceSettled("profile-logout");
        ASSERT_TRUE(test::waitUntil([&] { return !other.client().account().has_value(); }, 15'000));
      }
    }
    const bool back = test::waitUntil(
        [&] { return !first.shows("account-connection-superseded") && first.shows("battle-play"); }, 20'000);
    if (!back) static_cast<void>(test::saveScreenshot(first.grab(), "account_superseded_not_back.png"));
    ASSERT_TRUE(back) << first.errors.join("\n").toStdString();
    EXPECT_FALSE(first.client().connectionSuperseded());
    const auto decks = test::settledOnStandin(first.client().listDecks());
    EXPECT_EQ(decks.size(), 1u) << "the account acts on its first connection again";
    EXPECT_TRUE(first.errors.isEmpty()) << first.errors.join("\n").toStdString();
  }
}

}  // namespace account_superseded_end_to_end_test
}  // namespace zelk::online
