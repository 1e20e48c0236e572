/*
 * Supplies the friends page with a full set of services backed by plain fields. The test fills the
 * social view, decks, nicknames and preferences, hands the result of services() to the page, then
 * reads back what the page asked for. Most actions pass through answer(), which logs a line of
 * text and decides whether the reply is immediate, refused or held. The services capture this
 * object and point at its clock, so it must stay in place and outlive them.
 */
#pragma once

// The friends page's world held in memory, for the page's tests.

#include "social/friends_screen_state.h"
#include "support/manual_scheduler.h"

#include <QStringList>
#include <QUrl>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelk::test {

inline protocol::OnlineFriendView friendNamed(const std::string& id, const std::string& username, int unread = 0) {
  return {.accountId = id, .username = username, .unreadCount = unread};
}

// A saved deck with this leader; none for a deck that cannot be played.
inline protocol::OnlineSavedDeck deckWithLeader(const std::string& id, const std::string& leaderId = {}) {
  // The leader id defaults to empty, which gives the deck that cannot be played.
  protocol::OnlineSavedDeck deck;
  deck.id = id;
  deck.leaderId = leaderId;
  return deck;
}

// The page's world held in memory: the social state, the nicknames, and a
// record of every request the page sends, answered at once unless told to wait.
struct FriendsScreenWorld {
  test::ManualScheduler clock;
  protocol::OnlineSocialView social;
  std::optional<std::string> self = std::string("me");
  std::map<QString, QString> nicknames;
  std::vector<std::string> sent;
  QStringList errors;
  // While set, actions share this one promise, so completing it completes the actions that were
  // waiting on it.
  std::optional<online::Promise<void>> heldAction;
  // Holds back a refresh of the social view; refreshes are not logged in sent.
  std::optional<online::Promise<protocol::OnlineSocialView>> heldRefresh;
  std::map<std::string, online::Promise<protocol::OnlineRankedProfile>> profiles;
  // Has no effect while heldAction is set, because answer() tests that first.
  bool failActions = false;
  std::vector<std::string> profilesOpened;
  std::vector<QUrl> linksOpened;
  // The message actions, the emoji and the invitations.
  std::vector<protocol::OnlineSavedDeck> decks;
  std::map<QString, QString> battleDecks;
  QStringList recentEmojis;
  QStringList recentReactions;
  QStringList copied;
  // Counts openings, while spectatorPage keeps just the promise of the latest one.
  int spectatorPagesOpened = 0;
  std::optional<online::Promise<void>> spectatorPage;

  online::Future<void> answer(std::string what) {
    // Logged before the outcome is chosen, so held and refused requests appear in sent too.
    sent.push_back(std::move(what));
    if (heldAction) return heldAction->future();
    if (failActions) return online::Future<void>::failed(std::make_exception_ptr(std::runtime_error("Refused.")));
    return online::Future<void>::ready();
  }

