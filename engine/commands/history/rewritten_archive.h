// What deletion and compression have in common: they write a whole new archive, and hold the update
// exclusion from reading the old one until the new one has taken its place.
#pragma once

#include "engine/archive/open_archive.h"

#include <initializer_list>

namespace vesk {

// Opens the existing archive that two names give, for the work to rewrite. An archive that the work
// has not committed stays as it was. Answers a result code.
result with_rewritten_archive(std::string_view name, std::string_view second_name,
                              function_ref<result(open_archive&)> work);

// Puts the new file in the archive's place. Only then is the change reported and journalled, and
// the host told of each of the `changes`, which are VESK_CHANGE_ bits.
void commit_rewrite(open_archive& archive, function_ref<void()> report, std::string_view command,
                    std::initializer_list<std::uint32_t> changes);

} // namespace vesk
