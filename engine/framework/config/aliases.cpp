#include "engine/framework/config/aliases.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/identity.h"
#include "engine/framework/startup.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/reader/expression.h"
#include "engine/services/system/environment.h"
#include "engine/services/system/machine.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

// Values that complete further references could make a line grow without bound.
constexpr std::size_t longest_expansion = 1024 * 1024;

// Each reference costs a pass over the rest of its line.
constexpr int most_references = 1000;

struct alias {
    std::string name;
    std::string value;
};

std::vector<alias> defined_aliases;

alias* find_defined(std::string_view name)
{
    const auto found = std::find_if(defined_aliases.begin(), defined_aliases.end(),
                                    [&](const alias& each) { return same_word(each.name, name); });
    return found == defined_aliases.end() ? nullptr : &*found;
}

std::optional<std::string> built_in_value(const std::string& name)
{
    if (name == "VCSID" || name == "LOGINSOURCE") {
        get_user_id();
        return std::string(name == "VCSID" ? current_user() : id_source_name(login_source()));
    }
    if (name == "NETWORKSOURCE")
        return std::string(id_source_name(network_type()));
    if (name == "CWD")
        return platform::host_path(path_full(""));
    if (name == "SYSTEM")
        return std::string(os_name);
    if (name == "COMMAND")
        return prog ? prog : "";
    if (name == "VESKVER")
        return std::string(engine_version);
    return std::nullopt;
}

std::optional<std::int16_t> cfg_cond_function(std::string_view& cursor)
{
    std::size_t length = 0;
    while (length < cursor.size() && (nls_isalnum(cursor[length]) || cursor[length] == '_'))
        ++length;
    const std::string name = mbs_lwr(take_bytes(cursor, length));
    cursor = skip_white(cursor);
    if (!take_if(cursor, '(') || mbs_chr(cursor, ')') == npos)
        return std::nullopt;
    const std::string_view argument =
        text_strip_trailing(skip_white(take_field(cursor, ')')), " \t");
    if (mbs_chr(argument, ',') != npos)
        return std::nullopt;

    if (name == "exists")
        return file_exists(argument);
    if (name == "file" || name == "dir")
        return file_exists(argument) && file_is_dir(argument) == (name == "dir");
    if (name == "defined")
        return alias_query(argument).has_value();
    return std::nullopt;
}

} // namespace

bool alias_add(std::string_view name, std::string_view value, bool replace)
{
    alias* known = find_defined(name);
    if (!known)
        defined_aliases.push_back({std::string(name), std::string(value)});
    else if (replace)
        known->value = value;
    return !known || replace;
}

std::optional<std::string> alias_query(std::string_view name)
{
    const std::string upper = mbs_upr(name);
    if (auto value = built_in_value(upper))
        return value;
    const alias* defined = find_defined(name);
    return defined ? defined->value : env_get(upper);
}

// From right to left, so that a reference may be part of the name in another.
std::string alias_expand(std::string_view text, bool* found_reference)
{
    std::string expanded(text);
    int references = 0;
    for (std::size_t at = text.size(); at-- > 0;) {
        const std::string_view rest = std::string_view(expanded).substr(at);
        if (!rest.starts_with("$(") && !rest.starts_with("${"))
            continue;
        const std::size_t closing = mbs_chr(rest, rest[1] == '(' ? ')' : '}');
        if (closing != npos && mbs_byte_type(expanded, at) == byte_type::single) {
            if (found_reference)
                *found_reference = true;
            expanded.replace(at, closing + 1,
                             alias_query(rest.substr(2, closing - 2)).value_or(""));
        }
        if (++references > most_references || expanded.size() > longest_expansion)
            fail(gen_err::too_long, "alias expansion");
    }
    return expanded;
}

std::vector<std::string> alias_list()
{
    std::vector<std::string> list;
    list.reserve(defined_aliases.size());
    for (const alias& each : defined_aliases)
        list.push_back(each.name + '=' + each.value);
    return list;
}

void alias_clear()
{
    defined_aliases.clear();
}

outcome<std::int32_t> cfg_eval_condition(std::string_view text)
{
    return eval_expr(text, '%', [](std::string_view& cursor) { return cfg_cond_function(cursor); });
}

} // namespace vesk
