/*
 * Shows the rules engine's English prompts and log lines in the player's language. A text is
 * matched against phrase tables that separate the fixed wording from its numbers, players and
 * cards; the wording is looked up, cards are renamed, and the values are put back before singular
 * and spacing rules run. A log line made of segments is first joined into one key with
 * placeholders for its cards, then the translation is cut back into segments around them. Matches
 * are remembered per thread until the catalogue or language changes. A text that fits no phrase
 * keeps its English wording.
 */
#include "localization/game_texts.h"

#include "localization/application_localization_controller.h"
#include "localization/count_agreement.h"
#include "localization/filled_texts.h"
#include "localization/french_spacing.h"
#include "localization/phrase_table.h"
#include "cards/shown_card_names.h"
#include "cards/zelk_card_registry.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace zelk::online {
namespace detail {

// The engine's phrases that only its log writes: a phase's bare word there names the phase
// ("Draw" of the phases is not the draw of a result, nor the button that draws).
constexpr TextPhrase gameLogOnlyPhrases[]{
    {"Setup", appTextKey("Setup")},
    {"Refresh", appTextKey("Refresh Phase")},
    {"Draw", appTextKey("Draw Phase")},
    {"Main Phase:", appTextKey("Main Phase")},
};

// The phrases of prompts, button labels and log lines alike. Phrases with numbers come before
// those with card names, and longer forms before the shorter ones they begin or end like, as a
// card name written among the words would otherwise take them in ("Rest 2 DON!!" is no card).
constexpr TextPhrase gamePhrases[]{
    // The turn and its phases.
    samePhrase(appTextKey("DON!! Phase")),
    samePhrase(appTextKey("Main Phase")),
    samePhrase(appTextKey("End Phase")),
    samePhrase(appTextKey("End turn")),
    samePhrase(appTextKey("End Turn")),
    samePhrase(appTextKey("Keeps opening hand")),
    samePhrase(appTextKey("Keep")),
    samePhrase(appTextKey("Mulligan")),
    samePhrase(appTextKey("Game finished")),
    samePhrase(appTextKey("Game ends without a winner")),
    samePhrase(appTextKey("Private action")),
    samePhrase(appTextKey("Concede")),
    samePhrase(appTextKey("Your opponent lost the connection. Waiting for them to come back.")),
    samePhrase(appTextKey("Your opponent is no longer at the table.")),
    samePhrase(appTextKey("Waiting for opponent")),
    samePhrase(appTextKey("Waiting for the opponent")),
    samePhrase(appTextKey("Uses Training tools")),
    // Buttons of the table.
    {"Draw", appTextKey("Draw cards")},
    samePhrase(appTextKey("Skip draw")),
    samePhrase(appTextKey("Draw a card")),
    samePhrase(appTextKey("Play")),
    samePhrase(appTextKey("Attack")),
    samePhrase(appTextKey("Block")),
    samePhrase(appTextKey("Counter")),
    samePhrase(appTextKey("Look")),
    samePhrase(appTextKey("Add DON")),
    samePhrase(appTextKey("Finish DON")),
    samePhrase(appTextKey("Return DON")),
    samePhrase(appTextKey("Discard")),
    samePhrase(appTextKey("Validate")),
    samePhrase(appTextKey("Validate order")),
    samePhrase(appTextKey("Top")),
    samePhrase(appTextKey("Bottom")),
    samePhrase(appTextKey("Rest")),
    samePhrase(appTextKey("Set active")),
    samePhrase(appTextKey("Pass")),
    samePhrase(appTextKey("Pay cost")),
    samePhrase(appTextKey("Activate")),
    samePhrase(appTextKey("Activate: Main")),
    samePhrase(appTextKey("Activate Trigger")),
    samePhrase(appTextKey("Add to hand")),
    samePhrase(appTextKey("Pass Blocker")),
    samePhrase(appTextKey("Pass Counter")),
    samePhrase(appTextKey("Advance combat")),
    samePhrase(appTextKey("Do not replace")),
    samePhrase(appTextKey("Shuffle Deck")),
    samePhrase(appTextKey("Reorder Deck")),
    // Prompts.
    samePhrase(appTextKey("Choose a target")),
    samePhrase(appTextKey("Confirm")),
    samePhrase(appTextKey("Confirm the card you looked at")),
    samePhrase(appTextKey("Choose the next effect")),
    samePhrase(appTextKey("Activate this effect")),
    samePhrase(appTextKey("Choose a cost")),
    samePhrase(appTextKey("Choose an effect")),
    samePhrase(appTextKey("Choose a destination")),
    samePhrase(appTextKey("Choose a card from your hand")),
    samePhrase(appTextKey("Choose a card from your trash")),
    samePhrase(appTextKey("Choose a Character from your trash")),
    samePhrase(appTextKey("Choose a Character from your trash to play")),
    samePhrase(appTextKey("Choose this card from your trash to play")),
    samePhrase(appTextKey("Choose cards from your trash to place at the bottom of the deck")),
    samePhrase(appTextKey("Choose a card from your trash to add to your Life cards")),
    samePhrase(appTextKey("Choose a card from your hand to trash")),
    samePhrase(appTextKey("Trash cards from your hand")),
    samePhrase(appTextKey("Trash 1 card from your hand")),
    samePhrase(appTextKey("You may pass without trashing a card")),
    samePhrase(appTextKey("Choose the active card to play")),
    samePhrase(appTextKey("Choose a Character to replace")),
    samePhrase(appTextKey("Replace the K.O.?")),
    samePhrase(appTextKey("Replace leaving the field?")),
    samePhrase(appTextKey("Choose a revealed card")),
    samePhrase(appTextKey("Choose the top card of the deck")),
    samePhrase(appTextKey("Choose the top or bottom of the deck")),
    samePhrase(appTextKey("Trash the top card of the deck")),
    samePhrase(appTextKey("Search for a card in your deck")),
    samePhrase(appTextKey("Add the top card to your Life cards")),
    samePhrase(appTextKey("Choose the Life card to place on top of the deck")),
    samePhrase(appTextKey("Reorder your Life cards")),
    samePhrase(appTextKey("Play the revealed Life card")),
    samePhrase(appTextKey("Look at up to 1 Life card")),
    samePhrase(appTextKey("Place the Life card on top or at the bottom")),
    samePhrase(appTextKey("Add the Character to your Life cards on top or at the bottom")),
    samePhrase(appTextKey("Add the Character to your opponent's Life cards on top or at the bottom")),
    samePhrase(appTextKey("Return 1 DON!! card to the DON!! deck")),
    samePhrase(appTextKey("Your Life card")),
    samePhrase(appTextKey("Opponent's Life card")),
    samePhrase(appTextKey("Trash 1 Life card")),
    samePhrase(appTextKey("Add Life to hand")),
    samePhrase(appTextKey("Activate an ability")),
    samePhrase(appTextKey("Play a card")),
    samePhrase(appTextKey("Counter with a Counter card")),
    // With numbers.
    samePhrase(appTextKey("Draw {n}")),
    samePhrase(appTextKey("Choose up to {n} targets")),
    samePhrase(appTextKey("Choose up to {n} DON!! cards")),
    samePhrase(appTextKey("Choose up to {n} revealed cards")),
    samePhrase(appTextKey("Choose {n} cards from your hand to trash")),
    samePhrase(appTextKey("Choose {n} cards to rest")),
    samePhrase(appTextKey("Draw up to {n} cards")),
    samePhrase(appTextKey("Reveal up to {n} cards from your hand")),
    samePhrase(appTextKey("Look at {n} cards from top deck")),
    samePhrase(appTextKey("Add {n} DON!! to cost area")),
    samePhrase(appTextKey("Remove {n} DON!! from cost area")),
    samePhrase(appTextKey("Put {n} DON!! into DON deck")),
    samePhrase(appTextKey("Remove {n} DON!! from DON deck")),
    samePhrase(appTextKey("Return {n} DON!! to DON deck")),
    samePhrase(appTextKey("Add {n} DON!!")),
    samePhrase(appTextKey("Add {n} DON")),
    samePhrase(appTextKey("Rest {n} DON!! cards")),
    samePhrase(appTextKey("Rest {n} DON!!")),
    samePhrase(appTextKey("Rest {n} DON")),
    samePhrase(appTextKey("Set {n} DON!! active")),
    samePhrase(appTextKey("Add {n} card(s) to hand")),
    samePhrase(appTextKey("Remove {n} card(s) from hand")),
    samePhrase(appTextKey("Remove {n} card(s) from trash")),
    samePhrase(appTextKey("Put {n} card(s) into deck")),
    samePhrase(appTextKey("Remove {n} card(s) from deck")),
    samePhrase(appTextKey("Trash {n} card(s)")),
    samePhrase(appTextKey("Top {n} card(s)")),
    samePhrase(appTextKey("Bottom {n} card(s)")),
    samePhrase(appTextKey("Add {n} Life to hand")),
    samePhrase(appTextKey("Add {n} Life")),
    samePhrase(appTextKey("Take {n} Life")),
    samePhrase(appTextKey("Add {n} to hand")),
    samePhrase(appTextKey("Remove {n} from hand")),
    samePhrase(appTextKey("Trash {n} from hand")),
    samePhrase(appTextKey("Remove {n} from deck")),
    samePhrase(appTextKey("Trash {n}")),
    samePhrase(appTextKey("Counter +{n}")),
    samePhrase(appTextKey("Cost {n}")),
    samePhrase(appTextKey("DON {n}")),
    samePhrase(appTextKey("Attach {n} rested DON!! card to an eligible Character")),
    samePhrase(appTextKey("Attach up to {n} rested DON!! cards")),
    samePhrase(appTextKey("Choose {n} Characters to rest")),
    samePhrase(appTextKey("Choose {n} DON!! card to rest")),
    samePhrase(appTextKey("Choose {n} cards from your hand to reveal")),
    samePhrase(appTextKey("Choose {n} cards from your trash to place at the bottom of the deck")),
    samePhrase(appTextKey("Choose up to {n} Characters from your trash")),
    samePhrase(appTextKey("Give {n} opposing rested DON!! card to an opposing Character")),
    samePhrase(appTextKey("Look at up to {n} cards")),
    samePhrase(appTextKey("Move up to {n} attached DON!! cards")),
    samePhrase(appTextKey("Rest up to {n} opposing DON!! cards")),
    samePhrase(appTextKey("Return {n} DON!! cards to the DON!! deck")),
    samePhrase(appTextKey("Return {n} attached DON!! cards to the cost area rested")),
    samePhrase(appTextKey("Set up to {n} DON!! cards as active")),
    samePhrase(appTextKey("Rest {n} DON!! card")),
    samePhrase(appTextKey("Draw {n} card")),
    samePhrase(appTextKey("Draw {n} cards")),
    samePhrase(appTextKey("Give {n} to the Leader")),
    samePhrase(appTextKey("Give {n}")),
    samePhrase(appTextKey("Appliquer {n}")),
    samePhrase(appTextKey("Tourner {n} Life face-up")),
    samePhrase(appTextKey("Place {n} cards from your trash at the bottom of the deck")),
    // With players.
    samePhrase(appTextKey("Start turn: {player}")),
    samePhrase(appTextKey("{player} wins the game")),
    // With cards.
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}, {card8}, {card9}, {card10}, {card11}, {card12}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}, {card8}, {card9}, {card10}, {card11}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}, {card8}, {card9}, {card10}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}, {card8}, {card9}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}, {card8}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}, {card7}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}, {card6}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}, {card5}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}, {card4}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}, {card3}")),
    samePhrase(appTextKey("Draw {n}: {card}, {card2}")),
    samePhrase(appTextKey("Draw {n}: {card}")),
    samePhrase(appTextKey("Draw {card}")),
    // A pending effect offered by the card whose effect it is.
    samePhrase(appTextKey("Resolve the effect")),
    samePhrase(appTextKey("Decline the effect")),
    samePhrase(appTextKey("Pass the effect")),
    samePhrase(appTextKey("Resolve {card}")),
    samePhrase(appTextKey("Decline {card}")),
    samePhrase(appTextKey("Pass {card}")),
    samePhrase(appTextKey("Attach {n} DON!! to {card}")),
    samePhrase(appTextKey("Detach {n} DON!! from {card}")),
    samePhrase(appTextKey("Counter +{n} with {card}")),
    samePhrase(appTextKey("{card} attacks {card2} at {n}")),
    samePhrase(appTextKey("{card} attacks {card2}")),
    samePhrase(appTextKey("Attack {card} with {card2}")),
    samePhrase(appTextKey("Play Stage {card}")),
    samePhrase(appTextKey("Play {card} and {card2} rested")),
    samePhrase(appTextKey("Play {card} and {card2}")),
    samePhrase(appTextKey("Give {n} to {card}")),
    samePhrase(appTextKey("Place {card} at the bottom")),
    samePhrase(appTextKey("Return {card} to the hand")),
    samePhrase(appTextKey("Play {card} rested")),
    samePhrase(appTextKey("Play {card}")),
    samePhrase(appTextKey("Put {card} on board")),
    samePhrase(appTextKey("Stage {card} leaves board")),
    samePhrase(appTextKey("{card} leaves board")),
    samePhrase(appTextKey("{card} is rested")),
    samePhrase(appTextKey("{card} is active")),
    samePhrase(appTextKey("{card} survives")),
    samePhrase(appTextKey("Rest {card}")),
    samePhrase(appTextKey("Set {card} active")),
    samePhrase(appTextKey("Give DON to {card}")),
    samePhrase(appTextKey("Block with {card}")),
    samePhrase(appTextKey("Counter with {card}")),
    samePhrase(appTextKey("Activate {card}")),
    samePhrase(appTextKey("Return {card} to hand")),
    samePhrase(appTextKey("Return {card} to deck")),
    samePhrase(appTextKey("Add {card} and {card2} to hand")),
    samePhrase(appTextKey("Add {card} to Life")),
    samePhrase(appTextKey("Add {card} to hand")),
    samePhrase(appTextKey("K.O. {card}")),
    samePhrase(appTextKey("Trash {card}")),
    samePhrase(appTextKey("Remove {card} from board")),
    samePhrase(appTextKey("Reveal and add {card} and {card2} to hand")),
    samePhrase(appTextKey("Reveal and add {card} to hand")),
    samePhrase(appTextKey("Reveal {card} and {card2}")),
    samePhrase(appTextKey("Reveal {card}")),
    samePhrase(appTextKey("Choose {card}")),
    // The opening of an effect's steps: the card, then when its effect happens.
    samePhrase(appTextKey("{card} On Play :")),
    samePhrase(appTextKey("{card} When Attacking :")),
    samePhrase(appTextKey("{card} On Attack :")),
    samePhrase(appTextKey("{card} On Block :")),
    samePhrase(appTextKey("{card} Activate Main :")),
    samePhrase(appTextKey("{card} Trigger :")),
    samePhrase(appTextKey("{card} Counter :")),
    samePhrase(appTextKey("{card} K.O. :")),
    samePhrase(appTextKey("{card} End of Turn :")),
    samePhrase(appTextKey("{card} Opponent Attack :")),
    samePhrase(appTextKey("{card} Effect :")),
    samePhrase(appTextKey("{card} DON Given :")),
    samePhrase(appTextKey("{card} DON Returned :")),
    samePhrase(appTextKey("{card} End of Battle :")),
    samePhrase(appTextKey("{card} Card Played :")),
    samePhrase(appTextKey("{card} Card Activated :")),
    samePhrase(appTextKey("{card} Opponent End of Turn :")),
    // The effects waiting at once, to be put in order: the card, then when its effect happens.
    samePhrase(appTextKey("{card} - On Play")),
    samePhrase(appTextKey("{card} - When Attacking")),
    samePhrase(appTextKey("{card} - On Block")),
    samePhrase(appTextKey("{card} - Activate Main")),
    samePhrase(appTextKey("{card} - Trigger")),
    samePhrase(appTextKey("{card} - Counter")),
    samePhrase(appTextKey("{card} - K.O.")),
    samePhrase(appTextKey("{card} - End of Turn")),
    samePhrase(appTextKey("{card} - Opponent Attack")),
    samePhrase(appTextKey("{card} - DON Given")),
    samePhrase(appTextKey("{card} - DON Returned")),
    samePhrase(appTextKey("{card} - End of Battle")),
    samePhrase(appTextKey("{card} - Card Played")),
    samePhrase(appTextKey("{card} - Card Activated")),
    samePhrase(appTextKey("{card} - Opponent End of Turn")),
    samePhrase(appTextKey("{card} - automatic effect")),
};

