#include "competitive_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace zelk::protocol {
namespace {

// Reprints and cards restricted across every block: block "X" whatever the table says.
constexpr std::array<std::string_view, 32> blockXCards{
    "EB01-006", "EB02-061", "EB03-061", "EB04-044", "TW01-016", "TW01-120", "TW02-013", "TW03-122",
    "TW04-083", "TW05-069", "TW05-074", "TW05-119", "TW06-118", "TW06-119", "TW07-051", "TW08-118",
    "TW09-004", "TW09-051", "TW09-093", "TW09-118", "TW09-119", "TW10-119", "TW11-118", "TW12-118",
    "TW13-118", "TW13-119", "TW13-120", "TW14-119", "TW15-118", "TW16-063", "TW16-065", "TW16-073"};

// Early cards reprinted into the fourth block, which they count as.
constexpr std::array<std::string_view, 15> block4Cards{"TW01-039", "TW01-055", "TW02-005", "TW02-068", "TW03-008",
                                                       "TW03-044", "TW03-048", "TW03-072", "TW03-097", "TW04-016",
                                                       "TW04-077", "TW04-096", "ST01-011", "ST02-007", "ST06-008"};

constexpr std::array<std::string_view, 3> unlimitedCards{"TW01-075", "TW08-072", "TW16-042"};
// No card is limited to one copy at present; the rule stays so that one can be.
constexpr std::array<std::string_view, 0> singleCopyCards{};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A run of numbers first..last in one or more sets, all of one block.
struct BlockRun {
  std::initializer_list<std::string_view> sets;
  int first;
  int last;
  std::string_view block;
};

std::string cardId(std::string_view set, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return std::string(set) + "-" + digits;
}

std::unordered_map<std::string, std::string_view> buildBlockTable() {
  const BlockRun runs[] = {
      {{"TW01", "TW02"}, 1, 121, "1"},
      {{"TW03"}, 1, 123, "1"},
      {{"TW04"}, 1, 119, "1"},
      {{"TW05", "TW06", "TW07", "TW08"}, 1, 119, "2"},
      {{"TW09", "TW10", "TW11", "TW12"}, 1, 119, "3"},
      {{"TW13", "TW14"}, 1, 120, "4"},
      {{"TW15"}, 1, 119, "4"},
      {{"TW16"}, 1, 119, "5"},
      {{"EB01"}, 1, 61, "2"},
      {{"EB02"}, 1, 61, "3"},
      {{"EB03"}, 1, 62, "4"},
      {{"EB04"}, 1, 61, "4"},
      {{"PRB01"}, 1, 1, "3"},
      {{"PRB02"}, 1, 18, "3"},
      {{"ST01", "ST02", "ST03", "ST04", "ST05", "ST06", "ST07"}, 1, 17, "1"},
      {{"ST08", "ST09"}, 1, 15, "1"},
      {{"ST10", "ST12", "ST14"}, 1, 17, "2"},
      {{"ST11"}, 1, 5, "2"},
      {{"ST13"}, 1, 19, "2"},
      {{"ST15", "ST16", "ST17", "ST18", "ST19", "ST20", "ST23", "ST24", "ST25", "ST26", "ST27", "ST28"}, 1, 5, "3"},
      {{"ST21", "ST22"}, 1, 17, "3"},
      {{"ST29"}, 1, 17, "4"},
      {{"ST30"}, 1, 17, "5"},
      {{"ST31", "ST32", "ST33", "ST34", "ST35"}, 1, 5, "5"},
      {{"ST36"}, 1, 1, "5"},
      {{"ST36"}, 2, 2, "4"},
      {{"ST36"}, 3, 3, "5"},
      {{"ST36"}, 4, 5, "6"},
      {{"P"}, 1, 39, "1"},
      {{"P"}, 40, 70, "2"},
      {{"P"}, 71, 71, "3"},
      {{"P"}, 72, 76, "2"},
      {{"P"}, 77, 100, "3"},
      {{"P"}, 101, 121, "4"},
      {{"P"}, 122, 155, "5"},
      {{"P"}, 158, 159, "5"},
      {{"P"}, 161, 161, "5"},
  };
  constexpr int tw17Numbers[] = {1,  3,  4,  5,  7,  12, 13, 15, 20, 22, 24, 25, 26, 27,  28,  29,  31,  34,  58,  60,  62,  63, 64, 65,
                                 71, 72, 79, 80, 81, 82, 83, 84, 87, 89, 90, 91, 93, 95, 96, 99, 104, 105, 106, 109, 112, 114, 119};

  std::unordered_map<std::string, std::string_view> table;
  table.reserve(2800);
  for (const auto& run : runs) {
    for (const auto set : run.sets) {
      for (int number = run.first; number <= run.last; ++number) table[cardId(set, number)] = run.block;
    }
  }
  for (const int number : tw17Numbers) table[cardId("TW17", number)] = "5";
  table["TW17-999_3"] = "5";
  table["TW17-999_4"] = "5";
  for (const auto* id : {"TW15-096"}) table[id] = "-";
  for (const auto* id : {"TW16-063", "TW16-065", "TW16-073", "TW17-005", "TW17-022", "TW17-062", "TW17-112"}) {
    table[id] = "X";
  }
  return table;
}

}  // namespace

const std::unordered_map<std::string, std::string_view>& detail::onlineBlockTable() {
  static const auto table = buildBlockTable();
  return table;
}

std::string_view onlineEffectiveBlockForCardId(std::string_view cardId) {
  if (contains(blockXCards, cardId)) return "X";
  if (contains(block4Cards, cardId)) return "4";
  const auto& table = detail::onlineBlockTable();
  const auto found = table.find(std::string(cardId));
  return found == table.end() ? std::string_view() : found->second;
}

std::optional<int> onlineOfficialCopyLimitForCard(std::string_view cardId) {
  if (contains(singleCopyCards, cardId)) return 1;
  if (contains(unlimitedCards, cardId)) return std::nullopt;
  return 4;
}

}  // namespace zelk::protocol
