/*
 * Replaces the global file_calls table with one whose entries ask a hook first and then either
 * fail or forward to the table that was there before. The hook, that table and the paths of opened
 * descriptors sit in one shared record, so only one intercepted_files may be alive at a time.
 */
#include "platform/testing/file_faults.h"

#include "platform/file_table.h"

#include <map>
#include <string>

namespace vesk::platform::testing {
namespace {

using answer = file_table::answer;

struct interception {
    file_call_hook hook;
    const file_table* below = nullptr;
    std::map<int, std::string> paths; // by descriptor
};

interception active;

int verdict(std::string_view name, const char* path)
{
    return active.hook({name, path});
}

// A descriptor that was not opened through this table is reported with an empty path.
int verdict(std::string_view name, int file)
{
    return active.hook({name, active.paths[file]});
}

// The entry that asks the hook and then calls that of the table it has replaced.
template <auto Entry, class First, class... Rest>
answer ask_then_call(std::string_view name, First first, Rest... rest)
{
    const int error = verdict(name, first);
    // The hook's positive error number becomes a negative answer: 5 is returned as -5, and the
    // table below is not called.
    return error ? -error : (active.below->*Entry)(first, rest...);
}

answer open_file(const char* path, access_mode access, creation how, file_status* status)
{
    const answer file = ask_then_call<&file_table::open>("open", path, access, how, status);
    // Only a successful open is noted; when the system reuses a number, the new path replaces the
    // old one.
    if (file >= 0)
        active.paths[static_cast<int>(file)] = path;
    return file;
}

answer close_file(int file)
{
    const int error = verdict("close", file);
    // The file is closed whatever the hook said, so an injected failure leaks no descriptor.
    const answer outcome = active.below->close(file);
    return error ? -error : outcome;
}

answer rename_file(const char* from, const char* to, bool replace)
{
    const int error = active.hook({"rename", from, to});
    return error ? -error : active.below->rename(from, to, replace);
}

// clang-format off
#define INTERCEPTED(entry) .entry = [](auto... args) -> answer { return ask_then_call<&file_table::entry>(#entry, args...); }
// clang-format on

const file_table intercepting_table = {
    .open = open_file,
    .close = close_file,
    INTERCEPTED(read),
    INTERCEPTED(write),
    INTERCEPTED(truncate),
    INTERCEPTED(sync),
    INTERCEPTED(lock),
    INTERCEPTED(status_of_file),
    INTERCEPTED(set_file_mode),
    INTERCEPTED(set_file_group),
    INTERCEPTED(set_file_time),
    INTERCEPTED(status),
    INTERCEPTED(set_mode),
    INTERCEPTED(set_time),
    .rename = rename_file,
    INTERCEPTED(remove),
    INTERCEPTED(make_directory),
    INTERCEPTED(list_directory),
    INTERCEPTED(resolve),
    INTERCEPTED(is_remote),
    INTERCEPTED(read_real_mode),
};

} // namespace

intercepted_files::intercepted_files(file_call_hook hook)
{
    // The current table must be saved before the pointer is changed, or the entries would forward
    // to themselves.
    active = {std::move(hook), file_calls};
    file_calls = &intercepting_table;
}

intercepted_files::~intercepted_files()
{
    file_calls = active.below;
}

// The hook keeps only a view of name, so its text must outlive the hook.
file_call_hook failing(std::string_view name, int error)
{
    return [=](const file_call& call) { return call.name == name ? error : 0; };
}

file_call_hook failing_call(int number, int error, int& calls)
{
    calls = 0;
    // With number 3, the first two calls pass, the third fails and later ones pass again. The
    // counter belongs to the caller and must outlive the hook.
    return [number, error, &calls](const file_call&) { return ++calls == number ? error : 0; };
}

file_call_hook recording(std::vector<std::string>& names)
{
    return [&names](const file_call& call) {
        names.emplace_back(call.name);
        return 0;
    };
}

int open_descriptor_count()
{
    std::vector<directory_entry> descriptors;
    // Asks the system's table directly, so an active hook neither sees nor fails this call.
    system_file_table.list_directory("/proc/self/fd", &descriptors);
    return static_cast<int>(descriptors.size());
}

} // namespace vesk::platform::testing