// A card the engine writes out among the words: the name of a card of the built-in pool, alone or
// followed by its card id ("Tar and Rope TW11-092").
bool isWrittenCard(const QString& text) {
  // The set of names is gathered from the registry on the first call and kept for the life of the
  // process. Both phrase tables receive this function as their test for a written card.
  static const QSet<QString> names = [] {
    QSet<QString> all;
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
      all.insert(QString::fromStdString(card->name));
    }
    return all;
  }();
  if (names.contains(text)) return true;
  // For "Tar and Rope TW11-092" the first group holds "Tar and Rope", and that name must still be
  // in the set: a well-formed id after unknown words is not enough. The digits before the dash are
  // optional, but exactly three must follow it.
  static const QRegularExpression withId(QStringLiteral(R"(\A(.+) [A-Z]+\d*-\d{3}\z)"));
  const auto found = withId.match(text);
  return found.hasMatch() && names.contains(found.captured(1));
}

// The built-in pool's card ids by the English name the engine writes.
const QHash<QString, QStringList>& nativeCardIdsByName() {
  // Several cards can share one English name, so a name leads to a list of ids and not to a single
  // one.
  static const QHash<QString, QStringList> ids = [] {
    QHash<QString, QStringList> all;
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
      all[QString::fromStdString(card->name)].append(QString::fromStdString(id));
    }
    // Sorting fixes the order in which shownWrittenCard tries the ids, so the name it picks does
    // not depend on the order in which the registry lists its cards.
    for (auto& list : all) list.sort();
    return all;
  }();
  return ids;
}

