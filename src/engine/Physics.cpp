#include "engine/Physics.h"
