#pragma once

#include "localization/application_localization_controller.h"
#include "localization/count_agreement.h"
#include "localization/filled_texts.h"
#include "localization/number_texts.h"
#include "online/online_errors.h"
#include "online/online_future.h"
#include "scheduler.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::online::admin {

inline constexpr std::chrono::milliseconds adminReportSearchDebounce{350};

// What a report list asks the server: a page by its cursor, the search text and the filters.
template <typename Filters>
struct AdminReportQuery {
  std::optional<std::string> cursor;
  std::string search;
  Filters filters;
};

// The paged list of a staff section's reports: the search (350 ms after the last keystroke),
// the section's filters, the pages met on the way with their cursors, and the selected report.
// One load runs at a time; a change asked for meanwhile loads once the running one has ended,
// so the rows always belong to the search text, the filters and the page shown.
template <typename Page, typename Filters>
class AdminReportPages {
 public:
  using Report = typename decltype(Page::reports)::value_type;
  using Query = AdminReportQuery<Filters>;
  using ListRequest = std::function<Future<Page>(Query)>;

  AdminReportPages(Scheduler& scheduler, ListRequest list) : scheduler_(scheduler), list_(std::move(list)) {}
  ~AdminReportPages() { *alive_ = false; }
  AdminReportPages(const AdminReportPages&) = delete;
  AdminReportPages& operator=(const AdminReportPages&) = delete;

  // The section became active (or was given another client while active): a load keeping
  // the selection.
  void setActive(bool active) {
    active_ = active;
    if (active_) load(true);
  }
  void setSearchText(const QString& text) {
    if (text == search_) return;
    search_ = text;
    debounce_ = scheduler_.singleShot(adminReportSearchDebounce, [this] { filtersChanged(); });
  }
  void setFilters(Filters filters) {
    filters_ = std::move(filters);
    filtersChanged();
  }
  // Paging goes from the page shown; while a load runs it waits, so that a cursor of
  // another search or filter is never taken for the next page.
  void nextPage() {
    if (!canGoForward()) return;
    pageIndex_ = shownPageIndex_;
    if (cursors_.size() == pageIndex_ + 1) cursors_.push_back(page_->nextCursor);
    ++pageIndex_;
    load(false);
  }
  void previousPage() {
    if (!canGoBack()) return;
    pageIndex_ = shownPageIndex_ - 1;
    load(false);
  }
  // "Retry" and the pull-to-refresh.
  void reload() { load(true); }
  void select(const std::string& reportId) {
    if (!page_) return;
    for (const auto& report : page_->reports) {
      if (report.reportId == reportId) {
        selected_ = report;
        notify();
        return;
      }
    }
  }
  void clearSelection() {
    selected_.reset();
    notify();
  }
  // A saved report: shown at once and kept selected (none when `keepSelected` is false), then reloaded.
  void replaceReport(const Report& report, bool keepSelected) {
    if (!page_) return;
    if (keepSelected) {
      selected_ = report;
    } else {
      selected_.reset();
    }
    for (auto& row : page_->reports) {
      if (row.reportId == report.reportId) row = report;
    }
    notify();
    load(true);
  }
  // A handled report leaves the page at once; the reload then decides what it shows.
  void remove(const std::string& reportId) {
    if (!page_) return;
    selected_.reset();
    std::erase_if(page_->reports, [&reportId](const Report& row) { return row.reportId == reportId; });
    notify();
    load(true);
  }

  [[nodiscard]] const QString& searchText() const { return search_; }
  [[nodiscard]] const Filters& filters() const { return filters_; }
  // The index of the page whose rows are shown.
  [[nodiscard]] std::size_t pageIndex() const { return shownPageIndex_; }
  [[nodiscard]] const std::optional<Page>& page() const { return page_; }
  [[nodiscard]] const std::optional<Report>& selected() const { return selected_; }
  [[nodiscard]] const std::optional<QString>& error() const { return error_; }
  [[nodiscard]] bool loading() const { return loading_; }
  // After a failed load the rows shown may be another query's: "Retry" comes first.
  [[nodiscard]] bool canGoBack() const { return !loading_ && !error_ && shownPageIndex_ > 0; }
  [[nodiscard]] bool canGoForward() const { return !loading_ && !error_ && page_ && page_->nextCursor.has_value(); }
  [[nodiscard]] std::size_t rowCount() const { return page_ ? page_->reports.size() : 0; }
  // "Page 2 · 25 reports", "Page 3 · 1 report".
  [[nodiscard]] QString pageLabel() const {
    return appTrCounted(static_cast<qint64>(rowCount()), appTextKey("Page {page} · {count} report"),
                        appTextKey("Page {page} · {count} reports"),
                        {{QStringLiteral("page"), groupedNumber(static_cast<qint64>(shownPageIndex_) + 1)}});
  }
  std::function<void()> changed;

 private:
  void filtersChanged() {
    cursors_ = {std::nullopt};
    pageIndex_ = 0;
    load(false);
  }

  void load(bool keepSelection) {
    if (!active_ || !list_) return;
    if (loading_) {
      // Run when the running load ends; a later ask without the selection wins.
      pendingLoad_ = pendingLoad_.value_or(true) && keepSelection;
      return;
    }
    Query query{.cursor = cursors_.at(pageIndex_), .search = search_.toStdString(), .filters = filters_};
    loading_ = true;
    error_.reset();
    notify();
    runLoad(std::move(query), pageIndex_, keepSelection).then([](const Future<void>&) {});
  }

  Future<void> runLoad(Query query, std::size_t index, bool keepSelection) {
    const std::weak_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    std::optional<Page> answer;
    try {
      auto request = list_(std::move(query));
      answer = co_await request;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive.lock()) co_return;
    loading_ = false;
    if (answer) {
      page_ = std::move(answer);
      shownPageIndex_ = index;
      std::optional<Report> kept;
      if (keepSelection && selected_) {
        for (const auto& report : page_->reports) {
          if (report.reportId == selected_->reportId) kept = report;
        }
      }
      selected_ = std::move(kept);
    } else {
      error_ = QString::fromStdString(errorText(failure));
    }
    // A search, filter or page asked for while the request ran loads now, so the rows never
    // belong to an older search text.
    const auto pending = std::exchange(pendingLoad_, std::nullopt);
    notify();
    if (pending) load(*pending);
  }

  void notify() const {
    if (changed) changed();
  }

  Scheduler& scheduler_;
  ListRequest list_;
  bool active_ = false;
  QString search_;
  Filters filters_{};
  std::vector<std::optional<std::string>> cursors_{std::nullopt};
  std::size_t pageIndex_ = 0;
  std::size_t shownPageIndex_ = 0;
  ScheduledTask debounce_;
  std::optional<Page> page_;
  std::optional<Report> selected_;
  std::optional<QString> error_;
  bool loading_ = false;
  std::optional<bool> pendingLoad_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