// A card the engine wrote ("Tar and Rope TW11-092", or its name alone) with the catalogue's
// name in the language shown; as written when the catalogue does not name it.
QString shownWrittenCard(const QString& written, const QString& language) {
  const auto& names = cards::ShownCardNames::instance();
  static const QRegularExpression withId(QStringLiteral(R"(\A(.+) ([A-Z]+\d*-\d{3})\z)"));
  // An id written in the text settles which card is meant, so just that id is asked for. The id is
  // put back after the new name; without a catalogue name the whole text, id included, is returned
  // as it came.
  if (const auto found = withId.match(written); found.hasMatch()) {
    const auto name = names.name(found.captured(2).toStdString(), language);
    return name ? *name + QLatin1Char(' ') + found.captured(2) : written;
  }
  const auto ids = nativeCardIdsByName().constFind(written);
  if (ids == nativeCardIdsByName().cend()) return written;
  // With the name alone, the card behind it may be any of those that share it. The ids are tried
  // in sorted order and the first that has a name in this language wins; an id without one is
  // passed over instead of ending the search.
  for (const auto& id : *ids) {
    if (const auto name = names.name(id.toStdString(), language)) return *name;
  }
  return written;
}

// A card segment of the log with its card named as the catalogue names it in the language shown.
engine::GameLogSegment shownCardSegment(const engine::GameLogSegment& segment, const QString& language) {
  // Plain text segments and cards without a public id come back unchanged, which lets callers run
  // this over a whole line without sorting its segments first.
  if (segment.type != engine::GameLogSegmentType::card || !segment.publicCardId) return segment;
  const auto name = cards::ShownCardNames::instance().name(*segment.publicCardId, language);
  if (!name) return segment;
  const QString written = QString::fromStdString(segment.text);
  const QString id = QString::fromStdString(*segment.publicCardId);
  // The engine writes the card id after the name; a text without it is the name alone.
  const QString shown = written.endsWith(QLatin1Char(' ') + id) ? *name + QLatin1Char(' ') + id : *name;
  return segment.copyWith({.text = shown.toStdString()});
}

