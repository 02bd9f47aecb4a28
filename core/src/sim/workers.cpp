#include "sim/workers.h"

// The task machine lands with the economy; until then workers only follow orders.
void run_worker_task(Sim&, Unit&, uint16_t) {}
