// A run's final values for the page, when arrays are too long to send
// whole: the output as `unitc --run` prints it, except that each long array
// is one summary line, and the long arrays' cells kept aside, for the page
// to read a page at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace webrun {

// Arrays with more elements than this are summarised.
constexpr std::size_t SUMMARY_CELLS = 10000;

bool has_long_array(const unitc::RunResult &run);

// The run document (as unitc::run_json) with each long array's cells moved
// out into `kept` (by the array's place among the values; other places are
// left empty); its values say `"paged": true` and its size. Without
// `with_values` the document has no values at all.
std::string summarised_run_json(unitc::RunResult run, std::vector<std::vector<std::int32_t>> &kept,
                                bool with_values);

}  // namespace webrun
