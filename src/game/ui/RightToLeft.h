#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// Lays a part of the interface out the other way round for the languages read from right to
// left: every widget's place is mirrored about its parent's middle and text set to one side
// moves to the other; bars fill from the right. Pictures themselves are not turned; arrows drawn as
// text ("<") turn by themselves, as right-to-left text mirrors them.
class RightToLeftLayout : public engine::Component {
 public:
  bool mirrored = false;  // the layout under this object is the mirror image of the built one
};

namespace ui {

// Mirrors root's part of the interface when the player's language runs the other way than it
// is laid out now; nothing when they agree.
void FollowReadingDirection(engine::GameObject* root);

}  // namespace ui
