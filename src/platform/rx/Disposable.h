#pragma once

// The handle type lives with the signal at the bottom of the engine; streams hand out the same.
#include "platform/signal/Disposable.h"
