#include "client/client.h"

Client client_new(Vec2 camera, float zoom) {
    Client c;
    c.camera = camera;
    c.zoom = zoom;
    c.zoom_target = zoom;
    c.markers.reserve(kMaxMarkers + 1);
    return c;
}

// Every status message of the Client goes through here, so each also gets its sound.
void set_toast(Client& client, std::string_view text) {
    client.toast_text = std::string(text);
    client.toast_timer = kToastSeconds;
    message_sound_cues(client.director, text);
}
