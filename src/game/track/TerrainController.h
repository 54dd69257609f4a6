#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "game/core/Modules.h"

class CreatePoolTerrains;
class TerrainInformation;

// The track: a short chain of pooled segments that moves towards the standing hero, retires
// what has passed and appends the next code of the scene. It also ramps the game speed, adds
// the distance score, switches to and from the bonus road and remembers where a run ended.
class TerrainController : public engine::Component, public TrackPositionSource {
 public:
  int indexScenesNow = 0;
  std::vector<int> listIndexScenesNormal;
  std::vector<int> listIndexScenesBonus;
  int maxShowTerrainFront = 4;
  int maxShowTerrainBack = 4;
  int originMaxShowFront = 4;
  int originMaxShowBack = 4;
  int runFront = 1;
  std::vector<engine::Weak<engine::GameObject>> listShowTerrain;
  int runCodeTerrain = 0;
  float pointCodeTerrain = 0.0f;
  std::string listCodeTerrain;
  float numEditSpeed = 0.75f;
  float pointBySpeed = 1.0f;
  float timeChangeSpeed = 3.0f;
  float stepSpeedMove = 0.001f;
  float destanShowMore = 15.0f;
  std::shared_ptr<const engine::Template> effectAvatar;
  engine::Weak<engine::GameObject> containEffectAvatar;
  float oldSpeedGame = 1.0f;
  int oldIndexScenesNow = -1;
  float pointFirst = 0.0f;
  float distanEffect = 3.0f;
  float speedEffect = 0.25f;
  float oldTimeEffect = 0.0f;
  float oldTimeLoad = 0.0f;
  // The hero's ground probe, once a hero exists: the height of the ground under it.
  std::function<float()> groundNear;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void ResetTerrain();
  void SetNewScene(int indexScene);
  void SetBonusScene();
  glm::vec4 GetPointRunTerrain() override;
  const std::string& ListCodeTerrain() const override { return listCodeTerrain; }

  void AddNewTerrain(bool handleSafe);
  void GetListCodeTerrainNow();
  void UpdateSpeedMap();
  void UpdateSpeedBack();
  void CreateEffectAvatar(std::shared_ptr<const engine::Texture> image, const std::string& text);
  void LoadImage(const std::string& url);

  // The chain's segments, oldest first.
  engine::GameObject* Segment(size_t i) const { return listShowTerrain[i].get(); }
  static TerrainController* Find();

 private:
  CreatePoolTerrains* Pool() const;
  std::vector<engine::Weak<engine::GameObject>>* SceneObjects(int scene) const;
  void ClearChain();
  void MoveChain(float dz);
  void UpdateScoreLabel();
  void UpdateRivalMarker();
  void PollImage();

  std::shared_ptr<engine::HttpRequest> imageRequest_;
  std::string imageUrl_;
};

float SegmentLength(const engine::GameObject* segment);
float SegmentZ(const engine::GameObject* segment);
TerrainInformation* SegmentInfo(const engine::GameObject* segment);
