#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"

class HeroController;

// The character templates of the content, by code ("001" first).
std::vector<std::shared_ptr<const engine::Template>> CharacterTemplates();

// The run hero: the rig of content/hero (body, collider, probe, movement tuning) with the
// model of the character of that code inside it, animated by the hero. An unknown code falls
// back to the first character. Null, with a log line, when the content has no rig.
HeroController* BuildHero(const std::string& idHero, engine::GameObject* parent = nullptr);
