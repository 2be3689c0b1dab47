// The settings as the host reads them: by item number, or in the CONFIG record.
#pragma once

#include "engine/services/result.h"
#include "veskapi.h"

#include <optional>
#include <string>

namespace vesk {

// Every setting that a directive can change, except the cache sizes, the network type and the
// date settings, goes back to its default. All triggers are removed.
void cfg_reset_defaults();

// The bytes that the host receives for a VESK_CFG_; nothing for a number that is none.
std::optional<std::string> cfg_item_query(int item);

// Fills the record, and the room behind it with the texts that it points to.
result cfg_fill_record(CONFIG* record, std::size_t size);

// Takes the switches and numbers; the texts are not read.
void cfg_take_record(const CONFIG& record);

} // namespace vesk
