#include "content/shared_rows_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// After <cstdio>: the JPEG library's header needs FILE and size_t declared.
#include <jpeglib.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace zelk::server {
namespace {

struct JpegFailure {
  jpeg_error_mgr manager{};
  std::jmp_buf exit{};
};

[[noreturn]] void leaveJpegEncoding(j_common_ptr info) {
  std::longjmp(static_cast<JpegFailure*>(static_cast<void*>(info->err))->exit, 1);
}

// Rows `first` to `first + count` of the image, encoded from its own pixel rows (Qt's writer
// copied each row into another layout first and took twice as long). `tablesToo` false leaves
// the tables out, for bands whose header is never used.
QByteArray encodedRows(const QImage& image, int first, int count, int quality, bool restartEveryBand, bool tablesToo) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixels are read as blue, green, red, unused");
  jpeg_compress_struct info{};
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = leaveJpegEncoding;
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  if (setjmp(failure.exit) != 0) {
    jpeg_destroy_compress(&info);
    std::free(encoded);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &encoded, &encodedSize);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(count);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.dct_method = JDCT_IFAST;
  if (restartEveryBand) info.restart_in_rows = 1;
  if (!tablesToo) {
    info.write_JFIF_header = FALSE;
    jpeg_suppress_tables(&info, TRUE);
  }
  jpeg_start_compress(&info, tablesToo ? TRUE : FALSE);
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(count));
  for (int y = 0; y < count; ++y) rows[static_cast<std::size_t>(y)] = const_cast<JSAMPLE*>(image.constScanLine(first + y));
  while (info.next_scanline < info.image_height) {
    jpeg_write_scanlines(&info, rows.data() + info.next_scanline, info.image_height - info.next_scanline);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(encoded), static_cast<qsizetype>(encodedSize));
  std::free(encoded);
  return bytes;
}

// Splits a JPEG of one scan into what comes before its entropy-coded data and the data of each
// restart interval, without their markers. False when it is not of that form.
bool splitAtRestarts(const QByteArray& jpeg, QByteArray* header, std::vector<QByteArray>* intervals) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
  const auto size = static_cast<std::size_t>(jpeg.size());
  if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return false;
  std::size_t at = 2;
  // The markers before the scan each carry their length.
  for (;;) {
    if (at + 4 > size || bytes[at] != 0xff) return false;
    const unsigned char marker = bytes[at + 1];
    const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length < 2) return false;
    at += 2 + length;
    if (marker == 0xda) break;
  }
  if (at > size) return false;
  if (header != nullptr) *header = jpeg.left(static_cast<qsizetype>(at));
  intervals->clear();
  std::size_t start = at;
  while (at + 1 < size) {
    const auto* found = static_cast<const unsigned char*>(std::memchr(bytes + at, 0xff, size - 1 - at));
    if (found == nullptr) return false;
    at = static_cast<std::size_t>(found - bytes);
    const unsigned char next = bytes[at + 1];
    if (next == 0x00 || next == 0xff) {
      // A stuffed 0xff in the data, or a fill byte before a marker.
      at += next == 0x00 ? 2 : 1;
      continue;
    }
    if (next < 0xd0 || next > 0xd9 || next == 0xd8) return false;
    intervals->push_back(jpeg.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(at - start)));
    if (next == 0xd9) return at + 2 == size;
    at += 2;
    start = at;
  }
  return false;
}

int bandCount(int height) { return (height + jpegBandRows - 1) / jpegBandRows; }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// 128 bits of the bytes in one pass: four lanes of AES rounds, each taking every fourth block
// of 16 bytes, mixed into one another at the end. Compiled for processors with the
// instructions and used where the running one has them; twice Qt's hash of bytes, which
// gives 64 bits a pass, otherwise.
bool hasAesInstructions() {
  static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
  return has;
}

