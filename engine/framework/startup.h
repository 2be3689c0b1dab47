// Starting the engine. Loading the library creates no state; the first operation does.
#pragma once

#include <string_view>

namespace vesk {

inline constexpr std::string_view engine_version = "5.2.06";

// Starts the engine under the given program name, unless it has started. A start-up that failed is
// tried again, and with `afresh` so is one that left the engine without a name. Returns true for
// the first start-up in the life of the library.
bool engine_startup(const char* program, bool afresh);

// The start-up proper: block files, stamped settings, catalog, locale, handlers and the user.
void vcs_init(std::string_view program);

// Sets every category of the locale from the environment.
void vcs_setlocale();

} // namespace vesk
