#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"

class PageMainGame;

// The main screen's share, invite and rate buttons and their three prompt boxes, as the scene
// editor would lay them out; the boxes are published to the page.
void BuildSocialScreens(PageMainGame& page, engine::GameObject* canvas);

// For the state dump: the hub's social fields, the social controller and its friends' board,
// and which prompt boxes show.
nlohmann::json SocialState();
