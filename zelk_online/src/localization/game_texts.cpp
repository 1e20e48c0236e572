#include "localization/game_texts.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace zelk::online {
namespace detail {

// One phrase of the engine: how the engine writes it, and the catalogue text shown for it. The
// two differ where the engine's word alone would be looked up as another text ("Draw" of the
// phases is not the draw of a result). In the engine's form "{n}" stands for a number,
// "{player}" for a player's name and "{card}", "{card2}" for the card mentions in their order.
struct GamePhrase {
  const char* engine;
  const char* key;
};

constexpr GamePhrase gamePhrases[]{
    // The turn and its phases.
    {"Start turn: {player}", appTextKey("Start turn: {player}")},
    {"Setup", appTextKey("Setup")},
    {"Refresh", appTextKey("Refresh Phase")},
    {"Draw", appTextKey("Draw Phase")},
    {"DON!! Phase", appTextKey("DON!! Phase")},
    {"Main Phase:", appTextKey("Main Phase")},
    {"Main Phase", appTextKey("Main Phase")},
    {"End Phase", appTextKey("End Phase")},
    {"End turn", appTextKey("End turn")},
    {"End Turn", appTextKey("End Turn")},
    {"Keeps opening hand", appTextKey("Keeps opening hand")},
    {"Keep", appTextKey("Keep")},
    {"Mulligan", appTextKey("Mulligan")},
    {"{player} wins the game", appTextKey("{player} wins the game")},
    {"Game finished", appTextKey("Game finished")},
    {"Game ends without a winner", appTextKey("Game ends without a winner")},
    {"Private action", appTextKey("Private action")},
    {"Concede", appTextKey("Concede")},
    // Cards and DON!!.
    {"Draw {n}", appTextKey("Draw {n}")},
    {"Draw {n}: {card}", appTextKey("Draw {n}: {card}")},
    {"Draw a card", appTextKey("Draw a card")},
    {"Skip draw", appTextKey("Skip draw")},
    {"Add {n} DON!!", appTextKey("Add {n} DON!!")},
    {"Add {n} DON", appTextKey("Add {n} DON")},
    {"Rest {n} DON", appTextKey("Rest {n} DON")},
    {"Play {card}", appTextKey("Play {card}")},
    {"Play Stage {card}", appTextKey("Play Stage {card}")},
    {"Rest {card}", appTextKey("Rest {card}")},
    {"Set {card} active", appTextKey("Set {card} active")},
    {"Attach {n} DON!! to {card}", appTextKey("Attach {n} DON!! to {card}")},
    {"Give DON to {card}", appTextKey("Give DON to {card}")},
    {"{card} attacks {card2}", appTextKey("{card} attacks {card2}")},
    {"Block with {card}", appTextKey("Block with {card}")},
    {"Counter with {card}", appTextKey("Counter with {card}")},
    {"Counter +{n} with {card}", appTextKey("Counter +{n} with {card}")},
    {"Pass Counter", appTextKey("Pass Counter")},
    {"Advance combat", appTextKey("Advance combat")},
    {"Return {card} to hand", appTextKey("Return {card} to hand")},
    {"Return {card} to deck", appTextKey("Return {card} to deck")},
    {"Add {card} to Life", appTextKey("Add {card} to Life")},
    {"Add {card} to hand", appTextKey("Add {card} to hand")},
    {"K.O. {card}", appTextKey("K.O. {card}")},
    {"Trash {card}", appTextKey("Trash {card}")},
    {"Remove {card} from board", appTextKey("Remove {card} from board")},
    {"Reveal {card}", appTextKey("Reveal {card}")},
    {"Take {n} Life", appTextKey("Take {n} Life")},
    {"Add {n} Life", appTextKey("Add {n} Life")},
    {"Trash {n} card(s)", appTextKey("Trash {n} card(s)")},
    {"Shuffle Deck", appTextKey("Shuffle Deck")},
    // Prompts and their answers.
    {"Choose a target", appTextKey("Choose a target")},
    {"Choose up to {n} targets", appTextKey("Choose up to {n} targets")},
    {"Confirm", appTextKey("Confirm")},
    {"Confirm the card you looked at", appTextKey("Confirm the card you looked at")},
    {"Choose the next effect", appTextKey("Choose the next effect")},
    {"Activate this effect", appTextKey("Activate this effect")},
    {"Activate", appTextKey("Activate")},
    {"Choose a cost", appTextKey("Choose a cost")},
    {"Choose an effect", appTextKey("Choose an effect")},
    {"Choose a card from your trash", appTextKey("Choose a card from your trash")},
    {"Choose a card from your hand to trash", appTextKey("Choose a card from your hand to trash")},
    {"Choose {n} cards from your hand to trash", appTextKey("Choose {n} cards from your hand to trash")},
    {"Trash cards from your hand", appTextKey("Trash cards from your hand")},
    {"You may pass without trashing a card", appTextKey("You may pass without trashing a card")},
    {"Draw up to {n} cards", appTextKey("Draw up to {n} cards")},
    {"Reveal up to {n} cards from your hand", appTextKey("Reveal up to {n} cards from your hand")},
    {"Your Life card", appTextKey("Your Life card")},
    {"Opponent's Life card", appTextKey("Opponent's Life card")},
    {"Trash 1 Life card", appTextKey("Trash 1 Life card")},
    {"Waiting for opponent", appTextKey("Waiting for opponent")},
};

struct CompiledGamePhrase {
  QRegularExpression pattern;
  QStringList names;  // the captured placeholders, in the engine's order
  QString key;
};

const QRegularExpression& gamePlaceholder() {
  static const QRegularExpression placeholder(QStringLiteral(R"(\{(n|player|card)(\d*)\})"));
  return placeholder;
}

std::vector<CompiledGamePhrase> compileGamePhrases() {
  std::vector<CompiledGamePhrase> compiled;
  for (const auto& phrase : gamePhrases) {
    const QString engine = QString::fromUtf8(phrase.engine);
    QString pattern = QStringLiteral("\\A");
    QStringList names;
    qsizetype literalStart = 0;
    for (auto it = gamePlaceholder().globalMatch(engine); it.hasNext();) {
      const auto match = it.next();
      pattern += QRegularExpression::escape(engine.mid(literalStart, match.capturedStart() - literalStart));
      const QString kind = match.captured(1);
      if (kind == QLatin1String("card")) {
        // A card mention is already its placeholder in the text matched.
        pattern += QRegularExpression::escape(match.captured());
      } else {
        pattern += kind == QLatin1String("n") ? QStringLiteral("(\\d+)") : QStringLiteral("(.+?)");
        names.append(match.captured().mid(1, match.capturedLength() - 2));
      }
      literalStart = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(engine.mid(literalStart)) + QStringLiteral("\\z");
    QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
    expression.optimize();
    compiled.push_back({std::move(expression), std::move(names), QString::fromUtf8(phrase.key)});
  }
  return compiled;
}

bool gameTextsShowEnglish() {
  const auto* controller = ApplicationLocalizationController::current();
  return controller == nullptr || controller->language() == QLatin1String("en");
}

// The catalogue text shown for an engine text whose card mentions are placeholders already,
// with the values of its other placeholders; nothing for a text the table does not know. One
// final full stop is kept aside, as the log shows texts with and without it.
struct ShownGamePhrase {
  QString translation;
  QHash<QString, QString> values;
};

std::optional<ShownGamePhrase> matchedGamePhrase(QString text) {
  if (text.size() > templateInputLimit) return std::nullopt;
  static const std::vector<CompiledGamePhrase> phrases = compileGamePhrases();
  const bool stop = text.endsWith(QLatin1Char('.'));
  if (stop) text.chop(1);
  for (const auto& phrase : phrases) {
    const auto match = phrase.pattern.match(text);
    if (!match.hasMatch()) continue;
    ShownGamePhrase shown{.translation = appTr(phrase.key), .values = {}};
    for (qsizetype index = 0; index < phrase.names.size(); ++index) {
      shown.values.insert(phrase.names[index], match.captured(static_cast<int>(index) + 1));
    }
    if (stop) shown.translation += QLatin1Char('.');
    return shown;
  }
  return std::nullopt;
}

// The table shows its log and prompts again on every rebuild (each pointer move), so a text is
// matched against the phrases once for each catalogue it is shown with.
std::optional<ShownGamePhrase> shownGamePhrase(const QString& text) {
  struct Memo {
    const ApplicationLocalizationController* controller = nullptr;
    int revision = -1;
    QString language;
    QHash<QString, std::optional<ShownGamePhrase>> byText;
  };
  constexpr qsizetype memoLimit = 4096;
  thread_local Memo memo;
  const auto* controller = ApplicationLocalizationController::current();
  const int revision = controller != nullptr ? controller->revision() : -1;
  const QString language = controller != nullptr ? controller->language() : QString();
  if (memo.controller != controller || memo.revision != revision || memo.language != language ||
      memo.byText.size() >= memoLimit) {
    memo = Memo{.controller = controller, .revision = revision, .language = language, .byText = {}};
  }
  if (const auto found = memo.byText.constFind(text); found != memo.byText.cend()) return *found;
  auto shown = matchedGamePhrase(text);
  memo.byText.insert(text, shown);
  return shown;
}

QString gameCardPlaceholder(int index) {
  return index == 1 ? QStringLiteral("{card}") : QStringLiteral("{card%1}").arg(index);
}

}  // namespace detail

QString shownGameText(const std::string& english) {
  const QString text = QString::fromStdString(english);
  if (detail::gameTextsShowEnglish() || text.contains(QLatin1Char('{'))) return text;
  const auto shown = detail::shownGamePhrase(text);
  return shown ? fillTextPlaceholders(shown->translation, shown->values) : text;
}

engine::ImmutableList<engine::GameLogSegment> shownGameLogSegments(
    const engine::ImmutableList<engine::GameLogSegment>& segments) {
  if (segments.empty() || detail::gameTextsShowEnglish()) return segments;
  QString key;
  QHash<QString, const engine::GameLogSegment*> cards;
  for (const auto& segment : segments) {
    if (segment.type == engine::GameLogSegmentType::card) {
      const QString placeholder = detail::gameCardPlaceholder(static_cast<int>(cards.size()) + 1);
      cards.insert(placeholder.mid(1, placeholder.size() - 2), &segment);
      key += placeholder;
    } else {
      const QString text = QString::fromStdString(segment.text);
      // A brace of the engine's own would read as a placeholder.
      if (text.contains(QLatin1Char('{'))) return segments;
      key += text;
    }
  }
  const auto shown = detail::shownGamePhrase(key);
  if (!shown) return segments;
  // The translation, cut at its card mentions; the other placeholders are filled in the text between.
  std::vector<engine::GameLogSegment> result;
  QString pending;
  const auto flush = [&] {
    if (pending.isEmpty()) return;
    result.push_back(engine::GameLogSegment{.text = fillTextPlaceholders(pending, shown->values).toStdString()});
    pending.clear();
  };
  qsizetype copiedUpTo = 0;
  static const QRegularExpression cardPlaceholder(QStringLiteral(R"(\{(card\d*)\})"));
  for (auto it = cardPlaceholder.globalMatch(shown->translation); it.hasNext();) {
    const auto match = it.next();
    const auto card = cards.find(match.captured(1));
    if (card == cards.end()) continue;
    pending += QStringView(shown->translation).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
    flush();
    result.push_back(*card.value());
    copiedUpTo = match.capturedEnd();
  }
  pending += QStringView(shown->translation).mid(copiedUpTo);
  flush();
  return engine::ImmutableList<engine::GameLogSegment>(std::move(result));
}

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
