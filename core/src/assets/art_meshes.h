#pragma once
// The five fixed meshes built in code: a robed figure, a floating gem, a small house,
// a crystal ringed by gold cubes and a cluster of spires. Each call returns the same
// triangles.
#include "assets/art_primitives.h"

#include <vector>

std::vector<ArtVertex> build_art_figure();   // 900 vertices
std::vector<ArtVertex> build_art_gem();      // 162
std::vector<ArtVertex> build_art_blocks();   // 288, the house
std::vector<ArtVertex> build_art_crystal();  // 144
std::vector<ArtVertex> build_art_spires();   // 156
