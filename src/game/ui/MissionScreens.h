#pragma once

#include "engine/GameObject.h"

class PageMainGame;

// The missions and challenge parts of the main screen as the scene editor would lay them out:
// the menu's two buttons, the two dialogs with their controllers (each on a child of the main
// screen object, so that each dialog's buttons reach its own), and the two in-run panels.
// Publishes what it makes to the page and to Modules.
void BuildMissionScreens(PageMainGame& page, engine::GameObject* canvas);