__attribute__((target("aes,sse4.1"))) std::pair<std::size_t, std::size_t> aesDigest(const unsigned char* bytes,
                                                                                      std::size_t size) {
  const __m128i key = _mm_set_epi64x(0x452821e638d01377LL, static_cast<long long>(0xbe5466cf34e90c6cULL));
  // The size, in the first lane from the start, tells a short tail from one ending in zeros.
  __m128i lane0 = _mm_set_epi64x(static_cast<long long>(0x243f6a8885a308d3ULL), static_cast<long long>(size));
  __m128i lane1 = _mm_set_epi64x(0x13198a2e03707344LL, static_cast<long long>(0xa4093822299f31d0ULL));
  __m128i lane2 = _mm_set_epi64x(0x082efa98ec4e6c89LL, 0x3bd39e10cb0ef593LL);
  __m128i lane3 = _mm_set_epi64x(static_cast<long long>(0xc0ac29b7c97c50ddULL), 0x3f84d5b5b5470917LL);
  // Four lanes in registers of their own: one array of them went through memory, at a third of the speed.
  const auto absorb = [&](const __m128i* blocks) __attribute__((target("aes,sse4.1"))) {
    lane0 = _mm_aesenc_si128(_mm_xor_si128(lane0, _mm_loadu_si128(blocks)), key);
    lane1 = _mm_aesenc_si128(_mm_xor_si128(lane1, _mm_loadu_si128(blocks + 1)), key);
    lane2 = _mm_aesenc_si128(_mm_xor_si128(lane2, _mm_loadu_si128(blocks + 2)), key);
    lane3 = _mm_aesenc_si128(_mm_xor_si128(lane3, _mm_loadu_si128(blocks + 3)), key);
  };
  std::size_t at = 0;
  for (; at + 64 <= size; at += 64) absorb(reinterpret_cast<const __m128i*>(bytes + at));
  if (at < size) {
    alignas(16) unsigned char tail[64] = {};
    std::memcpy(tail, bytes + at, size - at);
    absorb(reinterpret_cast<const __m128i*>(tail));
  }
  for (int round = 0; round < 3; ++round) {
    const __m128i first = lane0;
    lane0 = _mm_aesenc_si128(lane0, lane1);
    lane1 = _mm_aesenc_si128(lane1, lane2);
    lane2 = _mm_aesenc_si128(lane2, lane3);
    lane3 = _mm_aesenc_si128(lane3, first);
  }
  const __m128i digest = _mm_xor_si128(_mm_xor_si128(lane0, lane1), _mm_xor_si128(lane2, lane3));
  return {static_cast<std::size_t>(_mm_cvtsi128_si64(digest)), static_cast<std::size_t>(_mm_extract_epi64(digest, 1))};
}
#else
bool hasAesInstructions() { return false; }
std::pair<std::size_t, std::size_t> aesDigest(const unsigned char*, std::size_t) { return {}; }
#endif

}  // namespace

QByteArray jpegOf(const QImage& image, int quality, bool restartEveryBand) {
  return encodedRows(image, 0, image.height(), quality, restartEveryBand, true);
}

SharedRowsJpeg::SharedRowsJpeg(QImage background, int quality, qsizetype repeatedBandsBudget)
    : background_(std::move(background)), quality_(quality), repeatedBudget_(repeatedBandsBudget) {
  const auto whole = jpegOf(background_, quality_, true);
  if (!splitAtRestarts(whole, &header_, &bands_) || static_cast<int>(bands_.size()) != bandCount(background_.height())) {
    header_.clear();
    bands_.clear();
  }
}

SharedRowsJpeg::BandPixels SharedRowsJpeg::pixelsOf(const QImage& image, int band) {
  const int first = band * jpegBandRows;
  const int rows = std::min(image.height(), first + jpegBandRows) - first;
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  std::size_t one = 0x5f3759df;
  std::size_t other = 0x2545f491;
  if (static_cast<std::size_t>(image.bytesPerLine()) == rowBytes) {
    const auto bytes = rowBytes * static_cast<std::size_t>(rows);
    if (hasAesInstructions()) {
      const auto [low, high] = aesDigest(image.constScanLine(first), bytes);
      return {low, high, rows};
    }
    return {qHashBits(image.constScanLine(first), bytes, one), qHashBits(image.constScanLine(first), bytes, other), rows};
  }
  for (int y = first; y < first + rows; ++y) {
    one = qHashBits(image.constScanLine(y), rowBytes, one);
    other = qHashBits(image.constScanLine(y), rowBytes, other);
  }
  return {one, other, rows};
}

