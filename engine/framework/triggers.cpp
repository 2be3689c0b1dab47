#include "engine/framework/triggers.h"

#include "engine/framework/abort.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/messages.h"
#include "engine/framework/trigger_values.h"
#include "engine/services/programs/execute.h"
#include "engine/services/text/text.h"

#include <array>
#include <deque>
#include <memory>

namespace vesk {
namespace {

constexpr message msg_cancelled{977, "%s: operation cancelled by the '%s' event trigger.\n"};
constexpr message msg_no_device{978, "%s: operation cancelled; '%s' DOS event trigger could not be "
                                     "executed because TLVNDOS.386 is not installed.\n"};
constexpr message msg_no_relay{
    979, "%s: operation cancelled; '%s' DOS event trigger could not be executed because "
         "BOXRELAY.PIF was not found in the installation directory.\n"};
constexpr message msg_not_run{
    980, "%s: operation cancelled; '%s' event trigger could not be executed.\n"};

// By event number.
constexpr std::array<const char*, 9> event_names = {
    "",        "AllEvents",   "PrePut",     "PostPut",        "PreGet",
    "PostGet", "PostJournal", "PrePromote", "PreVersionLabel"};

struct trigger_slot {
    std::string command;
    std::optional<qualified_command> program; // found at the first run
};

// A run keeps its slot, even when a callback replaces the trigger meanwhile.
using shared_slot = std::shared_ptr<trigger_slot>;

struct queued_event {
    shared_slot slot;
    raised_event raised;
    event id;
    std::uint64_t mark;
};

struct trigger_state {
    std::array<shared_slot, event_names.size()> slots;
    std::deque<queued_event> queue;
    std::uint64_t ever_queued = 0;
};

trigger_state state;

bool is_event_number(int id)
{
    return id >= 1 && id < std::ssize(event_names);
}

bool is_pre_event(event id)
{
    return id == event::pre_put || id == event::pre_get || id == event::pre_promote ||
           id == event::pre_version_label;
}

const shared_slot& slot_of(event id)
{
    return state.slots[static_cast<int>(id)];
}

result result_of(const exec_outcome& ended)
{
    switch (ended.status) {
    case exec_status::ok:
        return ended.exit_code == 0 ? VESK_OK : VESK_E_TRIGGER_ABORTED;
    case exec_status::no_channel:
        return VESK_E_TRIGGER_TLVNDOS_MISSING;
    case exec_status::no_relay:
        return VESK_E_TRIGGER_BOXRELAY_MISSING;
    default:
        return VESK_E_TRIGGER_FAILED;
    }
}

exec_outcome run_with_values(const qualified_command& program, const raised_event& raised)
{
    trigger_values values(raised);
    const std::string command_line = values.fill_in(program.line);
    return ExecSync(command_line, program.kind, values.environment());
}

// What a post event announces has happened, so a parameter file that cannot be written must not
// end the operation.
exec_outcome run_without_abort(const qualified_command& program, const raised_event& raised)
{
    exec_outcome ended{exec_status::not_started};
    attempt([&] { ended = run_with_values(program, raised); });
    return ended;
}

result event_run_trigger(trigger_slot& slot, event id, const raised_event& raised)
{
    if (!slot.program)
        slot.program = QualifyAndGetAppType(slot.command);
    const auto notify = [&](bool ended, int exit_status) {
        notify_trigger(ended, raised.name, raised.values.archive, raised.values.workfile,
                       slot.program->line, exit_status);
    };
    notify(false, 0);
    const exec_outcome ended = is_pre_event(id) ? run_with_values(*slot.program, raised)
                                                : run_without_abort(*slot.program, raised);
    notify(true, ended.exit_code);
    return result_of(ended);
}

[[noreturn]] void cancel_operation(result code, const char* event_name)
{
    constexpr message by_code[] = {msg_cancelled, msg_no_device, msg_no_relay, msg_not_run};
    vcs_abort(code, by_code[code - VESK_E_TRIGGER_ABORTED], prog, event_name);
}

} // namespace

bool event_has_trigger(event id)
{
    return slot_of(event::all_events) || slot_of(id);
}

void event_raise(event id, const event_rec& values)
{
    if (!event_has_trigger(id))
        return;
    const raised_event raised{event_names[static_cast<int>(id)], values, date_now()};
    for (const shared_slot& slot : {slot_of(event::all_events), slot_of(id)}) {
        if (!slot)
            continue;
        if (!is_pre_event(id))
            state.queue.push_back({slot, raised, id, state.ever_queued++});
        else if (const result code = event_run_trigger(*slot, id, raised))
            cancel_operation(code, raised.name);
    }
}

void event_run_queued()
{
    while (!state.queue.empty()) {
        const queued_event next = std::move(state.queue.front());
        state.queue.pop_front();
        const result code = event_run_trigger(*next.slot, next.id, next.raised);
        if (code != VESK_OK && code != VESK_E_TRIGGER_ABORTED)
            notify_trigger_failed(code);
    }
}

std::uint64_t event_queue_mark()
{
    return state.ever_queued;
}

void event_drop_queued(std::string_view archive, std::uint64_t mark)
{
    std::erase_if(state.queue, [&](const queued_event& each) {
        return each.id == event::post_put && each.mark >= mark &&
               each.raised.values.archive == archive;
    });
}

result event_register(int id, int kind, std::string_view command)
{
    if (!is_event_number(id) || (kind != 0 && kind != 1) || command.empty())
        return VESK_E_INVALID_PARAMETER;
    state.slots[id] = std::make_shared<trigger_slot>(trigger_slot{std::string(command)});
    return VESK_OK;
}

result event_unregister(int id)
{
    if (!is_event_number(id))
        return VESK_E_INVALID_PARAMETER;
    state.slots[id].reset();
    return VESK_OK;
}

void event_unregister_all()
{
    state.slots = {};
}

std::vector<std::string> event_list_triggers()
{
    std::vector<std::string> list;
    for (int id = 1; is_event_number(id); ++id) {
        list.emplace_back(event_names[id]);
        list.push_back(state.slots[id] ? state.slots[id]->command : "");
    }
    return list;
}

int event_id_of_name(std::string_view name)
{
    for (int id = 1; is_event_number(id); ++id)
        if (same_word(name, event_names[id]))
            return id;
    return 0;
}

} // namespace vesk
