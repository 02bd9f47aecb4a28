#pragma once
// The short-lived effects of the Sim's events over their 8 ticks: shots as a
// travelling streak with the tower's burst at the end, dust puffs and expanding
// rings, all in the world overlay list.
#include <cstdint>
#include <vector>

#include "client/client.h"
#include "sim/event.h"
#include "sim/sim.h"
#include "text/overlay.h"

// How far an event is through its life, 0..1; `alpha` places the frame between ticks.
float event_age(const SimEvent& e, uint32_t sim_tick, float alpha);

// With fog on an event shows only where the Client's team sees its start or, for a
// shot, its end; dust and rings keep a radius in their end fields, not a place.
bool event_visible(const Sim& sim, const Client& client, const SimEvent& e);

// One event's shapes at age `u`; kinds without an effect push nothing.
void push_event_effect(std::vector<ColorVertex>& list, const SimEvent& e, float u);

// Every event of the Sim's list, in list order.
void build_event_effects(std::vector<ColorVertex>& list, const Sim& sim, const Client& client, float alpha);
