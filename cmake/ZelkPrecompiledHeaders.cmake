# Precompiled headers: every unit of the client and of the test programs otherwise reads the
# same standard, Qt, Boost and test library headers again, and that took most of its compile
# time. Only headers from outside the project are precompiled, so an edit to one of the
# project's own headers does not rebuild every unit of a target. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# builds without them (each header is then included as written).
#
# ccache caches a unit built over a precompiled header only when told to overlook the macros
# and time stamps the header holds: the top-level launcher sets that sloppiness itself, so a
# developer's cache keeps its hits without a setting of their own.

set(ZELK_PCH_STANDARD_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <deque> <exception> <functional>
  <limits> <map> <memory> <optional> <set> <stdexcept> <string> <string_view> <unordered_map>
  <type_traits> <unordered_set> <utility> <variant> <vector>)

set(ZELK_PCH_QT_CORE_HEADERS
  <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QObject> <QPointer> <QString>
  <QStringList> <QTimer> <QUrl> <QVariant> <QVariantList> <QVariantMap>)

set(ZELK_PCH_QT_CLIENT_HEADERS
  ${ZELK_PCH_QT_CORE_HEADERS}
  <QAbstractListModel> <QColor> <QFuture> <QNetworkAccessManager> <QNetworkReply> <QPointF>
  <QQmlEngine> <QQuickItem> <QQuickWindow> <QRectF> <QRegularExpression> <QSizeF>
  <QtQml/qqmlregistration.h>
  # What the QML compiler's generated sources (units of the client library too) include.
  <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h> <QtQml/qqmlcomponent.h>
  <QtQml/qqmlcontext.h> <QtQml/qqmlprivate.h> <QtCore/qrandom.h>)

set(ZELK_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# Precompiles HEADERS for the C++ sources of `target`, or uses those of REUSE_FROM, a target
# compiled with the same flags.
function(zelk_precompile_headers target)
  cmake_parse_arguments(ARG "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(ARG_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
  endif()
endfunction()
