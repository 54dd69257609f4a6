#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"

// Makes the scenery components known to templates.
void RegisterSceneryComponents();

// The game scene's scenery, from the content's scenery templates: the camera's fog and sky
// components, the curved-world drift (wired to the settings dialog's switch) and the far city
// backdrop. A missing template is logged and its part left out.
void BuildScenery(engine::GameObject& camera, engine::GameObject* settingsBox);

// The sky's turn, the four bend values, whether the drift object is shown and the fog range.
nlohmann::json SceneryState();
