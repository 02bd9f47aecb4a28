#include "path/flow.h"

FlowScratch flow_scratch_new() { return FlowScratch{}; }

FlowFieldCache flow_cache_new() { return FlowFieldCache{}; }

void flow_cache_clear(FlowFieldCache& cache) {
    cache.used.fill(0);
    cache.queue_len = 0;
}
