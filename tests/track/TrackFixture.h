#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/track/TerrainController.h"
#include "support/TestWorld.h"

// A small track: segment templates made from JSON, a pool built the way the loading screen
// builds it, and the track controller on the camera.
class TrackTest : public TestWorld {
 public:
  // A segment template with a code, a length and optional extra TerrainInformation fields.
  static nlohmann::json Segment(const std::string& code, float length,
                                nlohmann::json fields = nlohmann::json::object(),
                                nlohmann::json children = nlohmann::json::array());

 protected:
  void SetUp() override;
  void AddTemplate(const nlohmann::json& node);
  // Builds the pool for these scenes, one segment per physics step.
  void BuildPool(const std::vector<std::vector<std::string>>& scenes);
  TerrainController* MakeTrack(nlohmann::json fields = nlohmann::json::object());
  void Frames(int count, float step = 1.0f / 60.0f);
  std::vector<std::string> ChainCodes() const;
  std::vector<float> ChainZ() const;

  CreatePoolTerrains* pool_ = nullptr;
  TerrainController* track_ = nullptr;
  std::vector<std::shared_ptr<const engine::Template>> templates_;
};
