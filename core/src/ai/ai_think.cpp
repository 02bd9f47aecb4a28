#include "ai/ai.h"

// The opponent's thinking lands with the AI; until then it writes no orders.
void ai_think(Sim&, uint8_t) {}
