// The three-way merge proper: two scripts from one base, walked side by side.
//
// What only one of them changes is taken over, and what both insert alike is taken once. Where
// their changes collide, the output has both:
//
//     >>>>>>>>>>  the first label
//     the first branch's lines
//     <<<<<<<<<<  the second label
//     the second branch's lines
//     ==========
#pragma once

#include "engine/framework/files/checked.h"

namespace vesk {

struct merge_branch {
    text_range script; // whose copies keep the order of the base
    std::string label;
};

// Answers the number of conflicts. Failures end the operation.
int merge_scripts(const text_range& base, const merge_branch& first, const merge_branch& second,
                  text_sink output);

// Lists the commands of a script on the error stream.
void dump_delta_script(const text_range& script);

} // namespace vesk
