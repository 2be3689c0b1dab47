// What a library offers and what its header promises, for tests that hold the two together.
#pragma once

#include <set>
#include <string>

namespace vesk::test {

// The functions and data that a shared library defines for others, as `nm -D` lists them.
std::set<std::string> exported_names(const std::string& library);

// The symbols that a public header declares: the name given to VESK_SYMBOL, and for a function
// without one its own name.
std::set<std::string> declared_names(const std::string& header);

} // namespace vesk::test
