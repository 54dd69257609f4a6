#pragma once

#include "engine/GameObject.h"

class PageMainGame;
class PageOpenMysteryBox;

// The main screen's interface as the scene editor would lay it out: the menu and in-run
// layers, the in-run boxes, the guide, and the page holders around a run. Publishes what it
// makes to the page and to Modules.
void BuildRunScreen(PageMainGame& page, engine::GameObject* containMainGame);

// The mystery-box page in its holder (Modules::containOpenBox), its animated parts made from
// the content templates.
PageOpenMysteryBox* BuildMysteryBoxPage();
