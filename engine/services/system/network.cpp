#include "engine/services/system/network.h"

#include "engine/services/files/output_stream.h"
#include "engine/services/scope.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/c_arguments.h"
#include "engine/services/text/text.h"
#include "platform/libraries.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vesk {
namespace {

constexpr std::string_view trace_file = "debug_ns.tmp";

struct network_type {
    unsigned bit;
    unsigned source; // the `ns_source` that asks for it
    std::string_view prefix;
    std::string_view name;
};

constexpr network_type network_types[] = {
    {0x0001, ns_source::netware, "NsNw", "Novell Netware"},
    {0x0002, ns_source::lan_manager, "NsLm", "LAN Manager"},
    {0x0004, 0, "", "LAN Server"},
    {0x0008, ns_source::vines, "NsBv", "Banyan VINES"},
    {0x0010, ns_source::lantastic, "NsAl", "Artisoft LANtastic"},
    {0x0020, ns_source::three_plus, "Ns3p", "3Com 3+"},
    {0x0100, ns_source::wnet, "NsWn", "WNet API"},
    {0x0200, 0, "NsNt", "native NT API"},
    {0x0400, 0, "NsUu", "Network Services"},
};
constexpr unsigned loadable_types = 0x073B;

constexpr std::string_view entry_names[] = {
    "Deinitialize", "UserNameGet", "UserInGroup",     "ResourceFullName", "FileOpen",
    "DriveMap",     "DriveUnmap",  "TimeConvert",     "SemaphoreOpen",    "SemaphoreClose",
    "DriveStatus",  "ClientIDGet", "WorkstationIDGet"};

// By status code.
constexpr std::string_view status_texts[] = {"Succeeded",
                                             "Failed",
                                             "Waiting for semaphore",
                                             "Error: DLL missing or invalid",
                                             "Error: already initialized",
                                             "Error: no connection",
                                             "Error: no memory",
                                             "Error: no rights",
                                             "Error: buffer too small",
                                             "Error: already exists",
                                             "Error: invalid user",
                                             "Error: invalid group",
                                             "Error: invalid drive",
                                             "Error: semaphore open failed",
                                             "Error: invalid queue name",
                                             "Error: already attached",
                                             "Error: queue full",
                                             "Error: no server",
                                             "Error: invalid server",
                                             "Error: not logged in",
                                             "Error: memory check failed",
                                             "Error: missing argument",
                                             "Error: invalid input argument"};

struct ns_driver {
    platform::library library; // loaded once the layer has started
    std::string_view prefix;
    int trace_level = 0;
    bool trace_begun = false;
};

// Semaphores may be given back while the process ends.
never_destroyed<ns_driver> storage;
ns_driver& driver = storage.value;

void write_trace(std::string_view format, format_args args)
{
    using enum output_stream::mode;
    std::string line;
    printf_append(line, format, args);
    output_stream file(trace_file, std::exchange(driver.trace_begun, true) ? append : truncate);
    file.write(line);
    file.close();
}

template <class... Values>
void trace(std::string_view format, const Values&... values)
{
    if (driver.trace_level > 0)
        write_trace(format, make_format_args(values...));
}

// The trace writer that drivers are given.
void ns_trace(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    try {
        write_trace(format, printf_args_from(format, arguments));
    } catch (const std::bad_alloc&) {
        // The line is lost; no exception may pass through a driver.
    }
    va_end(arguments);
}

void trace_status(std::string_view operation, ns::status status)
{
    if (driver.trace_level == 0)
        return;
    if (status >= 0 && status < std::ssize(status_texts))
        trace("NS: %s %s\n", operation, status_texts[status]);
    else if (status == ns::not_available)
        trace("NS: %s %s\n", operation, "Error: function not available");
    else
        trace("NS: %s %s\n", operation,
              printf_text("Network vendor specific error=0x%04X", status));
}

template <class Entry>
Entry* entry_in(const platform::library& library, std::string_view prefix, std::string_view name)
{
    std::array<char, 32> symbol{};
    name.copy(&symbol[prefix.copy(symbol.data(), prefix.size())], name.size());
    for (char& letter : symbol)
        letter = built_in_characters[static_cast<unsigned char>(letter)].upper;
    Entry* entry = nullptr;
    library.bind(symbol.data(), entry);
    return entry;
}

enum class traced_when { it_fails, always };

template <class Entry, class... Args>
ns::status call_driver(std::string_view name, traced_when when, Args... args)
{
    auto* entry = entry_in<Entry>(driver.library, driver.prefix, name);
    if (!entry)
        return ns::not_available;
    const ns::status status = entry(args...);
    if (driver.trace_level > 0 && (status != ns::succeeded || when == traced_when::always))
        trace_status("Ns" + std::string(name), status);
    return status;
}

bool load_driver(std::string_view prefix)
{
    const std::string file = mbs_upr(prefix) + "W.DLL";
    trace("NS: Attempting to load %s v%d.%d\n", file, ns::major_version, ns::minor_version);
    auto library = platform::library::load(file);
    auto* init = entry_in<ns::Init>(library, prefix, "Init");
    if (!init) {
        if (library)
            trace("NS: %s not found in DLL. (%d)\n", mbs_upr(prefix) + "INIT", ns::failed);
        else
            trace("NS: Unable to load DLL: %s\n", file);
        return false;
    }

    const ns::status status = init(ns::major_version, ns::minor_version,
                                   static_cast<std::int16_t>(driver.trace_level), ns_trace);
    if (status == ns::failed)
        trace("NS: Unable to establish login status.\n");
    else if (status != ns::succeeded)
        trace_status(std::string(prefix) + " Initialize", status);
    if (status != ns::succeeded)
        return false;

    int present = 0;
    for (const std::string_view name : entry_names)
        present += entry_in<void()>(library, prefix, name) != nullptr;
    trace("NS: %d of %d NS API entries present\n", present, std::size(entry_names));
    driver.library = std::move(library);
    driver.prefix = prefix;
    return true;
}

} // namespace

