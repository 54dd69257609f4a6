#pragma once

#include "engine/GameObject.h"

class PageMainGame;

// The race's screens: the opponent view panel in the in-run layer (Modules::panelViewEnemy),
// and over everything the result background, the big win/lose text and the result box.
void BuildViewEnemyPanel(PageMainGame& page, engine::GameObject* play);
void BuildRaceResult(PageMainGame& page, engine::GameObject* canvas);
