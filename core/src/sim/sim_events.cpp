/*
 * Records effect events; once the list is full, new arrivals are lost until trimming by age makes
 * room.
 */
#include "sim/sim_events.h"

void push_sim_event(Sim& sim, uint8_t kind, uint8_t param, int32_t x, int32_t y, int32_t x2, int32_t y2) {
    if (sim.events.size() >= static_cast<size_t>(kMaxEvents)) return;
    SimEvent e;
    e.x = x;
    e.y = y;
    e.x2 = x2;
    e.y2 = y2;
    e.tick = sim.tick;
    e.kind = kind;
    e.param = param;
    sim.events.push_back(e);
}