// Both tables are built on the first call, whichever is asked for, and then reused. With log set,
// the result holds just the few phrases special to the log and not the common ones, so a caller
// that handles log text must try the common table as well, as matchedGamePhrase does.
const PhraseTable& gamePhraseTable(bool log) {
  static const PhraseTable common(gamePhrases, isWrittenCard);
  static const PhraseTable logOnly(gameLogOnlyPhrases, isWrittenCard);
  return log ? logOnly : common;
}

// Having no controller counts as English, in step with the "en" that shownLanguage returns in that
// case. Callers use this to skip phrase matching altogether.
bool gameTextsShowEnglish() {
  const auto* controller = ApplicationLocalizationController::current();
  return controller == nullptr || controller->language() == QLatin1String("en");
}

QString shownLanguage() {
  const auto* controller = ApplicationLocalizationController::current();
  return controller != nullptr ? controller->language() : QStringLiteral("en");
}

// The catalogue text shown for an engine text, with the values of its placeholders; nothing for
// a text the table does not know. One final full stop is kept aside, as the log shows texts with
// and without it.
struct ShownGamePhrase {
  // Still carries its placeholders, such as "{n}" or "{card}". They are filled by the callers,
  // because a plain text and a line of segments need their cards put in differently.
  QString translation;
  // Keyed by placeholder name without braces, with the values as the engine wrote them: card names
  // here are still the English ones.
  QHash<QString, QString> values;
};

