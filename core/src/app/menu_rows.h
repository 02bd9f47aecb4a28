#pragma once
// The rows of every menu screen, what activating or stepping a row does, and the
// row painter. Rows are rebuilt from the settings and the shell whenever needed.
#include <cstdint>
#include <vector>

#include "app/app.h"
#include "app/menu_row.h"

struct RowGeometry {
    float top, left, pitch, height;
};
constexpr float kRowWidth = 400.0f;
RowGeometry row_geometry(Screen screen);

std::vector<MenuRow> menu_rows(const AppShell& shell);

// direction -1 decreases ("left"), 0 activates, +1 increases; activating a value
// row steps it forward. Plays the click first.
MenuAction menu_activate(AppShell& shell, uint64_t row, int direction);

// A new random custom-map seed, different for every press.
void new_random_seed(AppShell& shell);

// Appends the current screen's rows: boxes, labels, values and the arrows of the
// selected value row.
void draw_menu_rows(const AppShell& shell, std::vector<ColorRect>& list);
