/* Loudness as listeners hear it: K-weighted, gated over 400 ms blocks,
 * in LUFS. A sound shorter than one block is measured as one block. */
#pragma once

#include <vector>

double loudness_lufs(const std::vector<float> &mono, double rate);
