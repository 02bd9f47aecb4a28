#include "path/astar.h"

PathScratch path_scratch_new() { return PathScratch{}; }
