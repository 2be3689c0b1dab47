// Event triggers: a site's own programs, run before or after an operation.
#pragma once

#include "engine/services/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class event {
    all_events = 1,
    pre_put,
    post_put,
    pre_get,
    post_get,
    post_journal,
    pre_promote,
    pre_version_label,
};

// What a trigger is told. An empty text is a missing value; paths are in the engine's form.
struct event_rec {
    std::string archive;
    std::string workfile;
    std::string user;
    bool lock = false;
    std::optional<std::string> description;
    std::string revision;
    std::string version;
    std::string group;
    std::string journal_file;
    std::string journal_entry;
};

// Whether raising the event would run anything.
bool event_has_trigger(event id);

// A pre-event runs its triggers now, and one that fails ends the operation. A post event is queued.
void event_raise(event id, const event_rec& values);

// Runs the queued post events in the order of their raising; a failure cancels nothing.
void event_run_queued();

// Counts the events that have ever been queued.
std::uint64_t event_queue_mark();

// Forgets the queued events that would announce a check-in to an archive, from a mark on, when that
// check-in has come to nothing.
void event_drop_queued(std::string_view archive, std::uint64_t mark = 0);

// Replaces the event's trigger. VESK_E_INVALID_PARAMETER for an unknown event or kind, or an empty
// command.
result event_register(int id, int kind, std::string_view command);
result event_unregister(int id);
void event_unregister_all();

// Each event's name followed by its command, which is empty when it has none.
std::vector<std::string> event_list_triggers();

// 0 for an unknown name; case is ignored.
int event_id_of_name(std::string_view name);

} // namespace vesk
