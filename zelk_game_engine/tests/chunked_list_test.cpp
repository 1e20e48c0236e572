/*
 * Checks a persistent list: appending or setting returns a new list and leaves the old one as it
 * was, while reading works as with an ordinary sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chunked_list.h"

namespace zelk::engine {
namespace chunked_list_test {

ChunkedList<std::string> numbers(int count) {
  ChunkedList<std::string> list;
  // The result must be assigned back, because pushBack does not change the list it is called on.
  for (int i = 0; i < count; ++i) list = list.pushBack(std::to_string(i));
  return list;
}

TEST(ChunkedList, AppendingSharesEveryEarlierItemAndLeavesTheOriginalAlone) {
  const auto list = numbers(70);
  const auto longer = list.pushBack("70");
  ASSERT_EQ(list.size(), 70u);
  ASSERT_EQ(longer.size(), 71u);
  // Addresses are compared, not values, so this proves that both lists refer to the very same
  // items.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(&list[i], &longer[i]) << i;
  EXPECT_EQ(longer.back(), "70");
  EXPECT_EQ(list.back(), "69");
}

TEST(ChunkedList, SetReplacesOneItemInAFullChunkOrInTheTail) {
  const auto list = numbers(40);
  // Of the 40 items, index 5 covers the full chunk and index 35 the tail, two places where an item
  // can be stored.
  for (const std::size_t index : {std::size_t{5}, std::size_t{35}}) {
    const auto changed = list.set(index, "x");
    EXPECT_EQ(changed[index], "x");
    EXPECT_EQ(list[index], std::to_string(index));
    EXPECT_EQ(changed.size(), 40u);
    EXPECT_EQ(changed[39], "39");
    EXPECT_EQ(changed[0], "0");
  }
}

TEST(ChunkedList, ReadsLikeAList) {
  const auto list = numbers(65);
  EXPECT_EQ(list.vector().size(), 65u);
  // The items are 0 to 64; 10 to 64 have two digits, which makes 55.
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const std::string& s) { return s.size() == 2; }), 55);
  EXPECT_EQ(*std::prev(list.end()), "64");
  EXPECT_EQ(list.end() - list.begin(), 65);
  EXPECT_EQ(list, ChunkedList<std::string>(list.vector()));
  EXPECT_FALSE(list == numbers(64));
  EXPECT_TRUE(ChunkedList<std::string>{}.empty());
  EXPECT_EQ(ChunkedList<std::string>(ImmutableList<std::string>{"a", "b"}).back(), "b");
}

}  // namespace chunked_list_test
}  // namespace zelk::engine
