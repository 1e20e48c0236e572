#pragma once

// JPEG pictures that share most of their rows with one background, the card frame their
// texts are painted on. The encoder restarts its entropy coding at every band of 16 rows
// (its unit with colour at half resolution), which makes each band's bytes independent of
// the others: the background is encoded once, and a picture takes the background's bytes
// for every band it left unchanged and encodes only the bands its texts touched. The result
// is byte for byte what the library makes of the whole picture with the same restarts.
//
// A band's bytes depend on its pixels alone, and the pictures of one frame repeat many bands
// a frame's own bytes do not hold: the same type line, power or Trigger text in the same
// place. The encoder keeps the bytes of the bands it encoded, by their pixels, and takes
// them again for a band of the same pixels, up to a budget of kept bytes. It may be used
// from several threads at once.

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zelk::server {

// The image (32-bit RGB) as a baseline JPEG of the given quality with the library's standard
// tables; `restartEveryBand` restarts the entropy coding at every band of 16 rows.
[[nodiscard]] QByteArray jpegOf(const QImage& image, int quality, bool restartEveryBand = false);

// The bands of 16 rows an encoder at half colour resolution works in.
inline constexpr int jpegBandRows = 16;

class SharedRowsJpeg {
 public:
  // Encodes the background; an image it cannot split into bands is encoded whole by encode().
  // `repeatedBandsBudget`: the bytes of encoded bands kept for later pictures (none: 0).
  SharedRowsJpeg(QImage background, int quality, qsizetype repeatedBandsBudget = 0);

  // The JPEG of an image of the background's size and format; `changedBands`, when given,
  // receives for each band whether its rows differ from the background's.
  [[nodiscard]] QByteArray encode(const QImage& image, std::vector<bool>* changedBands = nullptr) const;
  [[nodiscard]] const QImage& background() const { return background_; }

 private:
  QImage background_;
  int quality_;
  QByteArray header_;  // up to the start of the entropy-coded data
  std::vector<QByteArray> bands_;  // each band's entropy-coded bytes, without its restart marker

  // A band's pixels, by two independent 64-bit digests of its rows: two bands of different
  // pixels meet under one key with odds far below those of a memory fault.
  struct BandPixels {
    std::size_t first;
    std::size_t second;
    int rows;
    bool operator==(const BandPixels&) const = default;
  };
  struct BandPixelsHash {
    std::size_t operator()(const BandPixels& pixels) const { return pixels.first; }
  };
  [[nodiscard]] static BandPixels pixelsOf(const QImage& image, int band);
  mutable std::mutex repeatedMutex_;
  mutable std::unordered_map<BandPixels, QByteArray, BandPixelsHash> repeated_;
  mutable qsizetype repeatedBytes_ = 0;
  qsizetype repeatedBudget_;
};

}  // namespace zelk::server