// The numeric value of each entry is its index into Memo::byText, which has three tables. A new
// entry needs that array to grow with it.
enum class GameTextSource { prompt, log, logSegments };

// Takes its own copy of the text because the final stop is cut from it. "Game finished." is
// matched as "Game finished", and the stop is added to the translation afterwards, so the phrase
// tables need no second entry for it. One stop at most is removed.
std::optional<ShownGamePhrase> matchedGamePhrase(QString text, GameTextSource source) {
  const bool stop = text.endsWith(QLatin1Char('.'));
  if (stop) text.chop(1);
  // A line of segments arrives with "{card}" and "{card2}" already standing where its cards were,
  // while prompts and plain log texts have card names written among the words. The table must be
  // told which of the two to accept as a card.
  const auto cards = source == GameTextSource::logSegments ? CardMentions::placeholders : CardMentions::written;
  std::optional<MatchedPhrase> matched;
  // The log's own phrases go first because the same word can mean something else there: "Draw"
  // leads to "Draw Phase" in the log and to "Draw cards" in a prompt. Swapping the two lookups
  // would give the log the button's wording. A log text without a phrase of its own falls through
  // to the common table.
  if (source != GameTextSource::prompt) matched = gamePhraseTable(true).match(text, cards);
  if (!matched) matched = gamePhraseTable(false).match(text, cards);
  if (!matched) return std::nullopt;
  ShownGamePhrase shown{.translation = appTrExactly(matched->key), .values = std::move(matched->values)};
  if (stop) shown.translation += QLatin1Char('.');
  return shown;
}

