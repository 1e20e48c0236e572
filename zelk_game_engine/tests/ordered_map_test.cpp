/*
 * Exercises OrderedMap as an immutable map whose set and erase return a new map and leave the
 * source as it was. Order is compared through keysOf, which walks the map and collects its keys,
 * while values are read with at and find. The last test repeats these checks for sizes 0 to 20
 * against maps built in two different ways.
 */
#include "ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zelk::engine {
namespace ordered_map_test {

std::vector<std::string> keysOf(const OrderedMap<std::string, int>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(OrderedMap, KeepsFirstInsertionOrderWhenAValueIsReplaced) {
  const OrderedMap<std::string, int> map{{"b", 1}, {"a", 2}, {"c", 3}};
  // Replacing "a" leaves it in second place, while the new key "d" goes to the end.
  const auto replaced = map.set("a", 20).set("d", 4);
  EXPECT_EQ(keysOf(replaced), (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_EQ(replaced.at("a"), 20);
  EXPECT_EQ(map.at("a"), 2) << "the original map is never changed";
}

TEST(OrderedMap, ErasingKeepsTheOrderOfTheRestAndLookupStillWorks) {
  const OrderedMap<std::string, int> map{{"x", 1}, {"y", 2}, {"z", 3}};
  const auto erased = map.erase("y");
  EXPECT_EQ(keysOf(erased), (std::vector<std::string>{"x", "z"}));
  ASSERT_NE(erased.find("z"), nullptr);
  EXPECT_EQ(*erased.find("z"), 3);
  EXPECT_EQ(erased.find("y"), nullptr);
  // Erasing an absent key changes nothing, so the result is expected to share the source's entries
  // instead of holding a copy.
  EXPECT_TRUE(map.erase("missing").sharesEntriesWith(map));
}

TEST(OrderedMap, CopiesShareStorageAndEqualityFollowsOrder) {
  const OrderedMap<std::string, int> map{{"a", 1}, {"b", 2}};
  const auto copy = map;
  EXPECT_TRUE(copy.sharesEntriesWith(map));
  EXPECT_EQ(copy, (OrderedMap<std::string, int>{{"a", 1}, {"b", 2}}));
  // The same pairs in another order make an unequal map, so order is part of the value.
  EXPECT_NE(copy, (OrderedMap<std::string, int>{{"b", 2}, {"a", 1}}));
  EXPECT_THROW((void)map.at("c"), std::out_of_range);
}

TEST(OrderedMap, AKeyGivenTwiceInTheListKeepsItsFirstPlaceAndItsLastValue) {
  const OrderedMap<std::string, int> map(std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}});
  EXPECT_EQ(keysOf(map), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(map.at("a"), 3);
  EXPECT_EQ(map.at("c"), 4);
  const OrderedMap<std::string, int> distinct(std::vector<std::pair<std::string, int>>{{"x", 1}, {"y", 2}});
  EXPECT_EQ(keysOf(distinct), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(distinct.at("y"), 2);
}

// Small maps are searched in order and larger ones by hash: growing and shrinking a map
// across that size, built key by key or from a list with repeats, keeps every key, its
// place and its last value.
TEST(OrderedMap, KeepsKeysPlacesAndValuesAcrossEverySize) {
  for (std::size_t size = 0; size <= 20; ++size) {
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, int>> listed;
    OrderedMap<std::string, int> grown;
    for (std::size_t i = 0; i < size; ++i) {
      keys.push_back("key-" + std::to_string(i));
      listed.emplace_back(keys.back(), static_cast<int>(i));
      // Every other key is given twice; the later value holds.
      if (i % 2 == 1) listed.emplace_back(keys[i / 2], 100 + static_cast<int>(i));
      grown = grown.set(keys.back(), static_cast<int>(i));
      // Mirrors the repeat added to the list, so both maps receive the same pairs in the same
      // sequence. At i = 5 this overwrites keys[2] with 105.
      if (i % 2 == 1) grown = grown.set(keys[i / 2], 100 + static_cast<int>(i));
    }
    const OrderedMap<std::string, int> built(listed);
    // std::as_const makes both pointers the same const type, which the braced list needs to deduce
    // its element type.
    for (const OrderedMap<std::string, int>* map : {&std::as_const(grown), &built}) {
      SCOPED_TRACE("size " + std::to_string(size));
      EXPECT_EQ(keysOf(*map), keys);
      for (std::size_t i = 0; i < size; ++i) {
        // Key i is repeated only at the odd step 2i + 1, since that step halves to i. With size 6,
        // key 2 is repeated at step 5 and holds 105, while key 3 would need step 7 and keeps 3.
        const std::size_t lastRepeat = 2 * i + 1;
        const int expected = lastRepeat < size ? 100 + static_cast<int>(lastRepeat) : static_cast<int>(i);
        // The assertion ends the test on a null result, before the next line dereferences it.
        ASSERT_NE(map->find(keys[i]), nullptr);
        EXPECT_EQ(*map->find(keys[i]), expected);
      }
      EXPECT_EQ(map->find("absent"), nullptr);
    }
    EXPECT_EQ(grown, built);
    // An empty map has no front key to erase.
    if (size == 0) continue;
    const OrderedMap<std::string, int> erased = built.erase(keys.front());
    EXPECT_EQ(erased.size(), size - 1);
    EXPECT_EQ(erased.find(keys.front()), nullptr);
    // At size 1 the front and back keys are the same, so the back key has just been erased.
    if (size > 1) {
      ASSERT_NE(erased.find(keys.back()), nullptr);
      EXPECT_EQ(*erased.find(keys.back()), *built.find(keys.back()));
    }
  }
}

}  // namespace ordered_map_test
}  // namespace zelk::engine
