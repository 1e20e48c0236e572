/*
 * Runs a table of button labels through SceneText and compares the English results, then checks
 * three further texts, two of which carry a count.
 */
#include "game_scene/scene_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zelk::online::game_scene {
namespace scene_text_test {

TEST(SceneTextTest, FrenchLabelsReadInEnglish) {
  // The first two rows spell û once as the code points C3 and BB, its UTF-8 bytes read singly, and
  // once as FB; both must translate. Pass is already English and stays, and Reposerle stays
  // because the verb must end there as a word.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Payer co\u00C3\u00BBt", "Pay cost"},  {"Payer co\u00FBt", "Pay cost"},
      {"Valider ordre", "Validate order"},    {"Reposer", "Rest"},
      {"Reposer le Leader", "Rest Leader"},   {"Reposer 2 DON", "Rest 2 DON"},
      {"Redresser ce Perso", "Set active ce Perso"}, {"Bloquer avec Vigie", "Block with Vigie"},
      {"Contrer avec Vigie", "Counter with Vigie"},  {"Ne pas remplacer", "Do not replace"},
      {"Passer", "Pass"},                     {"Pass", "Pass"},
      {"Reposerle", "Reposerle"},
  };
  for (const auto& [french, english] : cases) EXPECT_EQ(SceneText::actionButtonLabel(french), english) << french;
  EXPECT_EQ(SceneText::addDonAmount(2), "Add 2 DON");
  EXPECT_EQ(SceneText::endTurn(), "End Turn");
  EXPECT_EQ(SceneText::maxDonSelection(3), "Choose up to 3 DON!! cards.");
}

}  // namespace scene_text_test
}  // namespace zelk::online::game_scene
