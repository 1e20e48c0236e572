/*
 * Builds scene view models in memory and turns their card and DON!! lists into plain strings that
 * a test can compare in one step. A side is put together from a Leader card and a fixed life pile,
 * and a scene from two such sides. Each builder returns a fresh value, so a test can change its
 * scene without touching another.
 */
#pragma once

#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "support/scene_fixtures.h"

namespace zelk::test {

// Scenes built record by record for the local projection: "me" against "them" in the main
// phase of turn 3, no public state.

inline online::game_scene::SceneBoardCard projectionBoardCard(const std::string& instanceId,
                                                              const std::string& cardId = "ZT-010",
                                                              std::vector<std::string> attachedDon = {}) {
  return online::game_scene::SceneBoardCard{
      .instanceId = instanceId,
      .cardId = cardId,
      .attachedDonIds = engine::ImmutableList<std::string>(std::move(attachedDon)),
      .basePower = 5000};
}

// Ids count from 1 while the rested check uses the index from 0, so the first restedFirst entries
// are rested: projectionDons("me", 3, 1) gives me:don:1 rested, then me:don:2 and me:don:3 not
// rested. A count of 0 gives an empty list.
inline engine::ImmutableList<online::game_scene::SceneDonView> projectionDons(const std::string& owner, int count,
                                                                              int restedFirst = 0) {
  std::vector<online::game_scene::SceneDonView> dons;
  for (int i = 0; i < count; ++i)
    dons.push_back({.id = owner + ":don:" + std::to_string(i + 1), .rested = i < restedFirst});
  return engine::ImmutableList<online::game_scene::SceneDonView>(std::move(dons));
}

inline online::game_scene::ScenePlayerView projectionSide(const std::string& playerId, bool isSelf) {
  online::game_scene::ScenePlayerView side;
  side.playerId = playerId;
  side.isSelf = isSelf;
  side.deckCount = 30;
  side.lifeCount = 4;
  // As many face-down cards as lifeCount says; change both together, or the side contradicts
  // itself.
  side.life = engine::ImmutableList<online::game_scene::SceneLifeCard>(
      std::vector<online::game_scene::SceneLifeCard>(4, online::game_scene::SceneLifeCard::faceDown()));
  side.leader = projectionBoardCard(playerId + "-leader", "ZT-001");
  return side;
}

inline online::game_scene::SceneViewModel projectionScene() {
  online::game_scene::SceneViewModel scene;
  scene.viewerPlayerId = "me";
  scene.status = engine::GameStatus::inProgress;
  scene.phase = engine::GamePhase::main;
  scene.turnNumber = 3;
  scene.activePlayerId = "me";
  scene.self = projectionSide("me", true);
  scene.opponent = projectionSide("them", false);
  return scene;
}

// A null card is accepted and leaves cardId empty.
inline online::game_scene::SceneHandCard projectionHandCard(const std::string& instanceId,
                                                            const online::game_scene::TidewakeCardPtr& card) {
  return online::game_scene::SceneHandCard{.instanceId = instanceId, .cardId = card ? card->id() : "", .card = card};
}

// Rested entries get the suffix "(r)", so one comparison covers order, identity and state: a
// rested me:don:1 reads "me:don:1(r)".
inline std::vector<std::string> donIds(const engine::ImmutableList<online::game_scene::SceneDonView>& dons) {
  std::vector<std::string> ids;
  for (const auto& don : dons) ids.push_back(don.id + (don.rested ? "(r)" : ""));
  return ids;
}

// Gives instance ids in list order, not cardId, which several cards can share.
inline std::vector<std::string> cardIds(const engine::ImmutableList<online::game_scene::SceneBoardCard>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.instanceId);
  return ids;
}

inline std::vector<std::string> cardIds(const engine::ImmutableList<online::game_scene::SceneHandCard>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.instanceId);
  return ids;
}

}  // namespace zelk::test