QByteArray SharedRowsJpeg::encode(const QImage& image, std::vector<bool>* changedBands) const {
  const int height = image.height();
  const int bands = bandCount(height);
  if (changedBands != nullptr) changedBands->assign(static_cast<std::size_t>(bands), true);
  if (bands_.empty() || image.size() != background_.size() || image.format() != background_.format()) {
    return jpegOf(image, quality_, true);
  }
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  std::vector<bool> changed(static_cast<std::size_t>(bands), false);
  for (int band = 0; band < bands; ++band) {
    for (int y = band * jpegBandRows; y < std::min(height, (band + 1) * jpegBandRows); ++y) {
      if (std::memcmp(image.constScanLine(y), background_.constScanLine(y), rowBytes) != 0) {
        changed[static_cast<std::size_t>(band)] = true;
        break;
      }
    }
  }
  std::vector<QByteArray> fresh(static_cast<std::size_t>(bands));
  // The changed bands met before need no encoding: `toEncode` is left with the others.
  std::vector<bool> toEncode = changed;
  std::vector<BandPixels> pixels;
  if (repeatedBudget_ > 0) {
    pixels.resize(static_cast<std::size_t>(bands));
    for (int band = 0; band < bands; ++band) {
      if (changed[static_cast<std::size_t>(band)]) pixels[static_cast<std::size_t>(band)] = pixelsOf(image, band);
    }
    const std::lock_guard lock(repeatedMutex_);
    for (int band = 0; band < bands; ++band) {
      if (!changed[static_cast<std::size_t>(band)]) continue;
      const auto found = repeated_.find(pixels[static_cast<std::size_t>(band)]);
      if (found == repeated_.end()) continue;
      fresh[static_cast<std::size_t>(band)] = found->second;
      toEncode[static_cast<std::size_t>(band)] = false;
    }
  }
  std::vector<QByteArray> runBands;
  for (int band = 0; band < bands;) {
    if (!toEncode[static_cast<std::size_t>(band)]) {
      ++band;
      continue;
    }
    int end = band + 1;
    while (end < bands && toEncode[static_cast<std::size_t>(end)]) ++end;
    const int first = band * jpegBandRows;
    const int count = std::min(height, end * jpegBandRows) - first;
    // Encoded as a picture of its own: the bands' bytes are those of the same rows in the whole picture.
    if (!splitAtRestarts(encodedRows(image, first, count, quality_, true, false), nullptr, &runBands) ||
        static_cast<int>(runBands.size()) != end - band) {
      return jpegOf(image, quality_, true);
    }
    for (int i = band; i < end; ++i) fresh[static_cast<std::size_t>(i)] = std::move(runBands[static_cast<std::size_t>(i - band)]);
    band = end;
  }
  if (repeatedBudget_ > 0) {
    const std::lock_guard lock(repeatedMutex_);
    for (int band = 0; band < bands && repeatedBytes_ < repeatedBudget_; ++band) {
      if (!toEncode[static_cast<std::size_t>(band)]) continue;
      const auto& bytes = fresh[static_cast<std::size_t>(band)];
      if (repeated_.try_emplace(pixels[static_cast<std::size_t>(band)], bytes).second) repeatedBytes_ += bytes.size();
    }
  }
  if (changedBands != nullptr) *changedBands = changed;
  qsizetype total = header_.size() + 2;
  for (int band = 0; band < bands; ++band) {
    total += (changed[static_cast<std::size_t>(band)] ? fresh : bands_)[static_cast<std::size_t>(band)].size() + 2;
  }
  QByteArray jpeg;
  jpeg.reserve(total);
  jpeg += header_;
  for (int band = 0; band < bands; ++band) {
    jpeg += (changed[static_cast<std::size_t>(band)] ? fresh : bands_)[static_cast<std::size_t>(band)];
    // Each interval but the last ends with its restart marker, numbered modulo eight.
    const char marker[2] = {static_cast<char>(0xff), static_cast<char>(band + 1 < bands ? 0xd0 + band % 8 : 0xd9)};
    jpeg.append(marker, 2);
  }
  return jpeg;
}

}  // namespace zelk::server
