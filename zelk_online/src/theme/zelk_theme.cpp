#include "theme/zelk_theme.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>

namespace zelk::online {

bool loadArimoFonts(const QString& folder) {
  bool loaded = false;
  for (const char* file : {"Arimo-Regular.ttf", "Arimo-Bold.ttf", "Arimo-Italic.ttf", "Arimo-BoldItalic.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(QDir(folder).filePath(QString::fromLatin1(file)));
    loaded = loaded || (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Arimo")));
  }
  return loaded;
}

void preferColourEmoji(const QString& family) {
  // A glyph the family lacks is looked for in its substitutes before the system's fallback
  // list, where fontconfig puts DejaVu Sans first: its outline smileys would stand in for
  // the colour ones, and a sequence split between the two fonts draws as pieces.
  if (!QFont::substitutes(family).contains(colourEmojiFamily)) QFont::insertSubstitution(family, colourEmojiFamily);
}

bool applyZelkApplicationFont() {
  const bool loaded = loadArimoFonts();
  preferColourEmoji(QStringLiteral("Arimo"));
  QFont font(QStringLiteral("Arimo"));
  font.setWeight(QFont::Bold);
  QGuiApplication::setFont(font);
  return loaded;
}

ZelkTheme::ZelkTheme(QObject* parent) : QObject(parent) {
  // The "default" colour theme until the preferences pick one.
  target_ = Colors{resolveColorScheme(0xFF9BA4AD, ColorSchemeBrightness::dark, ColorSchemeVariant::tonalSpot),
                   QColor::fromRgba(0xFF202426), resolveSemanticColors(0xFFFFB74D)};
  shown_ = target_;
  animation_.setDuration(themeAnimationMilliseconds);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    show(Colors{lerpColorScheme(from_.scheme, target_.scheme, t), lerpColor(from_.background, target_.background, t),
                from_.semantic.lerp(target_.semantic, t)});
  });
  // The blend's last step can differ from the aim in its last bit.
  connect(&animation_, &QVariantAnimation::finished, this, [this] { show(target_); });
}

ZelkTheme& ZelkTheme::instance() {
  static auto* theme = new ZelkTheme;
  return *theme;
}

ZelkTheme* ZelkTheme::create(QQmlEngine* engine, QJSEngine* scriptEngine) {
  (void)engine;
  (void)scriptEngine;
  ZelkTheme* theme = &instance();
  QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
  return theme;
}

void ZelkTheme::apply(const ZelkColorScheme& scheme, QColor background, const ZelkSemanticColors& semantic) {
  const Colors target{scheme, background, semantic};
  if (target == target_) return;
  animation_.stop();
  from_ = shown_;
  target_ = target;
  animation_.start();
}

void ZelkTheme::finishAnimation() {
  if (!animating()) return;
  animation_.stop();
  show(target_);
}

void ZelkTheme::show(const Colors& colors) {
  shown_ = colors;
  Q_EMIT changed();
}

}  // namespace zelk::online