ns::status NsInitialize(unsigned types, int trace_level)
{
    constexpr int level_bits = 4;
    // The 32 bits of the value, also of a negative one. A value beyond them is ignored, rather
    // than taken for some other value.
    const auto setting = env_get("DEBUG_NS");
    const auto value = setting ? leading_number<std::int64_t>(*setting) : std::nullopt;
    if (value && (std::in_range<std::int32_t>(*value) || std::in_range<std::uint32_t>(*value))) {
        const auto bits = static_cast<std::uint32_t>(*value);
        trace_level = static_cast<int>(bits % (1U << level_bits));
        types &= ~(bits >> level_bits);
    }
    types &= loadable_types;
    if (types == 0)
        return ns::invalid_argument;
    if (driver.library)
        return ns::already_initialized;

    driver.trace_level = trace_level;
    for (const network_type& type : network_types)
        if ((types & type.bit) && load_driver(type.prefix)) {
            trace("NS: Initialization for %s succeeded.\n", type.name);
            return ns::succeeded;
        }
    trace_status("NsInitialize", ns::failed);
    return ns::failed;
}

ns::status NsDeinitialize()
{
    auto* deinitialize = entry_in<ns::Deinitialize>(driver.library, driver.prefix, "Deinitialize");
    const ns::status status = deinitialize ? deinitialize() : ns::succeeded;
    driver.library = {};
    return status;
}

ns::status ns_start(unsigned sources)
{
    if (driver.library)
        return ns::succeeded;
    unsigned types = 0;
    for (const network_type& type : network_types)
        if (type.source != 0 && (sources == ns_source::any || (sources & type.source)))
            types |= type.bit;
    return NsInitialize(types, 0);
}

ns::status NsUserNameGet(std::string& name)
{
    std::array<char, longest_user_name + 1> buffer{};
    const ns::status status = call_driver<ns::UserNameGet>(
        "UserNameGet", traced_when::it_fails, 0U, buffer.data(), std::uint16_t{buffer.size()});
    name = up_to_nul({buffer.data(), longest_user_name});
    return status;
}

ns::status NsUserInGroup(const std::string& user, const std::string& group, bool& is_member)
{
    std::int16_t answer = 0;
    const ns::status status = call_driver<ns::UserInGroup>("UserInGroup", traced_when::it_fails, 0U,
                                                           user.c_str(), group.c_str(), &answer);
    is_member = answer != 0;
    return status;
}

ns::status NsDriveMap(char drive, std::uint16_t first, std::uint16_t second)
{
    return call_driver<ns::DriveMap>("DriveMap", traced_when::it_fails, drive, first, second);
}

ns::status NsDriveUnmap(char drive)
{
    return call_driver<ns::DriveUnmap>("DriveUnmap", traced_when::it_fails, drive);
}

ns::status NsSemaphoreOpen(const std::string& name, int type, std::uint32_t& handle)
{
    trace("NS: attempting semaphore '%s' type %d\n", name, type);
    return call_driver<ns::SemaphoreOpen>("SemaphoreOpen", traced_when::always, name.c_str(),
                                          static_cast<std::int16_t>(type), &handle);
}

ns::status NsSemaphoreClose(std::uint32_t handle)
{
    return call_driver<ns::SemaphoreClose>("SemaphoreClose", traced_when::always, handle);
}

std::optional<std::string> user_get_name(unsigned sources, std::string_view variable)
{
    if (sources & ~ns_source::environment) {
        ns_start(sources);
        if (std::string name; NsUserNameGet(name) == ns::succeeded)
            return name;
    }
    const auto value =
        sources & ns_source::environment ? env_value_trimmed(variable) : std::nullopt;
    return value && value->size() <= longest_user_name ? value : std::nullopt;
}

bool user_in_group(const std::string& user, const std::string& group, unsigned sources)
{
    bool is_member = false;
    return (sources & ~(ns_source::environment | ns_source::wnet)) &&
           NsUserInGroup(user, group, is_member) == ns::succeeded && is_member;
}

} // namespace vesk
