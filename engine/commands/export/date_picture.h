#pragma once

#include "engine/services/dates/date.h"

#include <string_view>

namespace vesk::sql {

// A date as a picture such as "dd-mmm-yyyy hh:mm:ss" shows it; veskapi.h has the rules.
std::string date_by_picture(packed_datetime date, std::string_view picture);

} // namespace vesk::sql
