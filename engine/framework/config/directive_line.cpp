#include "engine/framework/config/directive_line.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_missing_argument{935, "%s: missing argument to %s directive\n"};

std::string current_file()
{
    return platform::host_path(cfg_last_position().file);
}

} // namespace

void directive_line::announce(int set_item) const
{
    notify_cfg_directive(set_item, text, cfg_last_position().file, cfg_last_position().line_number);
}

void directive_line::unknown_modifier() const
{
    cfg_notify_error(VESK_E_INVALID_CONFIG_PARM);
    warn(gen_err::unknown_modifier, keyword, current_file(), text);
}

void directive_line::unknown_parameter(std::string_view word) const
{
    cfg_notify_error(VESK_E_INVALID_CONFIG_PARM);
    errmsg("%s: unknown %s parameter \"%s\".\n", prog, keyword, word);
}

void directive_line::missing_argument() const
{
    errmsg(msg_missing_argument, prog, keyword);
}

std::string directive_line::directory(std::string_view path) const
{
    const std::string_view bare = text_strip_trailing(path, "\\/");
    const bool is_root = bare.empty() || bare.back() == ':';
    std::string chosen(path.substr(0, bare.size() + (is_root ? 1 : 0)));
    if (file_is_dir(chosen))
        return chosen;
    if (!callback_registered(VESK_CB_CFG_MISSING_DIR)) {
        cfg_notify_error(VESK_E_NOT_DIR);
        errmsg("<%s> %s\n", current_file(), text);
        fail(gen_err::not_a_directory, platform::host_path(chosen));
    }
    notify_cfg_missing_dir(item, chosen);
    return chosen;
}

} // namespace vesk
