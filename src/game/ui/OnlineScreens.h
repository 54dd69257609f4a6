#pragma once

#include "engine/GameObject.h"

class PageMainGame;

// The online race's screens on the main canvas: the menu's online button, the find-opponent
// box, the lobby with its room and ranking tabs, the room panel; and the room manager, made
// once at start-up, wired to them and to the main screen.
void BuildOnlineScreens(PageMainGame& page, engine::GameObject* menu, engine::GameObject* canvas);
