#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "recent_list.h"

namespace zelk::engine {
namespace recent_list_test {

template <typename List>
List appended(List list, int from, int count) {
  for (int i = from; i < from + count; ++i) list = list.pushBack(std::to_string(i));
  return list;
}

// What the list must read as: the newest `kept` of the items, oldest first.
std::vector<std::string> newest(int from, int count, std::size_t kept) {
  std::vector<std::string> items;
  for (int i = from; i < from + count; ++i) items.push_back(std::to_string(i));
  if (items.size() > kept) items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(kept));
  return items;
}

TEST(RecentList, AppendingKeepsExactlyTheNewestItemsInOrder) {
  // Short of one chunk, across chunk ends, exactly full, and many times over.
  for (const int count : {0, 1, 7, 8, 9, 63, 64, 65, 72, 73, 200}) {
    const auto list = appended(RecentList<std::string, 64>{}, 0, count);
    EXPECT_EQ(list.vector(), newest(0, count, 64)) << count;
    EXPECT_EQ(list.size(), newest(0, count, 64).size()) << count;
    if (count > 0) {
      EXPECT_EQ(list.back(), std::to_string(count - 1)) << count;
    }
  }
  // Fewer kept than a chunk holds.
  for (const int count : {2, 3, 4, 9, 17}) {
    EXPECT_EQ(appended(RecentList<std::string, 3>{}, 0, count).vector(), newest(0, count, 3)) << count;
  }
}

TEST(RecentList, AppendingLeavesTheOriginalAloneAndSharesWhatBothKeep) {
  const auto list = appended(RecentList<std::string, 64>{}, 0, 70);
  const auto longer = list.pushBack("70");
  EXPECT_EQ(list.vector(), newest(0, 70, 64));
  EXPECT_EQ(longer.vector(), newest(0, 71, 64));
  // Both keep items 7 to 69; every full chunk among them is the same storage.
  for (std::size_t i = 1; i + 8 < list.size(); ++i) EXPECT_EQ(&list[i], &longer[i - 1]) << i;
  EXPECT_TRUE(list.sharesItemsWith(list));
  EXPECT_FALSE(list.sharesItemsWith(longer));
}

TEST(RecentList, AStoredListLongerThanKeptIsHeldWholeUntilAppendedTo) {
  std::vector<std::string> stored;
  for (int i = 0; i < 80; ++i) stored.push_back(std::to_string(i));
  const RecentList<std::string, 64> list(stored);
  EXPECT_EQ(list.vector(), stored);
  EXPECT_EQ(list.pushBack("80").vector(), newest(0, 81, 64));
}

TEST(RecentList, ReadsLikeAListAndComparesByItems) {
  const auto list = appended(RecentList<std::string, 64>{}, 0, 75);
  // The same items laid out from their first chunk, without skipped ones.
  const RecentList<std::string, 64> rebuilt(list.vector());
  EXPECT_EQ(list, rebuilt);
  EXPECT_FALSE(list == appended(RecentList<std::string, 64>{}, 1, 75));
  EXPECT_FALSE(list == appended(RecentList<std::string, 64>{}, 0, 74));
  EXPECT_EQ(list.front(), "11");
  EXPECT_EQ(*std::prev(list.end()), "74");
  EXPECT_EQ(list.end() - list.begin(), 64);
  EXPECT_EQ(std::find(list.begin(), list.end(), "40") - list.begin(), 29);
  EXPECT_TRUE((RecentList<std::string, 64>{}).empty());
  EXPECT_EQ((RecentList<std::string, 64>(ImmutableList<std::string>{"a", "b"})).back(), "b");
}

}  // namespace recent_list_test
}  // namespace zelk::engine
