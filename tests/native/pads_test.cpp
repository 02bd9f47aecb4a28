/*
 * Tests finding, opening and reading a game pad against a fake SDL function table, so no hardware
 * is needed. The fake functions capture nothing and work on the global g_fake, so set_devices has
 * to run before open_pads. The handle they return is really a pointer to a FakeDevice in that
 * global; read_pad_device passes it back to them, and they read axes, buttons and hat from it.
 * Joymap parsing and the debug text are checked on plain values, without the fake.
 */
#include "pads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One fake device slot: what SDL would report for a device index.
struct FakeDevice {
    // The defaults describe a working raw joystick with nothing pressed; a test changes only what
    // its case is about.
    bool is_controller = false;
    bool controller_opens = true;
    bool joystick_opens = true;
    const char* name = "fake pad";
    // These counts are only reported, for the pad's name. They do not limit reads, which are
    // bounded by the sizes of the arrays below.
    int num_axes = 6, num_buttons = 12;
    Sint16 axes[16] = {};
    Uint8 buttons[32] = {};
    Uint8 hat = 0;
};

// count is kept apart from devices.size() so that a test can report -1 with no devices. Only the
// controller check and the two open functions write to calls, which makes it a record of the order
// in which devices are tried.
struct FakeSdl {
    int count = 0;             // what SDL_NumJoysticks answers
    std::vector<FakeDevice> devices;
    std::vector<std::string> calls;
};
// Handles point into g_fake.devices, so a PadDevice opened earlier must not be read after
// set_devices has replaced the vector.
FakeSdl g_fake;

// Takes const void* so that one function serves both SDL_GameController* and SDL_Joystick*. Both
// are opaque in SDL, and here both are disguised FakeDevice pointers, so casting back gives the
// original object.
FakeDevice* device_of(const void* handle) { return const_cast<FakeDevice*>(static_cast<const FakeDevice*>(handle)); }

// Index out of range reads as 0, as SDL answers for a missing axis or button.
template <class T, size_t N>
T at(const T (&arr)[N], int i) { return i >= 0 && i < static_cast<int>(N) ? arr[i] : T{}; }

// Tests may call this again for every step: each table it returns reads the same g_fake, so a pad
// opened through one can be read through another.
SdlApi fake_api() {
    SdlApi s;
    s.SDL_NumJoysticks = [] { return g_fake.count; };
    s.SDL_IsGameController = [](int i) -> SDL_bool {
        g_fake.calls.push_back("is_controller " + std::to_string(i));
        // The index is not checked here, so count must not exceed the number of entries in
        // devices.
        return g_fake.devices[i].is_controller ? SDL_TRUE : SDL_FALSE;
    };
    s.SDL_GameControllerOpen = [](int i) -> SDL_GameController* {
        g_fake.calls.push_back("controller_open " + std::to_string(i));
        FakeDevice& d = g_fake.devices[i];
        // A null handle is how SDL reports a failed open; clearing controller_opens in a device
        // triggers that path.
        return d.controller_opens ? reinterpret_cast<SDL_GameController*>(&d) : nullptr;
    };
    s.SDL_GameControllerName = [](SDL_GameController* c) { return static_cast<const char*>(device_of(c)->name); };
    s.SDL_GameControllerGetAxis = [](SDL_GameController* c, SDL_GameControllerAxis a) {
        return at(device_of(c)->axes, a);
    };
    s.SDL_GameControllerGetButton = [](SDL_GameController* c, SDL_GameControllerButton b) {
        return at(device_of(c)->buttons, b);
    };
    s.SDL_JoystickOpen = [](int i) -> SDL_Joystick* {
        g_fake.calls.push_back("joystick_open " + std::to_string(i));
        FakeDevice& d = g_fake.devices[i];
        return d.joystick_opens ? reinterpret_cast<SDL_Joystick*>(&d) : nullptr;
    };
    s.SDL_JoystickNameForIndex = [](int i) { return static_cast<const char*>(g_fake.devices[i].name); };
    s.SDL_JoystickGetAxis = [](SDL_Joystick* j, int a) { return at(device_of(j)->axes, a); };
    s.SDL_JoystickGetButton = [](SDL_Joystick* j, int b) { return at(device_of(j)->buttons, b); };
    // The fake has a single hat, number 0; any other number reads as centred.
    s.SDL_JoystickGetHat = [](SDL_Joystick* j, int h) -> Uint8 { return h == 0 ? device_of(j)->hat : 0; };
    s.SDL_JoystickNumAxes = [](SDL_Joystick* j) { return device_of(j)->num_axes; };
    s.SDL_JoystickNumButtons = [](SDL_Joystick* j) { return device_of(j)->num_buttons; };
    return s;
}

