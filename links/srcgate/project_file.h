#pragma once

#include <string_view>

namespace vesk::links {

// Makes sure that REVISION's project file pairs the two directories, which hold no line end. A
// missing file is not created, and a failure leaves the file as it was.
bool enter_directory_pair(std::string_view work, std::string_view archive);

} // namespace vesk::links
