#pragma once

// The report records come before any Qt header, whose keywords they use as names.
#include "game_scene/screen/game_scene_screen_bug_report_request.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace zelk::online::game_scene {

inline constexpr const char* bugReportEmptyMessageText = "Describe the bug before sending it.";
inline constexpr const char* bugReportMissingCardText = "Choose the card concerned by the bug.";
inline constexpr const char* bugReportNoSubmitterText = "Connect to Zelk Online to send this report.";

namespace detail {

// The state of the bug report dialog, from its opening to its closing: the type and the
// concern chosen, the card searched and chosen, the description, and the send in progress.
// The view only binds to it; every control is disabled while a send is in progress.
class GameBugReportDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Opened by the match screen")
  // "rules" or "animation".
  Q_PROPERTY(QString category READ category NOTIFY changed)
  // "global" or "card".
  Q_PROPERTY(QString scope READ scope NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  // The text last chosen in the card search: it refills the field when it is rebuilt empty.
  Q_PROPERTY(QString cardSearchText READ cardSearchText NOTIFY changed)
  // Rows of { cardId, name, label }; card names are plain text.
  Q_PROPERTY(QVariantList cardOptions READ cardOptions NOTIFY changed)
  Q_PROPERTY(QString selectedCardId READ selectedCardId NOTIFY changed)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // The error line is the dialog's own text, looked up in full; a failure's text may come
  // from the server and is only ever translated as a whole catalogue entry.
  Q_PROPERTY(bool errorTextIsOwn READ errorTextIsOwn NOTIFY changed)
  Q_PROPERTY(int messageLimit READ messageLimit CONSTANT)

 public:
  explicit GameBugReportDialogState(SceneBugReportRequest request, QObject* parent = nullptr);
  ~GameBugReportDialogState() override;

  [[nodiscard]] QString category() const;
  [[nodiscard]] QString scope() const;
  [[nodiscard]] QString message() const { return message_; }
  [[nodiscard]] QString cardSearchText() const { return cardSearchText_; }
  [[nodiscard]] QVariantList cardOptions() const;
  [[nodiscard]] QString selectedCardId() const;
  [[nodiscard]] bool submitting() const { return submitting_; }
  [[nodiscard]] QString errorText() const { return errorText_.value_or(QString()); }
  [[nodiscard]] bool errorTextIsOwn() const { return errorTextIsOwn_; }
  [[nodiscard]] int messageLimit() const;
  [[nodiscard]] const std::vector<SceneBugReportCard>& options() const { return options_; }

  Q_INVOKABLE void setCategory(const QString& category);
  Q_INVOKABLE void setScope(const QString& scope);
  Q_INVOKABLE void setMessage(const QString& message);
  // Typing into the search field: a chosen card is forgotten once the text differs from it.
  Q_INVOKABLE void setSearchText(const QString& text);
  Q_INVOKABLE void chooseOption(int index);
  // "Send report".
  Q_INVOKABLE void submit();
  // "Cancel".
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void changed();
  // Once: true after the report was sent.
  void finished(bool sent);

 private:
  void finish(bool sent);

  SceneBugReportRequest request_;
  protocol::OnlineBugReportCategory category_ = protocol::OnlineBugReportCategory::rules;
  protocol::OnlineBugReportScope scope_ = protocol::OnlineBugReportScope::global;
  QString message_{};
  QString cardSearchText_{};
  std::vector<SceneBugReportCard> options_{};
  std::optional<SceneBugReportCard> selectedCard_{};
  bool submitting_ = false;
  bool finished_ = false;
  std::optional<QString> errorText_{};
  bool errorTextIsOwn_ = true;
  // A send that answers after the dialog closed is ignored.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace detail

// "id — name", the text an option shows and puts into the search field once chosen.
[[nodiscard]] QString gameBugReportCardLabel(const SceneBugReportCard& card);

}  // namespace zelk::online::game_scene