void set_devices(std::vector<FakeDevice> devices) {
    // Starting from a new FakeSdl also empties the call log, so calls holds only what happened
    // since the last set_devices.
    g_fake = FakeSdl{};
    // The size has to be read before the vector is moved from on the next line.
    g_fake.count = static_cast<int>(devices.size());
    g_fake.devices = std::move(devices);
}

// The map's fields as one comparable text.
std::string map_text(const PadMap& m) {
    // The order is that of the kDefaultMap text, with start before select. Each number is followed
    // by a blank, the last one too, so expected texts must end in a blank.
    const int32_t v[] = {m.a, m.b, m.x, m.y, m.l1, m.r1, m.l2, m.r2, m.start, m.select, m.lx, m.ly, m.rx, m.ry};
    std::string s;
    for (int32_t x : v) s += std::to_string(x) + " ";
    return s;
}

// The Pad's buttons as the names of those that are on.
std::string buttons_on(const Pad& p) {
    // The order here fixes the order in the result: a pad held up and right gives "up right",
    // never "right up".
    const std::pair<const char*, bool> v[] = {
        {"a", p.a},   {"b", p.b},   {"x", p.x},   {"y", p.y},   {"l1", p.l1},         {"r1", p.r1},
        {"l2", p.l2}, {"r2", p.r2}, {"select", p.select}, {"start", p.start}, {"up", p.dpad[kDpadUp]},
        {"down", p.dpad[kDpadDown]}, {"left", p.dpad[kDpadLeft]}, {"right", p.dpad[kDpadRight]},
    };
    std::string s;
    for (auto& [name, on] : v)
        if (on) s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

}  // namespace

// Joymap values:      a b x y l1 r1 l2 r2 start select lx ly rx ry
const char* const kDefaultMap = "0 1 2 3 4 5 8 9 7 6 0 1 2 3 ";

// Entries are split at commas and trimmed, and each is judged alone: "a5,b=4" loses its first
// entry but still sets b to 4. A value must be a whole i32 with an optional sign. Text that is not
// valid is the exception, since it discards the entire map: the byte 0xff never occurs in UTF-8,
// and the good a=1 before it is dropped too.
TEST(JoyMap, EntriesAndTheOnesIgnored) {
    struct Case { const char* what; const char* value; const char* want; };
    const Case cases[] = {
        {"unset: defaults", nullptr, kDefaultMap},
        {"empty text: defaults", "", kDefaultMap},
        {"swap the first two buttons, left x from axis 3", "a=1, b=0, lx=3", "1 0 2 3 4 5 8 9 7 6 3 1 2 3 "},
        {"blanks around name and value, second entry", " a = 3 ,start=11", "3 1 2 3 4 5 8 9 11 6 0 1 2 3 "},
        {"later entry for the same name wins", "a=5,a=6", "6 1 2 3 4 5 8 9 7 6 0 1 2 3 "},
        {"every name", "a=10,b=11,x=12,y=13,l1=14,r1=15,l2=16,r2=17,start=18,select=19,lx=20,ly=21,rx=22,ry=23",
         "10 11 12 13 14 15 16 17 18 19 20 21 22 23 "},
        {"signs and the i32 limits", "a=-1,b=+2,x=-2147483648,y=2147483647", "-1 2 -2147483648 2147483647 4 5 8 9 7 6 0 1 2 3 "},
        {"upper-case name ignored", "A=5", kDefaultMap},
        {"empty value ignored", "a=", kDefaultMap},
        {"sign alone ignored", "a=-", kDefaultMap},
        {"letter in the value ignored", "a=1x", kDefaultMap},
        {"blank inside the value ignored", "a=1 2", kDefaultMap},
        {"beyond i32 ignored", "a=2147483648,b=-2147483649", kDefaultMap},
        {"no equals sign ignored, the rest read", "a5,b=4", "0 4 2 3 4 5 8 9 7 6 0 1 2 3 "},
        {"unknown name ignored", "guide=3,l3=4", kDefaultMap},
        {"value split at the first equals sign only", "a==1", kDefaultMap},
        {"empty entries between commas", ",,a=9,,", "9 1 2 3 4 5 8 9 7 6 0 1 2 3 "},
        {"not valid text: defaults", "a=1,\xff", kDefaultMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map_text(parse_joymap(c.value)), c.want);
    }
}

