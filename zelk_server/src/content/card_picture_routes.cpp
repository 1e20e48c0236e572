#include "content/card_picture_routes.h"

#include "catalog_sample_cards.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <vector>

namespace zelk::server {
namespace {

struct PictureSize {
  const char* name;
  QSize pixels;
};
constexpr std::array<PictureSize, 2> pictureSizes{{{"small", {200, 280}}, {"large", {600, 838}}}};

QString text(const boost::json::object& card, const char* key) {
  const auto* value = card.if_contains(key);
  return value != nullptr && value->is_string() ? QString::fromUtf8(value->get_string().data(),
                                                                    static_cast<qsizetype>(value->get_string().size()))
                                                : QString();
}

QColor colourNamed(const QString& name) {
  static const std::map<QString, QColor> colours{
      {QStringLiteral("red"), QColor(0xc6, 0x28, 0x28)},    {QStringLiteral("blue"), QColor(0x15, 0x65, 0xc0)},
      {QStringLiteral("green"), QColor(0x2e, 0x7d, 0x32)},  {QStringLiteral("purple"), QColor(0x6a, 0x1b, 0x9a)},
      {QStringLiteral("black"), QColor(0x26, 0x26, 0x26)},  {QStringLiteral("yellow"), QColor(0xf9, 0xa8, 0x25)},
  };
  const auto found = colours.find(name.trimmed().toLower());
  return found == colours.end() ? QColor(0x75, 0x75, 0x75) : found->second;
}

// The set folder of a card id: the part before its first hyphen.
QString setCodeOf(const QString& cardId) { return cardId.section(QLatin1Char('-'), 0, 0).toUpper(); }

QByteArray sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

QByteArray renderCardPicture(const boost::json::object& card, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0x1b, 0x1f, 0x24));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double unit = size.width() / 100.0;

  // The frame: one band a colour of the card.
  auto colours = text(card, "color").split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (colours.isEmpty()) colours << QString();
  const QRectF frame(2 * unit, 2 * unit, size.width() - 4 * unit, size.height() - 4 * unit);
  QPainterPath outline;
  outline.addRoundedRect(frame, 5 * unit, 5 * unit);
  painter.setClipPath(outline);
  const double band = frame.width() / colours.size();
  for (qsizetype i = 0; i < colours.size(); ++i) {
    painter.fillRect(QRectF(frame.left() + i * band, frame.top(), band, frame.height()), colourNamed(colours[i]));
  }
  painter.setClipping(false);
  const QRectF art = frame.adjusted(5 * unit, 18 * unit, -5 * unit, -30 * unit);
  painter.fillRect(art, QColor(255, 255, 255, 40));

  painter.setPen(Qt::white);
  QFont font;
  font.setBold(true);
  font.setPixelSize(static_cast<int>(7 * unit));
  painter.setFont(font);
  painter.drawText(QRectF(frame.left() + 18 * unit, frame.top() + 3 * unit, frame.width() - 21 * unit, 13 * unit),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text(card, "name"));

  const auto cost = text(card, "cost").trimmed();
  const auto category = text(card, "category");
  const QRectF costCircle(frame.left() + 3 * unit, frame.top() + 3 * unit, 13 * unit, 13 * unit);
  painter.setBrush(QColor(0, 0, 0, 150));
  painter.drawEllipse(costCircle);
  font.setPixelSize(static_cast<int>(8 * unit));
  painter.setFont(font);
  painter.drawText(costCircle, Qt::AlignCenter,
                   category.compare(QStringLiteral("leader"), Qt::CaseInsensitive) == 0 ? text(card, "life") : cost);

  font.setPixelSize(static_cast<int>(6 * unit));
  painter.setFont(font);
  const QRectF footer(frame.left() + 5 * unit, frame.bottom() - 28 * unit, frame.width() - 10 * unit, 24 * unit);
  painter.drawText(footer, Qt::AlignTop | Qt::AlignLeft, category + QStringLiteral(" · ") + text(card, "type"));
  const auto power = text(card, "power");
  if (!power.isEmpty()) {
    font.setPixelSize(static_cast<int>(9 * unit));
    painter.setFont(font);
    painter.drawText(footer, Qt::AlignBottom | Qt::AlignLeft, power);
  }
  font.setPixelSize(static_cast<int>(5 * unit));
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(footer, Qt::AlignBottom | Qt::AlignRight, text(card, "id"));
  painter.end();

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 85);
  return bytes;
}

CardPicturePublication::CardPicturePublication(const boost::json::array& cards) {
  boost::json::object collections;
  for (const auto& [sizeName, pixels] : pictureSizes) {
    boost::json::object files;
    boost::json::object sizes;
    for (const auto& value : cards) {
      if (!value.is_object()) continue;
      const auto& card = value.get_object();
      const auto id = text(card, "id").trimmed();
      if (id.isEmpty() || setCodeOf(id).isEmpty()) continue;
      const auto picture = renderCardPicture(card, pixels);
      const auto hash = sha256Hex(picture);
      const auto key = setCodeOf(id) + QLatin1Char('/') + id + QStringLiteral(".jpg");
      const auto folder = QStringLiteral("/assets/cards/%1/%2/").arg(QLatin1String(sizeName), setCodeOf(id));
      files_[folder + id + QStringLiteral(".jpg")] = picture;
      files_[folder + id + QLatin1Char('_') + QString::fromLatin1(hash) + QStringLiteral(".jpg")] = picture;
      files[key.toStdString()] = hash.toStdString();
      sizes[key.toStdString()] = picture.size();
      ++pictureCount_;
    }
    boost::json::object manifest{{"version", 3}, {"files", files}, {"sizes", sizes}};
    files_[QStringLiteral("/assets/cards/%1/manifest.json").arg(QLatin1String(sizeName))] =
        QByteArray::fromStdString(boost::json::serialize(manifest));
    collections[sizeName] = boost::json::object{{"files", std::move(files)}, {"sizes", std::move(sizes)}};
  }
  const boost::json::object combined{{"version", 3}, {"collections", std::move(collections)}};
  files_[QStringLiteral("/assets/cards/manifest.json")] = QByteArray::fromStdString(boost::json::serialize(combined));
}

const QByteArray* CardPicturePublication::fileAt(const QString& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : &found->second;
}

std::shared_ptr<const CardPicturePublication> sampleCardPicturePublication() {
  const auto document = boost::json::parse(sampleCatalogCardsJson());
  return std::make_shared<const CardPicturePublication>(document.at("en").as_array());
}

void registerCardPictureRoutes(HttpRouter& router, std::shared_ptr<const CardPicturePublication> publication) {
  router.add("GET", QStringLiteral("/assets/cards/*"), [publication](const HttpRequest& request) {
    const auto* body = publication->fileAt(request.path);
    if (body == nullptr) return HttpResponse::notFound();
    HttpResponse response;
    response.contentType = request.path.endsWith(QLatin1String(".json")) ? "application/json" : "image/jpeg";
    response.body = *body;
    response.headers.append({"etag", "\"" + sha256Hex(*body) + "\""});
    return response;
  });
}

}  // namespace zelk::server
