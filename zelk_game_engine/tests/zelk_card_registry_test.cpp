/*
 * Checks the card registry's lookup by id, its joined map and the built-in table of the engine
 * against one another. For the allocation test the program's global operator new is replaced by
 * one that counts while a flag is set, which affects everything linked into this test binary. The
 * card totals are written out as numbers, so adding or removing a card means updating them in
 * several tests.
 */
#include "cards/zelk_card_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "game_engine.h"

// Counts the allocations made while a test asks for it. Sanitizer builds bring their own
// allocator, so there the count is not taken.
#if !defined(__SANITIZE_ADDRESS__)
#define ZELK_COUNTS_ALLOCATIONS 1
namespace {
// Thread-local, so allocations made by other threads do not enter the count.
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;
}  // namespace

// The replacement pairs malloc with free itself; the compiler, seeing both, takes them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (countingAllocations) ++allocationCount;
  // malloc(0) may return null, which would read as a failure here, so at least one byte is
  // requested.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both delete forms must hand it to
// free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
#endif

namespace zelk::engine {
namespace zelk_card_registry_test {

TEST(ZelkCardRegistry, LooksUpExactIdsOnly) {
  const CardDefinition* first = ZelkCardRegistry::definition("TW01-001");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, "TW01-001");
  ASSERT_NE(ZelkCardRegistry::definition("P-161"), nullptr);
  ASSERT_NE(ZelkCardRegistry::definition("TW17-999_4"), nullptr);
  // Near misses of real ids stand beside malformed ones: another letter case, a trailing space, a
  // missing prefix or number, and the empty string.
  for (const char* absent : {"", "tw01-001", "P-156", "P-157", "P-160", "TW17-009", "TW01-122", "XX01-001", "TW01",
                             "-001", "TW01-001 "}) {
    EXPECT_EQ(ZelkCardRegistry::definition(absent), nullptr) << absent;
  }
}

TEST(ZelkCardRegistry, LooksUpWithoutAllocatingAfterTheFirstCall) {
  // Any setup done by the first lookup happens here, outside the counted stretch.
  ASSERT_NE(ZelkCardRegistry::definition("TW01-001"), nullptr);
#if defined(ZELK_COUNTS_ALLOCATIONS)
  // Built before counting starts, since 64 characters need heap memory. A lookup that copied its
  // argument into a std::string would show up with this id, whereas the short ids could fit in the
  // string's internal buffer.
  const std::string longAbsent(64, 'x');
  allocationCount = 0;
  countingAllocations = true;
  const CardDefinition* found = ZelkCardRegistry::definition("ST13-019");
  const CardDefinition* suffixed = ZelkCardRegistry::definition("TW17-999_3");
  const CardDefinition* absent = ZelkCardRegistry::definition(longAbsent);
  // Counting ends before the checks, because the test framework may allocate too.
  countingAllocations = false;
  EXPECT_EQ(allocationCount, 0);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(suffixed, nullptr);
  EXPECT_EQ(found->id, "ST13-019");
  EXPECT_EQ(suffixed->id, "TW17-999_3");
  EXPECT_EQ(absent, nullptr);
#endif
}

TEST(ZelkCardRegistry, JoinsEverySetInSetOrder) {
  const CardRegistryMap& joined = ZelkCardRegistry::nativeDefinitions();
  ASSERT_EQ(joined.size(), 2790u);
  EXPECT_EQ(joined.entries().front().first, "TW01-001");
  EXPECT_EQ(joined.entries().back().first, "P-161");
  const auto& entries = joined.entries();
  std::size_t lastTw17 = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].first == "TW17-999_4") lastTw17 = i;
  }
  // Guards the index below, which reads the entry right after "TW17-999_4".
  ASSERT_LT(lastTw17 + 1, entries.size());
  EXPECT_EQ(entries[lastTw17 + 1].first, "EB01-001");

  std::map<std::string, int> totals;
  // Groups ids by prefix: "TW01-001" counts under "TW", "P-161" under "P". The four totals add up
  // to 2790, and an unexpected prefix would add a key and fail the comparison.
  for (const auto& [id, definition] : joined) totals[id.substr(0, id.starts_with("P-") ? 1 : 2)]++;
  EXPECT_EQ(totals, (std::map<std::string, int>{{"TW", 2005}, {"EB", 245}, {"ST", 382}, {"P", 158}}));
  // Compares addresses: a second call must return the same map, not an equal copy.
  EXPECT_EQ(&ZelkCardRegistry::nativeDefinitions(), &joined);
}

TEST(ZelkCardRegistry, LookupAndJoinShareEveryDefinition) {
  const CardRegistryMap& all = detail::allDefinitions();
  ASSERT_EQ(all.size(), 2790u);
  std::size_t position = 0;
  for (const auto& [id, definition] : ZelkCardRegistry::nativeDefinitions()) {
    // The definitions are compared as pointers, so an equal copy would fail. The position moves in
    // step with the loop, so both maps must also agree in order.
    ASSERT_EQ(ZelkCardRegistry::definition(id), definition) << id;
    ASSERT_EQ(definition->id, id);
    ASSERT_EQ(all.entries()[position].first, id);
    ASSERT_EQ(all.entries()[position].second, definition) << id;
    ++position;
  }
}

TEST(ZelkCardRegistry, StartsMatchesFromTheBuiltInTable) {
  const GameEngine::CardTable& table = GameEngine::builtInCardTable();
  ASSERT_EQ(table.size(), 2790u);
  const CardDefinition* leader = ZelkCardRegistry::definition("TW12-001");
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(table.at("TW12-001"), *leader);
  EXPECT_TRUE(table.at("TW12-001").colors.sharesItemsWith(leader->colors));
}

}  // namespace zelk_card_registry_test
}  // namespace zelk::engine