// Devices are tried in index order, and the first that opens wins whatever its kind. A device that
// SDL calls a controller but will not open as one gets a second chance as a raw joystick before
// the search moves on.
TEST(OpenPads, FirstUsableDeviceByIndex) {
    FakeDevice joy, ctl, broken;
    ctl.is_controller = true;
    broken.joystick_opens = false;
    // Copied after is_controller was set, so this one is still reported as a controller and fails
    // only when opened.
    FakeDevice ctl_refuses = ctl;
    ctl_refuses.controller_opens = false;
    struct Case { const char* what; std::vector<FakeDevice> devices; int count; PadKind kind; };
    const Case cases[] = {
        {"no devices", {}, 0, PadKind::None},
        {"joystick subsystem down: negative count", {}, -1, PadKind::None},
        {"raw joystick at 0 wins over a controller at 1", {joy, ctl}, 2, PadKind::Joystick},
        {"controller at 0", {ctl, joy}, 2, PadKind::Controller},
        {"controller that will not open is read as a joystick", {ctl_refuses}, 1, PadKind::Joystick},
        {"a device that opens neither way is skipped", {broken, ctl}, 2, PadKind::Controller},
        {"nothing opens", {broken, broken}, 2, PadKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_devices(c.devices);
        // Overrides the count from set_devices; it matters for the -1 row, which an empty list
        // alone cannot express.
        g_fake.count = c.count;
        const PadDevice d = open_pads(fake_api(), PadMap{});
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.handle == nullptr, c.kind == PadKind::None);
        if (c.kind == PadKind::None) {
            EXPECT_EQ(d.name, "");
        }
    }
    // Which index: the raw joystick at 0 is the one opened, nothing after it is tried.
    set_devices({joy, ctl});
    const PadDevice d = open_pads(fake_api(), PadMap{});
    EXPECT_EQ(d.handle, &g_fake.devices[0]);
    // The log is compared whole: it shows that controller_open was not tried on a raw joystick and
    // that index 1 was never asked about.
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"is_controller 0", "joystick_open 0"}));
}

