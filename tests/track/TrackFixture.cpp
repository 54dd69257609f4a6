/*
 * Builds the small world that the track tests run in and reads its state back. Templates gather in
 * a list, BuildPool hands that list to a new pool, and MakeTrack adds the controller that shows
 * the segments, so the calls belong in that order. The chain readers go through the controller and
 * need MakeTrack to have run.
 */
#include "TrackFixture.h"

#include "engine/FieldReader.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/track/TerrainInformation.h"

void TrackTest::SetUp() {
  TestWorld::SetUp();
  RegisterGameComponents();
  // Tests start outside the tutorial; one that needs it sets "YES" before making the track.
  Modules::gameGuide = "NO";
}

nlohmann::json TrackTest::Segment(const std::string& code, float length, nlohmann::json fields,
                                  nlohmann::json children) {
  // Written after the caller's fields, so the code and length arguments win over entries of the
  // same name.
  fields["codeTerrain"] = code;
  fields["lengthTerrain"] = length;
  return {{"name", "seg_" + code},
          {"components", {{{"type", "TerrainInformation"}, {"fields", fields}}}},
          {"children", children}};
}

void TrackTest::AddTemplate(const nlohmann::json& node) {
  templates_.push_back(std::make_shared<const engine::Template>(engine::Template::FromJson(node)));
}

void TrackTest::BuildPool(const std::vector<std::vector<std::string>>& scenes) {
  engine::GameObject* object = engine::Engine::Get().CreateObject("PoolTerrains");
  pool_ = object->AddComponent<CreatePoolTerrains>();
  pool_->listTypeTerrain = templates_;
  for (const auto& codes : scenes) pool_->listSceneTerrain.push_back({codes});
  Modules::poolTerrains = object;
  pool_->CallStart();
  while (pool_->GetPercent() < 1.0f) engine::Engine::Get().Tick(0.02f);
}

TerrainController* TrackTest::MakeTrack(nlohmann::json fields) {
  engine::GameObject* camera = engine::Engine::Get().CreateObject("Main Camera");
  // The camera stays inactive while the controller is added and its fields are read, so it first
  // becomes active with its settings in place.
  camera->SetActive(false);
  track_ = camera->AddComponent<TerrainController>();
  track_->ReadFields(engine::FieldReader(fields, camera, "test"));
  camera->SetActive(true);
  return track_;
}

void TrackTest::Frames(int count, float step) {
  for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(step);
}

std::vector<std::string> TrackTest::ChainCodes() const {
  std::vector<std::string> codes;
  for (const auto& segment : track_->listShowTerrain)
    codes.push_back(SegmentInfo(segment.get())->codeTerrain);
  return codes;
}

std::vector<float> TrackTest::ChainZ() const {
  std::vector<float> z;
  for (const auto& segment : track_->listShowTerrain) z.push_back(SegmentZ(segment.get()));
  return z;
}
