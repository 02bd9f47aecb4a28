/*
 * Turns a space-separated string into a Pad, and a list of InputEvents into one comma-separated
 * string. The mapper tests use both ends: the first builds each frame's input, the second renders
 * what came out so it can be compared as text. The keyboard and merge tests use only the pad half.
 * No state is kept between calls.
 */
#pragma once
// Pads and event lists written as short strings, so the tests read as tables of
// frames: "A L2", "lx=0.59", "m=10,20"; events as "GroupRecall 0, Paint+".
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "client/input_event.h"
#include "client/pad.h"

inline Pad pad_of(const std::string& buttons) {
    Pad p;
    std::istringstream in(buttons);
    std::string t;
    // Tokens may come in any order, and a repeated axis keeps its last value. Buttons match the
    // whole token, so "L" is d-pad left and never swallows "L1".
    while (in >> t) {
        if (t == "A") p.a = true;
        else if (t == "B") p.b = true;
        else if (t == "X") p.x = true;
        else if (t == "Y") p.y = true;
        else if (t == "L1") p.l1 = true;
        else if (t == "R1") p.r1 = true;
        else if (t == "L2") p.l2 = true;
        else if (t == "R2") p.r2 = true;
        else if (t == "SEL") p.select = true;
        else if (t == "START") p.start = true;
        else if (t == "U") p.dpad[kDpadUp] = true;
        else if (t == "D") p.dpad[kDpadDown] = true;
        else if (t == "L") p.dpad[kDpadLeft] = true;
        else if (t == "R") p.dpad[kDpadRight] = true;
        else if (t.rfind("lx=", 0) == 0) p.lx = std::stof(t.substr(3));
        else if (t.rfind("ly=", 0) == 0) p.ly = std::stof(t.substr(3));
        else if (t.rfind("rx=", 0) == 0) p.rx = std::stof(t.substr(3));
        else if (t.rfind("ry=", 0) == 0) p.ry = std::stof(t.substr(3));
        else if (t.rfind("m=", 0) == 0) {
            // For "m=10,20" the comma is at 4, giving "10" and "20". With no comma, the second
            // substr starts at 0 and stof throws on the "m".
            const size_t comma = t.find(',');
            p.mouse = PadPoint{std::stof(t.substr(2, comma - 2)), std::stof(t.substr(comma + 1))};
        } else {
            // A misspelt token stops the test instead of quietly leaving a button up.
            throw std::runtime_error("bad pad token " + t);
        }
    }
    return p;
}

inline std::string event_text(const InputEvent& e) {
    char buf[64];
    const char* name = input_tag_name(static_cast<uint8_t>(e.tag));
    switch (e.tag) {
    case InputTag::CursorStick:
    case InputTag::PanStick:
    case InputTag::PointerMove:
    case InputTag::CameraTo:
        std::snprintf(buf, sizeof buf, "%s(%.2f,%.2f)", name, static_cast<double>(e.x), static_cast<double>(e.y));
        return buf;
    case InputTag::Paint:
        // param is looked at before modifier, so an event with both set reads as a stroke start.
        if (e.param == 1) return "Paint+";
        if (e.modifier == 1) return "Paint-";
        return "Paint=";
    case InputTag::GroupSet:
    case InputTag::GroupRecall:
    case InputTag::QueueModifier:
    case InputTag::Tactical:
        std::snprintf(buf, sizeof buf, "%s %u", name, static_cast<unsigned>(e.param));
        return buf;
    default:
        return name;
    }
}

inline std::string events_text(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        if (!s.empty()) s += ", ";
        s += event_text(e);
    }
    return s;
}