// The table shows its log and prompts again on every rebuild (each pointer move), so a text is
// matched against the phrases once for each catalogue it is shown with.
std::optional<ShownGamePhrase> shownGamePhrase(const QString& text, GameTextSource source) {
  // Holds what was matched together with the controller, revision and language it was matched
  // under. Each source has its own table because the same text can give different results, as
  // "Draw" does for a prompt and for the log.
  struct Memo {
    const ApplicationLocalizationController* controller = nullptr;
    int revision = -1;
    QString language;
    QHash<QString, std::optional<ShownGamePhrase>> byText[3];
    qsizetype size = 0;
  };
  // The limit counts entries of the three tables together. Once it is reached, the next call
  // empties the whole memo and starts again, which bounds its size without tracking which entries
  // are old.
  constexpr qsizetype memoLimit = 4096;
  // One memo per thread, so reading and filling it takes no lock.
  thread_local Memo memo;
  const auto* controller = ApplicationLocalizationController::current();
  const int revision = controller != nullptr ? controller->revision() : -1;
  const QString language = controller != nullptr ? controller->language() : QString();
  // All three marks are compared because one alone could miss a change: two controllers may stand
  // at the same revision number, for example. The stored controller pointer is just compared and
  // never followed, so it does no harm if that controller is gone by now.
  if (memo.controller != controller || memo.revision != revision || memo.language != language ||
      memo.size >= memoLimit) {
    memo = Memo{.controller = controller, .revision = revision, .language = language, .byText = {}, .size = 0};
  }
  auto& byText = memo.byText[static_cast<int>(source)];
  // A stored nullopt is a hit too: it records that the text fits no phrase. Without that, unknown
  // texts would go through both tables again on every rebuild.
  if (const auto found = byText.constFind(text); found != byText.cend()) return *found;
  auto shown = matchedGamePhrase(text, source);
  byText.insert(text, shown);
  // The lookup above has just failed, so the insert adds exactly one entry and the count stays
  // true.
  ++memo.size;
  return shown;
}

// The common path for texts that come as one string. Matching is remembered, while filling,
// renaming and agreement are done anew on each call.
QString shownGameTextFrom(const std::string& english, GameTextSource source) {
  const QString text = QString::fromStdString(english);
  // A text with a brace of its own is not matched, since "{" would be read as the start of a
  // placeholder when the values are filled in. It takes the same short way as English and gets no
  // more than the singular for a count of one.
  if (gameTextsShowEnglish() || text.contains(QLatin1Char('{'))) return withSingularForOne(text, shownLanguage());
  const auto shown = shownGamePhrase(text, source);
  const QString language = shownLanguage();
  if (!shown) return withSingularForOne(text, language);
  // Cards are renamed on a copy after the memo and not stored in it. Their names come from
  // ShownCardNames, which the memo's marks do not cover, so a remembered shown name could outlast
  // a change there.
  auto values = shown->values;
  // Picks out "card", "card2" and so on up to "card12", and leaves "n" and "player" alone. A
  // player whose name equals a card's is therefore never renamed as one.
  static const QRegularExpression cardValue(QStringLiteral(R"(\Acard\d*\z)"));
  for (auto value = values.begin(); value != values.end(); ++value) {
    if (cardValue.match(value.key()).hasMatch()) value.value() = shownWrittenCard(value.value(), language);
  }
  // Equality with the engine's text means that neither the wording nor a card name changed. That
  // case returns before the spacing step, which would otherwise put French no-break spaces into an
  // English sentence.
  const QString filled = fillTextPlaceholders(shown->translation, values);
  // A phrase shown as the engine wrote it (its card is none of the pool's) stays English.
  if (filled == text) return withSingularForOne(filled, language);
  // A filled "Piochez jusqu'à 1 cartes" first becomes "Piochez jusqu'à 1 carte", and then the
  // space between 1 and "carte" is made a no-break one.
  return withLanguageSpacing(withSingularForOne(filled, language), language);
}

// The whole segment has to equal one of these texts, capitals included. "Draw a card" within a
// single segment is not caught and is matched as a phrase of its own.
bool isUnnamedCard(const std::string& text) { return text == "a card" || text == "a deck card" || text == "a Life"; }

// Numbering starts at 1, and the first card has no number: 1 gives "{card}", 2 gives "{card2}".
// The phrases are written with these same names, so a "{card1}" would match none of them.
QString gameCardPlaceholder(int index) {
  return index == 1 ? QStringLiteral("{card}") : QStringLiteral("{card%1}").arg(index);
}

}  // namespace detail

