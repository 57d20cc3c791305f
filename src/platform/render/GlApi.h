#pragma once

// GL reaches the renderer through libepoxy, which loads the entry points of whatever context is
// current (desktop core or ES). Only the renderer's own sources include this.
#include <epoxy/gl.h>
