#include "client/hud_widgets.h"

// The HUD lays out no widgets yet, so nothing is ever under the pointer.
WidgetHit hud_hit_test(const Sim& sim, const Client& client, Vec2 point) {
    (void)sim;
    (void)client;
    (void)point;
    return WidgetHit{};
}
