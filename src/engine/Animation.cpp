#include "engine/Animation.h"
