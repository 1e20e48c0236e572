/*
 * Turns country codes, flag codes and flag emojis into URLs of bundled SVG images, and opens the
 * country picker dialog. A stored country code is first normalised by countryFlagCode();
 * flagImageSource() then checks that the image exists and falls back to "un", so both steps can
 * replace a code they cannot use.
 */
#include "widgets/country_flags.h"

#include "widgets/emoji_catalog.h"

#include "widgets/overlay_dialogs.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace zelk::online {
namespace {

QString flagResourcePath(const QString& flagCode) { return QStringLiteral(":/ZelkOnline/flags/%1.svg").arg(flagCode); }

// Only letters and one hyphen reach the resource path, so no stored code can
// name another file.
bool plausibleFlagCode(const QString& flagCode) {
  if (flagCode.isEmpty() || flagCode.size() > 8) return false;
  return std::all_of(flagCode.begin(), flagCode.end(),
                     [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-'; });
}

}  // namespace

const QStringList& zelkCountryCodes() {
  static const QStringList codes = QStringLiteral(
      "un ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs bt bv bw "
      "by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg eh er es et fi fj "
      "fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in io iq "
      "ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mf mg mh "
      "mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl "
      "pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sj sk sl sm sn so sr ss st sv sx sy sz tc td "
      "tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug um us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw")
                                       .split(u' ');
  return codes;
}

QString countryFlagCode(const QString& countryCode) {
  const QString code = countryCode.trimmed().toLower();
  // Only the length is tested: " SE " becomes "se" and "swe" becomes "un", while two characters
  // without an image pass here and are replaced in flagImageSource().
  return code.size() == 2 ? code : QStringLiteral("un");
}

bool hasFlagImage(const QString& flagCode) {
  // The character check comes first, so a malformed code is rejected before a path is built from
  // it.
  return plausibleFlagCode(flagCode) && QFile::exists(flagResourcePath(flagCode));
}

QUrl flagImageSource(const QString& flagCode) {
  const QString shown = hasFlagImage(flagCode) ? flagCode : QStringLiteral("un");
  // QFile wants the ":/" form and QML the "qrc:/" form, hence the prefix: "se" gives
  // "qrc:/ZelkOnline/flags/se.svg".
  return QUrl(QStringLiteral("qrc") + flagResourcePath(shown));
}

QUrl ZelkCountryFlags::emojiFlagImage(const QString& emoji) const {
  const auto code = emojiFlagCode(emoji);
  // An emoji that is no flag gives an empty URL, whereas a flag without an image still gives the
  // "un" picture.
  return code ? flagImageSource(*code) : QUrl();
}

OverlayDialogResult* ZelkCountryFlags::showCountryPickerDialog(QQuickItem* anyItemOfWindow,
                                                               const QString& currentCode) {
  if (anyItemOfWindow == nullptr) return nullptr;
  QQmlEngine* engine = qmlEngine(anyItemOfWindow);
  if (engine == nullptr) return nullptr;
  // open() creates the panel before it returns, so this component and the dialogs object need to
  // last only for this call.
  QQmlComponent panel(engine, QUrl(QStringLiteral("qrc:/ZelkOnline/ZelkCountryPickerPanel.qml")));
  ZelkOverlayDialogs dialogs;
  OverlayDialogResult* result = dialogs.open(anyItemOfWindow, &panel);
  if (result == nullptr) return nullptr;
  // The code is set after the panel has been created, so the panel must react to a later change of
  // currentCode.
  if (auto* host = qobject_cast<OverlayDialogHost*>(result->host()); host != nullptr && host->dialogItem() != nullptr)
    host->dialogItem()->setProperty("currentCode", currentCode);
  return result;
}

}  // namespace zelk::online
