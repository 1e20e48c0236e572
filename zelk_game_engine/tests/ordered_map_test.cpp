#include "ordered_map.h"

#include <gtest/gtest.h>

#include <string>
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
  EXPECT_TRUE(map.erase("missing").sharesEntriesWith(map));
}

TEST(OrderedMap, CopiesShareStorageAndEqualityFollowsOrder) {
  const OrderedMap<std::string, int> map{{"a", 1}, {"b", 2}};
  const auto copy = map;
  EXPECT_TRUE(copy.sharesEntriesWith(map));
  EXPECT_EQ(copy, (OrderedMap<std::string, int>{{"a", 1}, {"b", 2}}));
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

}  // namespace ordered_map_test
}  // namespace zelk::engine
