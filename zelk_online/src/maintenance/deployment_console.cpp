/*
 * Turns the deployment pipeline's JSON into console text and the state of the deployment button.
 * The JSON is borrowed through pointers that may be null, and the lookup helpers answer a missing
 * or mistyped field with null, empty text or false, so callers can chain lookups without checking
 * each step. Console and button both rest on activeDeployment, which keeps them in agreement about
 * which promotion is under way. Nothing is stored between calls.
 */
#include "maintenance/deployment_console.h"

#include "json_date_time.h"
#include "localization/application_localization_controller.h"
#include "wire_text.h"

#include <QDateTime>
#include <QStringList>

#include <array>

namespace zelk::online::maintenance {
namespace {

// Accepts a null parent so that lookups can be nested: without "development", the lookup of
// "clients" gives null too, and so does each platform below it.
const boost::json::object* objectAt(const boost::json::object* parent, std::string_view key) {
  if (parent == nullptr) return nullptr;
  const auto* value = parent->if_contains(key);
  return value != nullptr && value->is_object() ? &value->get_object() : nullptr;
}

// Numbers are turned into text as well, so an "id" of 42 reads the same whether it is sent as a
// number or as a string. Null, booleans, arrays and objects give an empty text.
QString textAt(const boost::json::object* parent, std::string_view key) {
  if (parent == nullptr) return {};
  const auto* value = parent->if_contains(key);
  if (value == nullptr) return {};
  if (value->is_string()) return QString::fromStdString(std::string(value->get_string()));
  if (value->is_int64()) return QString::number(value->get_int64());
  if (value->is_uint64()) return QString::number(value->get_uint64());
  if (value->is_double()) return QString::number(value->get_double());
  return {};
}

// Only the JSON value true counts as ready; the text "true" does not.
bool trueAt(const boost::json::object* parent, std::string_view key) {
  if (parent == nullptr) return false;
  const auto* value = parent->if_contains(key);
  return value != nullptr && value->is_bool() && value->get_bool();
}

// The comparison is exact and case-sensitive. A promotion with a missing status, or any other one,
// counts as not under way.
bool underWay(const boost::json::object& promotion) {
  const auto status = textAt(&promotion, "status");
  return status == QLatin1String("queued") || status == QLatin1String("running");
}

}  // namespace

// The mark and the version are independent: a ready part with a blank version still gets the tick,
// followed by the "No DEV version" text.
QString deploymentReadinessLine(const QString& label, bool ready, const QString& version) {
  const auto trimmed = version.trimmed();
  return (ready ? QStringLiteral("✓") : QStringLiteral("○")) + QLatin1Char(' ') + label + QStringLiteral(" : ") +
         (trimmed.isEmpty() ? appTr(QStringLiteral("No DEV version")) : trimmed);
}

// The date is dropped: on a machine two hours ahead of UTC, 22:30:00 UTC appears as 00:30:00. A
// parse error is caught here, so one bad time costs its own line the clock and leaves the rest of
// the console intact.
QString deploymentConsoleTime(const boost::json::value* time) {
  if (time == nullptr || !time->is_string()) return QStringLiteral("--:--:--");
  try {
    const auto utc = protocol::parseIsoDateTime(std::string(time->get_string()));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
  } catch (const std::exception&) {
    return QStringLiteral("--:--:--");
  }
}

// The first match in array order wins. The object is returned as a copy, so it stays valid after
// the pipeline is replaced.
std::optional<boost::json::object> activeDeployment(const boost::json::object* pipeline) {
  if (pipeline == nullptr) return std::nullopt;
  const auto* promotions = pipeline->if_contains("promotions");
  if (promotions == nullptr || !promotions->is_array()) return std::nullopt;
  for (const auto& entry : promotions->get_array()) {
    if (entry.is_object() && underWay(entry.get_object())) return entry.get_object();
  }
  return std::nullopt;
}

// A promotion under way takes precedence over its position: after a finished entry, a running
// second entry is still the one shown. With none under way, the first entry that is an object is
// used.
std::optional<boost::json::object> shownDeployment(const boost::json::object* pipeline) {
  if (auto active = activeDeployment(pipeline)) return active;
  if (pipeline == nullptr) return std::nullopt;
  const auto* promotions = pipeline->if_contains("promotions");
  if (promotions == nullptr || !promotions->is_array()) return std::nullopt;
  for (const auto& entry : promotions->get_array()) {
    if (entry.is_object()) return entry.get_object();
  }
  return std::nullopt;
}

// A null pipeline still gives a full text: five lines without a tick, an empty line and the
// waiting message.
QString deploymentConsoleText(const boost::json::object* pipeline) {
  const auto* development = objectAt(pipeline, "development");
  QStringList lines;
  lines << deploymentReadinessLine(appTr(QStringLiteral("Server")), trueAt(development, "serverArtifactReady"),
                                   textAt(development, "serverRelease"));
  const auto* clients = objectAt(development, "clients");
  // The first name is the key looked up under "clients", the second the label on screen. The
  // array's order is the order of the lines.
  static const std::array<std::pair<const char*, const char*>, 4> platforms{
      {{"windows", "Windows"}, {"macos", "macOS"}, {"ios", "iOS"}, {"android", "Android"}}};
  for (const auto& [key, label] : platforms) {
    const auto* entry = objectAt(clients, key);
    lines << deploymentReadinessLine(QString::fromLatin1(label), trueAt(entry, "artifactReady"), textAt(entry, "version"));
  }
  lines << QString();
  const auto shown = shownDeployment(pipeline);
  if (!shown) {
    lines << appTr(QStringLiteral("Waiting for a deployment."));
    return lines.join(QLatin1Char('\n'));
  }
  lines << QStringLiteral("Deployment #") + textAt(&*shown, "id") + QStringLiteral(" — ") +
               textAt(&*shown, "status").toUpper();
  if (const auto* events = shown->if_contains("events"); events != nullptr && events->is_array()) {
    for (const auto& event : events->get_array()) {
      // An entry that is not an object is skipped, because get_object needs an object.
      if (!event.is_object()) continue;
      const auto& fields = event.get_object();
      auto message = textAt(&fields, "message");
      // An event without a message is still listed, under its type.
      if (message.isEmpty()) message = textAt(&fields, "eventType");
      lines << deploymentConsoleTime(fields.if_contains("createdAtUtc")) + QStringLiteral("  ") + message;
    }
  }
  // Trimming serves only to test for a blank error; the line itself shows the text as received,
  // with its spacing.
  const auto error = textAt(&*shown, "errorMessage").trimmed();
  if (!error.isEmpty()) lines << appTr(QStringLiteral("ERROR")) + QStringLiteral("  ") + textAt(&*shown, "errorMessage");
  return lines.join(QLatin1Char('\n'));
}

// Pressing needs all three conditions: maintenance scheduled, no promotion under way and not busy.
// Being busy disables the button without making it spin; the spinner belongs to an active
// promotion.
DeploymentButton deploymentButton(const boost::json::object* pipeline, bool maintenanceScheduled, bool busy) {
  const auto active = activeDeployment(pipeline);
  DeploymentButton button;
  button.enabled = maintenanceScheduled && !active && !busy;
  if (active) {
    button.spinning = true;
    // activeDeployment returns only "queued" or "running", so the other branch here means running.
    button.label = textAt(&*active, "status") == QLatin1String("queued")
                       ? appTr(QStringLiteral("Deployment waiting for maintenance"))
                       : appTr(QStringLiteral("Deployment in progress"));
  } else {
    button.label = appTr(QStringLiteral("Deployment"));
  }
  return button;
}

}  // namespace zelk::online::maintenance
