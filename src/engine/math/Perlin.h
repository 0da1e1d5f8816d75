#pragma once
// Two-dimensional gradient noise. Smooth, in [0, 1], exactly 0.5 on the integer lattice, and the same
// on every build and platform: the permutation is fixed and the arithmetic plain float.
// The pattern repeats every 256 units on each axis.
namespace Engine {

float PerlinNoise(float x, float y);

} // namespace Engine
