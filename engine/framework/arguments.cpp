#include "engine/framework/arguments.h"

#include "engine/framework/abort.h"
#include "engine/framework/config/aliases.h"
#include "engine/framework/messages.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/console.h"
#include "veskapi.h"

#include <list>

VESK_ARG_SOURCE* cmdp = nullptr;

namespace vesk {
namespace {

constexpr message msg_no_argument_file{192, "%s: cannot find argument file \"%s\".\n"};

// What the host sees, and what that points to.
struct arg_source {
    VESK_ARG_SOURCE seen{};
    std::string file_name;
    std::string content; // of a file
    bool is_standard_input = false;
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

std::list<arg_source> sources; // the top one last

arg_source& push_source(std::int16_t type)
{
    arg_source& source = sources.emplace_back();
    source.seen = {.below = cmdp, .type = type};
    cmdp = &source.seen;
    return source;
}

void drop_source()
{
    cmdp = cmdp->below;
    sources.pop_back();
}

// Outside quotes a backslash protects either quote; inside, the open quote and a backslash.
std::string take_argument(std::string_view& text)
{
    std::string word;
    for (char quote = 0; !text.empty() && (quote || !nls_isspace(text[0]));) {
        const std::string protectable = quote ? std::string{quote, '\\'} : "\"'";
        if (text.size() > 1 && text[0] == '\\' && protectable.find(text[1]) != npos)
            word += take_bytes(text, 2)[1];
        else if (quote ? text[0] == quote : text[0] == '"' || text[0] == '\'')
            quote = static_cast<char>(quote ^ take_bytes(text, 1)[0]);
        else
            word += take_bytes(text, mbs_charlen(text));
    }
    return word;
}

void set_words(arg_source& source, std::string_view text)
{
    source.words.clear();
    for (text = skip_white(text); !text.empty() && source.words.size() < INT16_MAX; text = skip_white(text))
        source.words.push_back(take_argument(text));
    source.pointers.clear();
    for (std::string& word : source.words)
        source.pointers.push_back(word.data());
    source.seen.count = static_cast<std::int16_t>(source.words.size());
    source.seen.next = source.pointers.data();
}

std::optional<std::string> next_physical_line(arg_source& source)
{
    if (source.is_standard_input) {
        source.content = platform::read_input_line();
        source.seen.position = 0;
    }
    std::string_view rest = std::string_view(source.content).substr(source.seen.position);
    if (rest.empty())
        return std::nullopt;
    std::string_view line = rest.substr(0, std::min(rest.find('\n'), rest.size() - 1) + 1);
    source.seen.position += static_cast<std::int32_t>(line.size());
    if (const std::size_t end = line.find(ctrl_z); end != npos) {
        line = line.substr(0, end);
        source.seen.position = static_cast<std::int32_t>(source.content.size());
        source.is_standard_input = false;
    }
    return std::string(text_strip_trailing(up_to_nul(line), "\r\n"));
}

std::optional<std::string> next_line(arg_source& source)
{
    auto line = next_physical_line(source);
    while (line && mbs_ends_with(*line, '\\')) {
        line->pop_back();
        const auto more = next_physical_line(source);
        if (!more)
            break;
        *line += *more;
    }
    return line;
}

std::string_view take_current()
{
    --cmdp->count;
    return *cmdp->next++;
}

bool needs_expansion(std::string_view argument)
{
    return mbs_pbrk(argument, " \t") == npos && mbs_chr(argument, '$') != npos;
}

void advance(bool expand)
{
    while (cmdp) {
        if (cmdp->count > 0) {
            if (!expand || cmdp->type != VESK_ARGS_VECTOR || !needs_expansion(*cmdp->next))
                return;
            push_argument_text(take_current());
        } else if (const auto line = next_line(sources.back())) {
            set_words(sources.back(), expand ? alias_expand(*line) : *line);
        } else {
            drop_source();
        }
    }
}

bool define_if_assignment(std::string_view argument)
{
    if (argument.empty() || (!nls_isalpha(argument[0]) && argument[0] != '_'))
        return false;
    std::size_t length = 0;
    while (length < argument.size() &&
           (is_double_byte(argument, length) || nls_isalnum(argument[length]) || argument[length] == '_'))
        length += mbs_charlen(argument, length);
    std::string_view rest = skip_white(argument.substr(length));
    return take_if(rest, '=') && alias_add(argument.substr(0, length), skip_white(rest));
}

std::optional<std::string> find_argument_file(std::string_view name)
{
    if (file_exists(name))
        return std::string(name);
    const std::string named = path_has_ext(name) ? std::string(name) : path_make(std::nullopt, name, "grp");
    if (file_exists(named))
        return named;
    return path_has_dir(name) ? std::nullopt : find_archive_in_dirs(named);
}

} // namespace

void init_args(int count, char** vector)
{
    push_source(VESK_ARGS_VECTOR);
    cmdp->count = static_cast<std::int16_t>(std::max(count - 1, 0));
    cmdp->next = vector ? vector + 1 : nullptr;
}

void push_argument_file(std::string_view name)
{
    if (name.empty()) {
        push_source(VESK_ARGS_FILE).is_standard_input = true;
        return;
    }
    const auto path = find_argument_file(name);
    auto content = path ? platform::read_whole_file(*path) : std::nullopt;
    if (!content)
        vcs_abort(VESK_E_FILE_NOT_FOUND, msg_no_argument_file, prog, name);
    arg_source& source = push_source(VESK_ARGS_FILE);
    source.content = std::move(*content);
    source.file_name = *path;
    source.seen.file_name = source.file_name.c_str();
}

bool push_argument_text(std::string_view text)
{
    const std::string expanded = alias_expand(text);
    set_words(push_source(VESK_ARGS_TEXT), expanded);
    return !expanded.empty();
}

bool get_args(bool expand, bool assign)
{
    for (advance(expand); cmdp && assign && define_if_assignment(*cmdp->next); advance(expand))
        take_current();
    return cmdp != nullptr;
}

void unget_args()
{
    if (cmdp && cmdp->type == VESK_ARGS_TEXT) {
        drop_source();
    } else if (cmdp && cmdp->next) {
        --cmdp->next;
        ++cmdp->count;
    }
}

} // namespace vesk