  // Lambdas read the fields when called, so a change to social, decks or nicknames after this call
  // is still seen. Listing decks is separate: it resolves to an empty list and leaves decks alone.
  online::social::FriendsScreenServices services() {
    return {
        .scheduler = &clock,
        .social = [this] { return social; },
        .selfAccountId = [this] { return self; },
        .listSocial =
            [this] {
              if (heldRefresh) return heldRefresh->future();
              // The view is copied at the moment of the request; later edits to social need
              // another refresh to arrive this way.
              return online::Future<protocol::OnlineSocialView>::ready(social);
            },
        .decksLoaded = [] { return true; },
        .decks = [this] { return decks; },
        .listDecks = [] { return online::Future<std::vector<protocol::OnlineSavedDeck>>::ready(std::vector<protocol::OnlineSavedDeck>{}); },
        .sendFriendRequest = [this](std::string name) { return answer("request " + name); },
        .respondFriendRequest =
            [this](bool accept, std::string id) { return answer((accept ? "accept " : "decline ") + id); },
        .removeFriend = [this](std::string id) { return answer("remove " + id); },
        .markFriendMessagesRead = [this](std::string id) { return answer("read " + id); },
        .getPublicRankedProfile =
            [this](std::string id) {
              sent.push_back("profile " + id);
              // Looking up an unknown id creates its promise, so the test can complete
              // profiles[id] after the page has asked. Asking twice for one account uses the same
              // promise.
              return profiles[id].future();
            },
        .loadAllCards = [] { return online::Future<online::cards::TidewakeCardList>::ready(online::cards::TidewakeCardList()); },
        .activeCards = [] { return online::cards::TidewakeCardList(); },
        .friendNickname = [this](const QString& selfId, const QString& id) -> std::optional<QString> {
          // The key joins both accounts: "me" and "f1" give "me::f1", so one friend can have a
          // different nickname for another signed-in account.
          const auto found = nicknames.find(selfId + "::" + id);
          if (found == nicknames.end()) return std::nullopt;
          return found->second;
        },
        .setFriendNickname =
            [this](const QString& selfId, const QString& id, const std::optional<QString>& nickname) {
              // No nickname means removal, after which the lookup above reports none rather than
              // an empty text.
              if (nickname) nicknames[selfId + "::" + id] = *nickname;
              else nicknames.erase(selfId + "::" + id);
            },
        .reportError = [this](const QString& text) { errors.push_back(text); },
        .openFriendProfile = [this](const protocol::OnlineFriendView& f) { profilesOpened.push_back(f.accountId); },
        .sendFriendMessage =
            [this](std::string id, std::string body, std::optional<std::string> reply) {
              // A reply to m3 logs "send f1 hello reply m3"; without a reply the line ends after
              // the body.
              return answer("send " + id + " " + body + (reply ? " reply " + *reply : ""));
            },
        .editFriendMessage = [this](std::string body, std::string id) { return answer("edit " + id + " " + body); },
        .setFriendMessageReaction =
            [this](std::optional<std::string> emoji, std::string id) {
              // The id is logged first although the emoji is the first argument; clearing a
              // reaction on m1 gives "react m1 none".
              return answer("react " + id + " " + emoji.value_or("none"));
            },
        .cancelPendingBattle = [this] { return answer("cancel battle"); },
        .openExternalLink = [this](const QUrl& url) {
          linksOpened.push_back(url);
          return true;
        },
        .deleteFriendMessage = [this](std::string id) { return answer("delete " + id); },
        .reportFriendMessage = [this](std::string id) { return answer("report " + id); },
        .sendGameInvite =
            [this](std::string deck, std::string id, protocol::OnlineMatchMode mode, std::optional<std::string> mat) {
              // For example "invite f1 deck d2 training mat none". A mode other than training is
              // logged as normal.
              return answer("invite " + id + " deck " + deck +
                            (mode == protocol::OnlineMatchMode::training ? " training" : " normal") + " mat " +
                            mat.value_or("none"));
            },
        .respondGameInvite =
            [this](bool accept, std::string id, std::optional<std::string> deck, std::optional<std::string> mat) {
              // Deck and mat appear only when given: "accept invite i1 deck d2 mat blue", or plain
              // "decline invite i1".
              return answer((accept ? "accept invite " : "decline invite ") + id +
                            (deck ? " deck " + *deck : "") + (mat ? " mat " + *mat : ""));
            },
        .spectateFriend = [this](std::string id) { return answer("spectate " + id); },
        .openSpectatorPage =
            [this](QObject*) {
              ++spectatorPagesOpened;
              // Each opening gets a new promise that replaces the previous one, so finish an
              // earlier page before the next is opened.
              spectatorPage.emplace();
              return spectatorPage->future();
            },
        .battleDeckId = [this](const QString& account) -> std::optional<QString> {
          const auto found = battleDecks.find(account);
          // An account without a stored choice gets no value, which differs from a stored empty
          // id.
          if (found == battleDecks.end()) return std::nullopt;
          return found->second;
        },
        .setBattleDeckId = [this](const QString& account, const QString& deck) { battleDecks[account] = deck; },
        .playmatId = [] { return QStringLiteral("blue"); },
        .recentEmojis = [this] { return recentEmojis; },
        .setRecentEmojis = [this](const QStringList& emojis) { recentEmojis = emojis; },
        .recentReactions = [this] { return recentReactions; },
        .setRecentReactions = [this](const QStringList& reactions) { recentReactions = reactions; },
        .copyText = [this](const QString& text) { copied.push_back(text); },
    };
  }
};

}  // namespace zelk::test
