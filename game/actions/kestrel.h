#pragma once

// The game's own timed actions, in namespace Kestrel.
#include "game/actions/label_counter.h"
#include "game/actions/rotate_3d.h"
#include "game/actions/rotate_around.h"
#include "game/actions/shake_to.h"
