#include "engine/Rigidbody.h"
