// Rounding of the page set-up.
#pragma once

#include <cstdint>

// The nearest integer to *value, halves rounded upward (floor(value + 0.5)), computed on the
// value's bits alone so that no floating-point rounding mode is involved. Magnitudes of 2^31 or
// more saturate.
void float_to_nearest_int(const float* value, std::int32_t& result);
