#pragma once
// The menu layer of a frame: every page the app shows that is not the match itself,
// as rectangles appended to the Renderer's menu list, and the two Renderer flags
// that decide whether the match HUD and the pointer are drawn.
#include <string_view>
#include <vector>

#include "app/app.h"

// Colour words of the pages (0xAABBGGRR).
constexpr uint32_t kMenuGold = 0xff5ad6ffu, kMenuCream = 0xffd6f4ffu, kMenuGrey = 0xff8c807du;
constexpr uint32_t kMenuBronze = 0xff3e76a8u, kMenuRed = 0xff646effu, kMenuGreen = 0xff96ff82u;
constexpr uint32_t kMenuWhite = 0xffffffffu;

void app_draw(AppShell& shell, std::vector<ColorRect>& list, const Scene& scene, Renderer& renderer);

// A text centred on x = 320 (or on cx) at pixel size px.
void centred_text(std::vector<ColorRect>& list, std::string_view text, uint32_t color, float y, float px,
                  float cx = 320.0f);

// The pages drawn by their own files.
void draw_key_bindings(std::vector<ColorRect>& list);
void draw_pause_page(const AppShell& shell, std::vector<ColorRect>& list);
void draw_end_page(const AppShell& shell, std::vector<ColorRect>& list);
// "12:03" for 7,234 ticks: minutes, then seconds as two digits.
std::string match_time_text(uint32_t ticks);
void draw_map_pages(AppShell& shell, std::vector<ColorRect>& list);
void draw_seed_editor(const SeedEditor& editor, std::vector<ColorRect>& list);