QString shownGameText(const std::string& english) {
  return detail::shownGameTextFrom(english, detail::GameTextSource::prompt);
}

// For a log line that comes as one string. Lines already split into segments go through
// shownGameLogSegments, which keeps their cards as separate segments.
QString shownGameLogText(const std::string& english) {
  return detail::shownGameTextFrom(english, detail::GameTextSource::log);
}

namespace detail {

// Joins the segments into one key, so that "Play " followed by a card becomes "Play {card}", and
// notes which segment each placeholder stands for. The key is matched like any other text, and its
// translation is then split at the placeholders with the noted segments set in. Singular and
// spacing rules are left to shownGameLogSegments.
engine::ImmutableList<engine::GameLogSegment> translatedGameLogSegments(
    const engine::ImmutableList<engine::GameLogSegment>& segments) {
  if (segments.empty() || detail::gameTextsShowEnglish()) return segments;
  QString key;
  // Holds pointers, not copies: they lead into the caller's list or into the unnamed vector below,
  // and both stay alive until the result has been built.
  QHash<QString, const engine::GameLogSegment*> cards;
  // A card the viewer may not see stands in the log as a text of its own ("a deck card"): it
  // takes a card's place in the phrase, shown in the language.
  std::vector<engine::GameLogSegment> unnamed;
  // This reservation is required and not just a saving. The map keeps addresses of elements of
  // this vector, and a reallocation in push_back would leave them dangling. One entry per segment
  // is the most that can be added, so the size of the line is enough.
  unnamed.reserve(segments.size());
  for (const auto& segment : segments) {
    if (segment.type != engine::GameLogSegmentType::card && detail::isUnnamedCard(segment.text)) {
      unnamed.push_back(engine::GameLogSegment{.text = appTrExactly(QString::fromStdString(segment.text)).toStdString()});
      // Named and unnamed cards share one count in the order they are read. If a hidden card comes
      // first and a named one second, they become "{card}" and "{card2}".
      const QString placeholder = detail::gameCardPlaceholder(static_cast<int>(cards.size()) + 1);
      // Cuts off the two braces, so "{card2}" is stored as "card2". That is the form the regular
      // expression further down captures, and the later find relies on it.
      cards.insert(placeholder.mid(1, placeholder.size() - 2), &unnamed.back());
      key += placeholder;
      continue;
    }
    if (segment.type == engine::GameLogSegmentType::card) {
      const QString placeholder = detail::gameCardPlaceholder(static_cast<int>(cards.size()) + 1);
      cards.insert(placeholder.mid(1, placeholder.size() - 2), &segment);
      key += placeholder;
    } else {
      // One such segment gives up the translation of the whole line: the given segments are
      // returned with their cards not renamed either.
      const QString text = QString::fromStdString(segment.text);
      // A brace of the engine's own would read as a placeholder.
      if (text.contains(QLatin1Char('{'))) return segments;
      key += text;
    }
  }
  const QString language = detail::shownLanguage();
  // Works on its own copy of the segments and touches just the cards. It serves both outcomes, so
  // a line whose wording has no translation still shows its card names in the player's language.
  const auto renamed = [&language](std::vector<engine::GameLogSegment> shownSegments) {
    for (auto& segment : shownSegments) segment = detail::shownCardSegment(segment, language);
    return engine::ImmutableList<engine::GameLogSegment>(std::move(shownSegments));
  };
  // The key is matched as logSegments, so its placeholders are accepted as cards and its result is
  // remembered apart from plain log texts.
  const auto shown = detail::shownGamePhrase(key, detail::GameTextSource::logSegments);
  if (!shown) {
    auto kept = renamed(segments.vector());
    // If renaming altered nothing, the given list itself is returned and the new one dropped.
    return kept == segments ? segments : kept;
  }
  // The translation, cut at its card mentions; the other placeholders are filled in the text between.
  std::vector<engine::GameLogSegment> result;
  QString pending;
  // Turns the text gathered so far into one segment and empties it. With nothing gathered it adds
  // nothing, so a translation that opens with a card, or has two cards side by side, gets no empty
  // segment. The parameter is the card that follows, needed because "de " before a name such as
  // "Idris" is shortened to "d'".
  const auto flush = [&](const engine::GameLogSegment* before) {
    if (pending.isEmpty()) return;
    QString filled = fillTextPlaceholders(pending, shown->values);
    // Elided before the card as it is shown, named in the language shown.
    if (before != nullptr) elideBefore(filled, QString::fromStdString(detail::shownCardSegment(*before, language).text));
    result.push_back(engine::GameLogSegment{.text = filled.toStdString()});
    pending.clear();
  };
  qsizetype copiedUpTo = 0;
  static const QRegularExpression cardPlaceholder(QStringLiteral(R"(\{(card\d*)\})"));
  // Cards are set in the order of the translation, which need not be that of the English line. In
  // "Attack {card} with {card2}" a language may name the second card first, and each placeholder
  // still finds its own segment.
  for (auto it = cardPlaceholder.globalMatch(shown->translation); it.hasNext();) {
    const auto match = it.next();
    const auto card = cards.find(match.captured(1));
    // A placeholder with no card in this line is not cut out: copiedUpTo stays where it is, so the
    // placeholder goes into the text between and is left to fillTextPlaceholders.
    if (card == cards.end()) continue;
    pending += QStringView(shown->translation).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
    // The text has to be flushed before the card is added, or it would land after the card it
    // leads up to.
    flush(card.value());
    // Copies the segment as the engine named it, which is why the finished list goes through
    // renamed at the end.
    result.push_back(*card.value());
    copiedUpTo = match.capturedEnd();
  }
  // The words after the last card, or the whole translation when it mentions none. No card
  // follows, so the final flush has nothing to elide before.
  pending += QStringView(shown->translation).mid(copiedUpTo);
  flush(nullptr);
  return renamed(std::move(result));
}

}  // namespace detail

