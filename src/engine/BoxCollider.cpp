#include "engine/BoxCollider.h"
