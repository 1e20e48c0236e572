#pragma once

#include "admin/admin_report_pages.h"
#include "admin/admin_section_model.h"
#include "report_records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

namespace zelk::online::admin {

inline constexpr std::array<std::chrono::seconds, 4> moderationDurations{
    std::chrono::seconds(3600), std::chrono::seconds(86400), std::chrono::seconds(604800), std::chrono::seconds(2592000)};
// Added to a chosen duration, so the sanction lasts it whole once the server has it.
inline constexpr std::chrono::seconds moderationDurationMargin{5};
inline constexpr double moderationWideLayout = 850;

// One message of a report's evidence.
struct ModerationEvidenceMessage {
  QString sender;
  QString body;
  QString time;
};
// The "messages" list, or the single "message" object, of a report's evidence; elements that
// are not objects are skipped.
[[nodiscard]] std::vector<ModerationEvidenceMessage> moderationEvidenceMessages(const boost::json::object& evidence);
[[nodiscard]] QString moderationSourceLabel(protocol::OnlinePlayerReportSource source);
// "31/01/2026 09:05", in local time.
[[nodiscard]] QString moderationFullDate(protocol::UtcDateTime time);

struct AdminModerationFilters {
  std::optional<protocol::OnlinePlayerReportSource> source;
};
using AdminModerationQuery = AdminReportQuery<AdminModerationFilters>;
using AdminModerationList = AdminReportPages<protocol::OnlineAdminPlayerReportPage, AdminModerationFilters>;

struct AdminModerationRequests {
  AdminModerationList::ListRequest list;
  std::function<Future<protocol::OnlineAdminPlayerReport>(protocol::OnlineAdminPlayerReportUpdate)> reject;
  std::function<Future<protocol::OnlineModerationActionView>(protocol::OnlineAdminModerationActionRequest)> sanction;
};

// The moderation section: the list of player reports and the detail of the selected one, with
// its evidence, note and sanction (a type, and a duration or a custom end).
class AdminModerationScreenModel : public AdminSectionModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(int sourceFilter READ sourceFilter WRITE setSourceFilter NOTIFY changed)
  Q_PROPERTY(QStringList sourceOptions READ sourceOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
  Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
  Q_PROPERTY(QString reportedChip READ reportedChip NOTIFY changed)
  Q_PROPERTY(QString reporterChip READ reporterChip NOTIFY changed)
  Q_PROPERTY(bool reportedProfileAvailable READ reportedProfileAvailable NOTIFY changed)
  Q_PROPERTY(bool reporterProfileAvailable READ reporterProfileAvailable NOTIFY changed)
  Q_PROPERTY(QVariantList metadata READ metadata NOTIFY changed)
  Q_PROPERTY(QString evidenceTitle READ evidenceTitle NOTIFY changed)
  Q_PROPERTY(QVariantList evidence READ evidence NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY editChanged)
  Q_PROPERTY(int sanctionType READ sanctionType WRITE setSanctionType NOTIFY editChanged)
  Q_PROPERTY(QStringList sanctionOptions READ sanctionOptions NOTIFY optionsChanged)
  Q_PROPERTY(QStringList durationOptions READ durationOptions NOTIFY optionsChanged)
  Q_PROPERTY(int selectedDuration READ selectedDuration NOTIFY editChanged)
  Q_PROPERTY(QString customEndLabel READ customEndLabel NOTIFY editChanged)
  Q_PROPERTY(QDateTime customEndSuggestion READ customEndSuggestion NOTIFY editChanged)
  Q_PROPERTY(QDate firstPickableDate READ firstPickableDate NOTIFY editChanged)
  Q_PROPERTY(QDate lastPickableDate READ lastPickableDate NOTIFY editChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY editChanged)
  Q_PROPERTY(QString detailError READ detailError NOTIFY editChanged)

 public:
  explicit AdminModerationScreenModel(QObject* parent = nullptr);
  AdminModerationScreenModel(Scheduler& scheduler, AdminModerationRequests requests, QObject* parent = nullptr);
  ~AdminModerationScreenModel() override;

  bool wide() const { return width() >= moderationWideLayout; }
  QString searchText() const { return list_->searchText(); }
  void setSearchText(const QString& text) { list_->setSearchText(text); }
  int sourceFilter() const;
  void setSourceFilter(int index);
  QStringList sourceOptions() const;
  QVariantList rows() const;
  QString errorText() const { return list_->error().value_or(QString()); }
  bool loading() const { return list_->loading(); }
  bool emptyShown() const { return !list_->loading() && list_->rowCount() == 0; }
  QString pageLabel() const { return list_->pageLabel(); }
  bool canGoBack() const { return list_->canGoBack(); }
  bool canGoForward() const { return list_->canGoForward(); }
  bool hasSelection() const { return list_->selected().has_value(); }
  QString selectedId() const;
  QString reportedChip() const;
  QString reporterChip() const;
  bool reportedProfileAvailable() const;
  bool reporterProfileAvailable() const;
  QVariantList metadata() const;
  QString evidenceTitle() const;
  QVariantList evidence() const;
  QString note() const { return note_; }
  void setNote(const QString& note);
  int sanctionType() const { return static_cast<int>(type_); }
  void setSanctionType(int type);
  QStringList sanctionOptions() const;
  QStringList durationOptions() const;
  // The chip shown as chosen: none (-1) while a custom end is set.
  int selectedDuration() const { return customEnd_ ? -1 : duration_; }
  QString customEndLabel() const;
  // Where the pickers open: the custom end, else a day from now.
  QDateTime customEndSuggestion() const;
  QDate firstPickableDate() const;
  QDate lastPickableDate() const;
  bool busy() const { return busy_; }
  QString detailError() const { return detailError_; }

  [[nodiscard]] AdminModerationList& list() { return *list_; }
  [[nodiscard]] const std::optional<protocol::UtcDateTime>& customEnd() const { return customEnd_; }

  Q_INVOKABLE void select(const QString& reportId) { list_->select(reportId.toStdString()); }
  Q_INVOKABLE void clearSelection() { list_->clearSelection(); }
  Q_INVOKABLE void nextPage() { list_->nextPage(); }
  Q_INVOKABLE void previousPage() { list_->previousPage(); }
  Q_INVOKABLE void reload() { list_->reload(); }
  // A duration chip: chosen, and the custom end cleared.
  Q_INVOKABLE void chooseDuration(int index);
  // The date and time the pickers gave, in local time.
  Q_INVOKABLE void setCustomEnd(const QDate& date, int hour, int minute);
  Q_INVOKABLE void sanction();
  Q_INVOKABLE void reject();
  // The chips of the two players: asks the view for the public profile.
  Q_INVOKABLE void openReportedProfile();
  Q_INVOKABLE void openReporterProfile();

 Q_SIGNALS:
  void changed();
  // The filter lists' labels, read again in the language switched to.
  void optionsChanged();
  void editChanged();
  // A report was handled: the administration page refreshes its counts.
  void reportHandled();
  void publicProfileRequested(const QString& accountId, const QString& username);

 protected:
  void connectRequests(OnlineGameClient* client) override;
  void clientConnected(OnlineGameClient* client) override;
  void shownChanged(bool active) override;

 private:
  void listChanged();
  // One sanction or rejection at a time, its outcome told by a notice or the error log.
  Future<void> runStep(Future<void> running);
  Future<void> sendSanction(protocol::OnlineAdminModerationActionRequest request);
  Future<void> sendRejection(protocol::OnlineAdminPlayerReportUpdate update);
  [[nodiscard]] QDateTime localNow() const;

  AdminModerationRequests requests_;
  std::unique_ptr<AdminModerationList> list_;
  // The detail of the selected report; another report starts it afresh.
  std::string detailReportId_;
  QString note_;
  protocol::OnlineModerationActionType type_ = protocol::OnlineModerationActionType::onlineBan;
  int duration_ = 1;
  std::optional<protocol::UtcDateTime> customEnd_;
  bool busy_ = false;
  QString detailError_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