// Runs agreement and spacing over each text segment once translation is done. English lines come
// through here too, so "Draw up to 1 cards" is shown as "Draw up to 1 card". A count and its noun
// must stand in the same segment for this to work, as each one is handled alone.
engine::ImmutableList<engine::GameLogSegment> shownGameLogSegments(
    const engine::ImmutableList<engine::GameLogSegment>& segments) {
  const auto shown = detail::translatedGameLogSegments(segments);
  const QString language = detail::shownLanguage();
  // Stays empty until a segment really changes, so a line with nothing to correct is returned
  // without being copied.
  std::optional<std::vector<engine::GameLogSegment>> agreed;
  for (std::size_t index = 0; index < shown.size(); ++index) {
    const auto& segment = shown[index];
    // Card names are kept out of this, as a 1 or a plural within a name is part of the name and
    // not a count.
    if (segment.type == engine::GameLogSegmentType::card) continue;
    const QString text = QString::fromStdString(segment.text);
    const QString agreedText = withLanguageSpacing(withSingularForOne(text, language), language);
    if (agreedText == text) continue;
    // The copy is taken in full at the first change and keeps the same order, so index names the
    // same segment in both lists. Reading goes on from shown and writing goes to the copy.
    if (!agreed) agreed.emplace(shown.begin(), shown.end());
    (*agreed)[index].text = agreedText.toStdString();
  }
  return agreed ? engine::ImmutableList<engine::GameLogSegment>(std::move(*agreed)) : shown;
}

// The setup text doubles as the starting value, so key is never null, even for a phase without a
// case. Each phase has a whole sentence as its key instead of one put together from a phase name,
// which lets a translation order the words freely and lets appTextKey mark it for the check of the
// French texts. The player's name is filled in after the lookup.
QString shownPhaseTurnLine(engine::GamePhase phase, const QString& player) {
  const char* key = appTextKey("Setup · turn of {player}");
  switch (phase) {
    case engine::GamePhase::setup: break;
    case engine::GamePhase::refresh: key = appTextKey("Refresh Phase · turn of {player}"); break;
    case engine::GamePhase::draw: key = appTextKey("Draw Phase · turn of {player}"); break;
    case engine::GamePhase::don: key = appTextKey("DON!! Phase · turn of {player}"); break;
    case engine::GamePhase::main: key = appTextKey("Main Phase · turn of {player}"); break;
    case engine::GamePhase::end: key = appTextKey("End Phase · turn of {player}"); break;
  }
  return appTrFilled(QString::fromUtf8(key), {{QStringLiteral("player"), player}});
}

// The text brings its own leading separator, so it can be put straight after another line. That
// separator, with its first space, is part of the key: a trimmed key would be a different one to
// the catalogue. An attack step keeps the starting value.
QString shownCombatStepSuffix(engine::CombatStep step) {
  const char* key = appTextKey(" · combat: Attack Step");
  switch (step) {
    case engine::CombatStep::attack: break;
    case engine::CombatStep::block: key = appTextKey(" · combat: Block Step"); break;
    case engine::CombatStep::counter: key = appTextKey(" · combat: Counter Step"); break;
    case engine::CombatStep::trigger: key = appTextKey(" · combat: Trigger Step"); break;
  }
  return appTr(QString::fromUtf8(key));
}

}  // namespace zelk::online
