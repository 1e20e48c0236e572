/*
 * Measures the card catalogue's path from document bytes to stored and reloaded cards, on one
 * synthetic document that is built once and shared. The full path decodes, parses and stores it;
 * two further runs time the checking and the storing apart, and the last one reads a filled cache
 * back. Input is prepared ahead of each timed loop, and whatever writes to disk does so in a
 * temporary folder of its own.
 */
#include "cards/card_catalog_cache.h"
#include "cards/card_catalog_snapshot.h"
#include "catalog_canonical_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zelk::online::cards::detail {
namespace {

// Sets both the number of generated cards and the number the cold load must get back, so the two
// cannot drift apart. At 150 cards a set, 3000 cards fill TW01 to TW20 exactly.
constexpr int catalogSize = 3000;

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// static like the object itself. Later calls return the same application.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// A catalogue the size of the full card pool, with effect texts of a realistic length.
const std::string& documentBody() {
  static const std::string body = [] {
    boost::json::array cards;
    for (int i = 0; i < catalogSize; ++i) {
      char id[16];
      // The quotient picks the set and the remainder the number within it, so no id occurs twice:
      // i = 151 gives TW02-002.
      std::snprintf(id, sizeof id, "TW%02d-%03d", 1 + i / 150, 1 + i % 150);
      cards.push_back(boost::json::object{
          {"category", i % 20 == 0 ? "Leader" : (i % 7 == 0 ? "Event" : "Character")},
          {"id", id},
          {"name", "Benchmark card " + std::to_string(i)},
          {"number", std::to_string(1 + i % 150)},
          {"rarity", "C"},
          {"type", "Saltwind Crew/Harbour"},
          {"color", "Blue/Red"},
          {"effect", "On play: look at the top 3 cards of your deck, reveal up to 1 card of the Harbour type "
                     "and add it to your hand. Then place the rest at the bottom of your deck in any order."},
          {"trigger", i % 3 == 0 ? "Trigger: draw 1 card." : ""},
          {"set", "Benchmark Tides"},
          {"block", std::to_string(1 + i % 4)},
          {"power", "5000"},
          {"attribute", "Wind"},
          {"life", "5"},
          {"counter", "1000"},
          {"cost", "3"},
          {"imageUrl", nullptr},
      });
    }
    // The digest is taken over the finished array that goes into the document below. A card
    // changed between the two steps would no longer agree with contentSha256, which the parser
    // verifies.
    const auto digest = cardCatalogContentSha256(cards);
    return protocol::writeCatalogCanonicalJson(boost::json::object{
        {"schemaVersion", 2},
        {"release", {{"id", "bench-1"}, {"sequence", 1}, {"contentSha256", digest}, {"sourceSha256", std::string(64, 'b')}}},
        {"language", {{"code", "en"}}},
        {"cards", cards},
        {"cardCount", cards.size()},
    });
  }();
  return body;
}

// Decode, verify and store a downloaded document, as one synchronisation does.
void BM_SynchronizeDocument(benchmark::State& state) {
  application();
  QTemporaryDir folder;
  const auto body = QByteArray::fromStdString(documentBody());
  for (auto _ : state) {
    const auto snapshot = parseSnapshot(decodeCardCatalogBody(body, "application/json"));
    // The cache is opened anew in each pass, so opening is part of the time. The folder outlives
    // the loop: the first pass fills an empty cache, later ones replace what the pass before
    // stored.
    openCacheDatabase(folder.path(), QStringLiteral("bench"))->replaceCachedCatalog(snapshot, QDateTime::currentDateTimeUtc());
    benchmark::DoNotOptimize(snapshot.cards.data());
  }
  state.counters["cards"] = catalogSize;
}
BENCHMARK(BM_SynchronizeDocument)->Unit(benchmark::kMillisecond);

// Decoding and verification alone: parse, build every card, digest the card array.
void BM_VerifyDocument(benchmark::State& state) {
  application();
  const auto body = QByteArray::fromStdString(documentBody());
  for (auto _ : state) {
    const auto snapshot = parseSnapshot(decodeCardCatalogBody(body, "application/json"));
    benchmark::DoNotOptimize(snapshot.cards.data());
  }
}
BENCHMARK(BM_VerifyDocument)->Unit(benchmark::kMillisecond);

// The store alone: one transaction of the state row and every card row.
void BM_StoreDocument(benchmark::State& state) {
  application();
  QTemporaryDir folder;
  const auto snapshot = parseSnapshot(documentBody());
  // Opened once ahead of the loop, so that only the replacement is timed, unlike in the
  // synchronisation run.
  auto cache = openCacheDatabase(folder.path(), QStringLiteral("bench"));
  for (auto _ : state) cache->replaceCachedCatalog(snapshot, QDateTime::currentDateTimeUtc());
  // The timer has stopped once the loop ends, so the export does not count. WriteOnly truncates,
  // so a repeated run overwrites the file instead of appending to it.
  if (const char* path = std::getenv("ZELK_BENCH_EXPORT_SQL")) {
    // The same rows as plain SQL, for comparing with the sqlite3 shell's import.
    QFile out(QString::fromLocal8Bit(path));
    if (out.open(QIODevice::WriteOnly)) {
      out.write("PRAGMA journal_mode=WAL;\nCREATE TABLE catalog_cards (language_code TEXT NOT NULL, card_id TEXT NOT NULL, "
                "ordinal INTEGER NOT NULL, card_json TEXT NOT NULL, PRIMARY KEY (language_code, card_id), "
                "UNIQUE (language_code, ordinal));\nBEGIN IMMEDIATE;\n");
      for (std::size_t i = 0; i < snapshot.cardObjects.size(); ++i) {
        // A single quote inside an SQL string literal is written twice, so O'Hara becomes O''Hara.
        // The ids need no such step, being made of letters, digits and a hyphen. Index i must mean
        // the same card in cardObjects and cards.
        auto json = QByteArray::fromStdString(protocol::writeCatalogCanonicalJson(snapshot.cardObjects[i])).replace("'", "''");
        out.write("INSERT INTO catalog_cards VALUES ('en', '" + QByteArray::fromStdString(snapshot.cards[i]->id()) + "', " +
                  QByteArray::number(static_cast<qulonglong>(i)) + ", '" + json + "');\n");
      }
      out.write("COMMIT;\n");
    }
  }
}
BENCHMARK(BM_StoreDocument)->Unit(benchmark::kMillisecond);

// A start without memory: open the scope's file and read one language in order.
void BM_ColdLoad(benchmark::State& state) {
  application();
  QTemporaryDir folder;
  openCacheDatabase(folder.path(), QStringLiteral("bench"))
      ->replaceCachedCatalog(parseSnapshot(documentBody()), QDateTime::currentDateTimeUtc());
  for (auto _ : state) {
    const auto cards = loadCachedCards(folder.path(), QStringLiteral("bench"), "en");
    // A short read would look like a fast one, so a wrong count is reported as an error instead of
    // a time.
    if (cards.size() != catalogSize) state.SkipWithError("cache lost cards");
    benchmark::DoNotOptimize(cards.data());
  }
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::cards::detail
