/*
 * Gates a team's think pass by its level's interval; the economy half must run first, filling the
 * pass the army half takes.
 */
#include "ai/ai.h"

#include "ai/ai_army.h"
#include "ai/ai_economy.h"
#include "ai/ai_profile.h"

bool ai_thinks_now(const Sim& sim, uint8_t team) {
    return (sim.tick / 10) % ai_profile(sim.ai_level[team & 1]).think_interval == 0;
}

void ai_think(Sim& sim, uint8_t team) {
    if (!ai_thinks_now(sim, team)) return;
    AiPass pass = ai_economy(sim, team);
    ai_army(sim, pass);
}
