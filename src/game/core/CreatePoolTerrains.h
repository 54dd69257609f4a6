#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

// One scene's segment codes, in order.
struct ListCodeTerrain {
  std::vector<std::string> listTerrain;
};

// One scene's segment objects, parallel to its codes; an entry is empty where a code had no
// template.
struct ListUseTerrain {
  std::vector<engine::Weak<engine::GameObject>> listTerrain;
};

// The pool of track segments, built once at start-up, one segment per physics step so the
// loading screen keeps moving, and reused by the track for the whole process.
class CreatePoolTerrains : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::Template>> listTypeTerrain;
  std::vector<ListCodeTerrain> listSceneTerrain;
  std::vector<ListUseTerrain> listUseTerrain;
  int totalObject = 0;
  int runTime = 0;
  bool mesStart = false;
  int indexI = 0;
  int indexJ = 0;
  std::vector<engine::Weak<engine::GameObject>> listTerrainNow;

  void Awake() override;
  void FixedUpdate() override;

  void CallStart();
  float GetPercent() const;
  static CreatePoolTerrains* Find();

 private:
  std::shared_ptr<const engine::Template> TemplateFor(const std::string& code) const;
  void BuildOne();
};
