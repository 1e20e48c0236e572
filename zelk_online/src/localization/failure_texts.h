#pragma once

#include <QString>

#include "localization/application_localization_controller.h"
#include "localization/phrase_table.h"
#include "online/online_errors.h"

#include <exception>
#include <optional>
#include <string>

namespace zelk::online {

// What a failed request says, kept in English so it can be shown again in another language.
struct FailureText {
  std::string english;
  // A refusal whose message the server wrote: the server serves the French of its own texts.
  bool fromServer = false;

  friend bool operator==(const FailureText&, const FailureText&) = default;
};

[[nodiscard]] inline FailureText failureText(const std::exception_ptr& failure);

// The text in the language shown: the client's own failure texts are looked up, with the values
// they carry put back as written. A server's message is looked up as the server wrote it, among
// the texts that server serves (its patterns put the values back); one it has no text for is
// shown as written.
[[nodiscard]] inline QString shownFailureText(const FailureText& failure);

// What a page or dialog shows under the form whose request was refused: a text of the client's
// own checks is looked up as written, anything else as a failure text; nothing when none.
[[nodiscard]] inline QString shownRefusalText(const std::optional<FailureText>& refusal);

// A check of the client's own that refused a request before it was sent.
[[nodiscard]] inline FailureText ownRefusal(const QString& english) { return {.english = english.toStdString()}; }

// ---- Implementation ----

namespace failure_texts_detail {

// The failures the client raises itself on the way to the server and back.
constexpr TextPhrase clientFailurePhrases[]{
    samePhrase(appTextKey("Login required.")),
    samePhrase(appTextKey("This account is active on another connection.")),
    samePhrase(appTextKey("Choose a username first.")),
    samePhrase(appTextKey("Administrator access is required.")),
    samePhrase(appTextKey("Not connected to an online server.")),
    samePhrase(appTextKey("Disconnected from server.")),
    samePhrase(appTextKey("The server connection was interrupted.")),
    samePhrase(appTextKey("Unable to restore the authenticated connection.")),
    samePhrase(appTextKey("Unknown error.")),
    samePhrase(appTextKey("Server request timed out ({request}).")),
    // A share that could not be opened, and why: the reason is shown as the failure it was.
    samePhrase(appTextKey("Replay unavailable: {reason}")),
    samePhrase(appTextKey("Deck unavailable: {reason}")),
    // A change of the decks kept on the device while the server has not taken it.
    samePhrase(appTextKey("Saved on this device - synchronization is waiting for a connection.")),
    samePhrase(appTextKey("Saved on this device - {reason}")),
    // A decklist the deck builder cannot import.
    samePhrase(appTextKey("Clipboard does not contain a decklist.")),
    samePhrase(appTextKey("Invalid decklist line {n}: {line}")),
    samePhrase(appTextKey("Quantity too large on line {n}.")),
    samePhrase(appTextKey("Invalid quantity on line {n}.")),
    samePhrase(appTextKey("Unknown card on line {n}: {id}")),
    samePhrase(appTextKey("Leader quantity must be 1: {id}")),
    samePhrase(appTextKey("Decklist contains more than one leader.")),
    samePhrase(appTextKey("Decklist must contain exactly one leader.")),
};

}  // namespace failure_texts_detail

inline FailureText failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const OnlineRequestException& refusal) {
    return {.english = refusal.message, .fromServer = true};
  } catch (...) {
    return {.english = errorText(failure), .fromServer = false};
  }
}

inline QString shownFailureText(const FailureText& failure) {
  const QString english = QString::fromStdString(failure.english);
  if (failure.fromServer) return appTr(english);
  static const PhraseTable phrases(failure_texts_detail::clientFailurePhrases);
  auto matched = phrases.match(english);
  // Any other text of the client's may carry what a server sent ("Invalid server message: ..."):
  // it is shown as written too.
  if (!matched) return english;
  if (const auto reason = matched->values.find(QStringLiteral("reason")); reason != matched->values.end()) {
    // A server's refusal, looked up among its texts, or one of the client's own failures.
    const QString served = appTr(reason.value());
    *reason = served != reason.value() ? served : shownFailureText({.english = reason.value().toStdString()});
  }
  return fillTextPlaceholders(appTrExactly(matched->key), matched->values);
}

inline QString shownRefusalText(const std::optional<FailureText>& refusal) {
  if (!refusal) return {};
  if (!refusal->fromServer) {
    const QString english = QString::fromStdString(refusal->english);
    const QString translated = appTrExactly(english);
    if (translated != english) return translated;
  }
  return shownFailureText(*refusal);
}

}  // namespace zelk::online