TEST(OpenPads, NamesForThePadLine) {
    // Three sources of a name: a joystick's gets its axis and button counts appended, a
    // controller's is used as it is, and a null name from SDL must turn into empty text, as
    // std::string cannot be built from a null pointer.
    FakeDevice joy, ctl, nameless;
    joy.name = "Retro \"Stick\"";
    joy.num_axes = 4;
    joy.num_buttons = 10;
    ctl.is_controller = true;
    ctl.name = "X-Box pad";
    nameless.is_controller = true;
    nameless.name = nullptr;
    struct Case { const char* what; std::vector<FakeDevice> devices; const char* line; };
    const Case cases[] = {
        {"no pad: empty quoted name", {}, "PAD kind=None name=\"\""},
        {"joystick: name with counts, quotes escaped", {joy}, "PAD kind=Joystick name=\"Retro \\\"Stick\\\" (4 axes, 10 buttons)\""},
        {"controller", {ctl}, "PAD kind=Controller name=\"X-Box pad\""},
        {"controller SDL names none", {nameless}, "PAD kind=Controller name=\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_devices(c.devices);
        EXPECT_EQ(pad_line(open_pads(fake_api(), PadMap{})), c.line);
    }
}

TEST(ReadPadDevice, NoDeviceIsNeutral) {
    const PadDevice none;
    const Pad p = read_pad_device(none, SdlApi{});   // no SDL call at all
    EXPECT_EQ(p.lx, 0.0f);
    EXPECT_EQ(p.ry, 0.0f);
    EXPECT_EQ(buttons_on(p), "");
    EXPECT_FALSE(p.mouse);
}

// Stick values are raw / 32767 limited to -1, since -32768 / 32767 would fall slightly below it.
// There is no dead zone: 12000 still gives about 0.366. A trigger is on only above 12000, so 12000
// itself is off and 12001 is on.
TEST(ReadPadDevice, ControllerAxesAndTriggers) {
    struct Case { const char* what; Sint16 raw; float stick; bool trigger; };
    const Case cases[] = {
        {"rest", 0, 0.0f, false},
        {"full positive", 32767, 1.0f, true},
        {"full negative reaches -1 exactly", -32768, -1.0f, false},
        {"half", 16384, 16384.0f / 32767.0f, true},
        {"trigger at exactly the threshold stays off", 12000, 12000.0f / 32767.0f, false},
        {"trigger one above turns on", 12001, 12001.0f / 32767.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice ctl;
        ctl.is_controller = true;
        // All six axes get the same value, so one row checks the four stick axes, 0 to 3, and the
        // two triggers, 4 and 5.
        for (int a = 0; a < 6; ++a) ctl.axes[a] = c.raw;
        set_devices({ctl});
        const PadDevice d = open_pads(fake_api(), PadMap{});
        const Pad p = read_pad_device(d, fake_api());
        EXPECT_EQ(p.lx, c.stick);
        EXPECT_EQ(p.ly, c.stick);
        EXPECT_EQ(p.rx, c.stick);
        EXPECT_EQ(p.ry, c.stick);
        EXPECT_EQ(p.l2, c.trigger);
        EXPECT_EQ(p.r2, c.trigger);
    }
    // Each stick axis from its own SDL axis.
    FakeDevice ctl;
    ctl.is_controller = true;
    // Axis 4 is left at 0 while axis 5 is above the threshold, so l2 and r2 would come out wrong
    // if they were exchanged.
    ctl.axes[0] = 32767, ctl.axes[1] = -32768, ctl.axes[2] = 0, ctl.axes[3] = 32767, ctl.axes[5] = 20000;
    set_devices({ctl});
    const Pad p = read_pad_device(open_pads(fake_api(), PadMap{}), fake_api());
    EXPECT_EQ(p.lx, 1.0f);
    EXPECT_EQ(p.ly, -1.0f);
    EXPECT_EQ(p.rx, 0.0f);
    EXPECT_EQ(p.ry, 1.0f);
    EXPECT_FALSE(p.l2);
    EXPECT_TRUE(p.r2);
}

// The numbers are SDL's own controller button codes. 5 (guide), 7 and 8 (stick presses) and 15
// have no counterpart in Pad and must light nothing.
TEST(ReadPadDevice, ControllerButtonsIgnoreTheJoystickMap) {
    struct Case { int sdl_button; const char* on; };
    const Case cases[] = {
        {0, "a"}, {1, "b"}, {2, "x"}, {3, "y"}, {4, "select"}, {5, ""}, {6, "start"}, {7, ""}, {8, ""},
        {9, "l1"}, {10, "r1"}, {11, "up"}, {12, "down"}, {13, "left"}, {14, "right"}, {15, ""},
    };
    PadMap swapped;   // must not matter for a controller
    // If this map were consulted, button 0 would show as "b" and button 3 would also turn on
    // start.
    swapped.a = 1, swapped.b = 0, swapped.start = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE("SDL controller button " + std::to_string(c.sdl_button));
        FakeDevice ctl;
        ctl.is_controller = true;
        ctl.buttons[c.sdl_button] = 1;
        set_devices({ctl});
        EXPECT_EQ(buttons_on(read_pad_device(open_pads(fake_api(), swapped), fake_api())), c.on);
    }
}

// A map entry names the button that drives a field, so start=11 both silences button 7 and makes
// 11 act as start. With l2=-1 no button can match, and button 8 does nothing. On a raw joystick l2
// and r2 are buttons, not axes.
TEST(ReadPadDevice, JoystickThroughTheMap) {
    struct Case { int button; const char* default_map; const char* swapped_map; };
    // swapped: a=1, b=0, start=11, l2=-1 (nothing), everything else default.
    const Case cases[] = {
        {0, "a", "b"}, {1, "b", "a"}, {2, "x", "x"}, {3, "y", "y"}, {4, "l1", "l1"}, {5, "r1", "r1"},
        {6, "select", "select"}, {7, "start", ""}, {8, "l2", ""}, {9, "r2", "r2"}, {11, "", "start"},
    };
    const PadMap swapped = parse_joymap("a=1,b=0,start=11,l2=-1");
    for (const Case& c : cases) {
        SCOPED_TRACE("joystick button " + std::to_string(c.button));
        FakeDevice joy;
        joy.buttons[c.button] = 1;
        set_devices({joy});
        // read_pad_device takes no map, so the one given to open_pads travels in the PadDevice;
        // trying another map means opening the pad again.
        EXPECT_EQ(buttons_on(read_pad_device(open_pads(fake_api(), PadMap{}), fake_api())), c.default_map);
        EXPECT_EQ(buttons_on(read_pad_device(open_pads(fake_api(), swapped), fake_api())), c.swapped_map);
    }
    // Axes through the map; an index the device lacks reads 0.
    FakeDevice joy;
    // With the map below, lx reads axis 3 (1.0), ly axis 5 (about -0.5) and rx axis 1 (limited to
    // -1). Axis 0 is driven by no entry; its 100 would show up in lx if the default map were used
    // by mistake.
    joy.axes[0] = 100, joy.axes[1] = -32768, joy.axes[3] = 32767, joy.axes[5] = -16384;
    set_devices({joy});
    const Pad p = read_pad_device(open_pads(fake_api(), parse_joymap("lx=3,ly=5,rx=1,ry=99")), fake_api());
    EXPECT_EQ(p.lx, 1.0f);
    EXPECT_EQ(p.ly, -16384.0f / 32767.0f);
    EXPECT_EQ(p.rx, -1.0f);
    EXPECT_EQ(p.ry, 0.0f);
}

// The hat is a bit mask and a diagonal is two bits together, SDL_HAT_RIGHTUP being right | up, so
// each direction has to be tested on its own bit; comparing for equality would lose the diagonals.
TEST(ReadPadDevice, JoystickHatWithDiagonals) {
    struct Case { Uint8 hat; const char* on; };
    const Case cases[] = {
        {SDL_HAT_CENTERED, ""},        {SDL_HAT_UP, "up"},
        {SDL_HAT_RIGHT, "right"},      {SDL_HAT_DOWN, "down"},
        {SDL_HAT_LEFT, "left"},        {SDL_HAT_RIGHTUP, "up right"},
        {SDL_HAT_RIGHTDOWN, "down right"}, {SDL_HAT_LEFTDOWN, "down left"},
        {SDL_HAT_LEFTUP, "up left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hat " + std::to_string(c.hat));
        FakeDevice joy;
        joy.hat = c.hat;
        set_devices({joy});
        EXPECT_EQ(buttons_on(read_pad_device(open_pads(fake_api(), PadMap{}), fake_api())), c.on);
    }
}

// Pins the exact debug text, including its field order, in which x comes before b and y after r1.
// Whole numbers keep one decimal (320.0), and others print in short form, so 0.1f shows as 0.1 and
// not as the longer value it stores.
TEST(PadState, TextForDebugInput) {
    EXPECT_EQ(pad_text(Pad{}),
              "Pad { lx: 0.0, ly: 0.0, rx: 0.0, ry: 0.0, a: false, x: false, b: false, l1: false, r1: false, "
              "y: false, l2: false, r2: false, select: false, start: false, "
              "dpad: [false, false, false, false], mouse: None }");
    Pad p;
    p.lx = -0.5f;
    p.ry = 1.0f;
    p.ly = 0.1f;
    p.b = true;
    p.start = true;
    p.dpad[kDpadLeft] = true;
    p.mouse = PadPoint{320.0f, 12.25f};
    // The false passed here is printed as the trailing start=false and is independent of p.start,
    // which shows as true inside the Pad text. The left direction is the third dpad entry, after
    // up and down.
    EXPECT_EQ(padstate_line(p, false),
              "PADSTATE Pad { lx: -0.5, ly: 0.1, rx: 0.0, ry: 1.0, a: false, x: false, b: true, l1: false, "
              "r1: false, y: false, l2: false, r2: false, select: false, start: true, "
              "dpad: [false, false, true, false], mouse: Some((320.0, 12.25)) } start=false");
}
