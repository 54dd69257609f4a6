#pragma once

#include <glm/glm.hpp>

#include "engine/GameObject.h"

// Rules shared by every pickup and barrier of a segment.
namespace track_rules {

// Whether content whose near end is at nearZ may show in the current game state: always in a
// run, only beyond the take-off range while the hero stands (menu, start, flight) and never in
// the other states.
bool MayShowInState(float nearZ);
// The jetpack or the hoverbike is carrying the hero through the air.
bool HeroFlies();
// Where the hero is; the origin until a hero exists.
glm::vec3 HeroPosition();
// Shows an alternate that stands in for content that decided not to show, and starts it.
void StartAlternate(engine::GameObject* other);
// A uniform draw from 0 to 99.
int Percent();

}  // namespace track_rules
