// Opening files with share modes, for front ends.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"

using namespace vesk;

namespace {

platform::open_options options_of(unsigned flags)
{
    using platform::access_mode;
    using platform::creation;
    platform::open_options options{.empty = (flags & VESK_SOPEN_TRUNCATE) != 0};
    const bool appends = flags & VESK_SOPEN_APPEND;
    if (flags & VESK_SOPEN_UPDATE)
        options.access = appends ? access_mode::read_append : access_mode::update;
    else if (flags & VESK_SOPEN_WRITE)
        options.access = appends ? access_mode::append : access_mode::write;
    if (flags & VESK_SOPEN_CREATE)
        options.how =
            flags & VESK_SOPEN_EXCLUSIVE ? creation::create_new : creation::create_or_open;
    return options;
}

} // namespace

int vcs_sopen(const char* path, uint16_t flags, uint16_t permission)
{
    return entry_value(-1, [&] {
        const std::string_view name = text_or_empty(path);
        const bool protect = (flags & VESK_SOPEN_CREATE) && !(permission & VESK_PERMIT_WRITE) &&
                             !name_is_taken(name);
        platform::file opened = vesk::vcs_sopen(name, options_of(flags));
        return opened && (!protect || file_set_read_only(name, true)) ? opened.release() : -1;
    });
}

int16_t vcs_vsopen(const char* path, uint16_t flags)
{
    return static_cast<int16_t>(entry_value(no_file, [&] {
        return vesk::vcs_vsopen(text_or_empty(path), flags & ~xio_flag::kept).release();
    }));
}
