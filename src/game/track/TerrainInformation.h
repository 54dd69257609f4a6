#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

// The root of a track segment: records the segment's content once and puts it back, at once or
// spread over frames, every time the chain appends the segment again.
class TerrainInformation : public engine::Component {
 public:
  std::string codeTerrain = "A00";
  float lengthTerrain = 5.0f;
  std::vector<std::string> listTerrainRan;
  int percentRan = 0;
  bool supportMenu = true;
  engine::Weak<engine::GameObject> objectTwoSide;
  engine::Weak<engine::GameObject> containDisplays;
  engine::Weak<engine::GameObject> containInsteads;
  engine::Weak<engine::GameObject> coinDisplays;
  engine::Weak<engine::GameObject> coinInsteads;
  std::vector<engine::Weak<engine::GameObject>> listObjectChilds;

  std::vector<engine::Weak<engine::GameObject>> listDisplays;
  std::vector<engine::Weak<engine::GameObject>> listInsteads;
  std::vector<glm::vec3> listOriginPointDisplays;
  std::vector<glm::vec3> listOriginPointInsteads;
  int runReset = 0;
  int typeReset = 0;
  bool startReset = false;
  int handelPerTime = 10;

  void ReadFields(const engine::FieldReader& fields) override;
  void Update() override;

  void GetStart();
  // While the segment is still hidden: the coins of its coin groups wait hidden, as their
  // restore would leave them, instead of showing (and being drawn) until it reaches them.
  void HideWaitingCoins();
  void Restart(bool handleSafe);

 private:
  void RestoreAlternate(size_t i);
  void RestoreDisplay(size_t i);
};
