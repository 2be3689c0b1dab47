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

constexpr std::size_t most_words_at_once = INT16_MAX;

// What the host sees, and what that points to.
struct arg_source {
    VESK_ARG_SOURCE seen{};
    char** first = nullptr; // how far back `next` may go
    std::string file_name;
    std::string content; // of a file
    std::size_t position = 0;
    bool is_standard_input = false;
    std::vector<char*> words;
    std::size_t words_offered = 0;
};

struct argument_state {
    std::list<arg_source> sources; // the top one last

    // A front end keeps the arguments that it has taken, as it would those of its own vector.
    std::list<std::string> texts;
};

argument_state state;

arg_source& push_source(std::int16_t type)
{
    arg_source& source = state.sources.emplace_back();
    source.seen = {.below = cmdp, .type = type};
    cmdp = &source.seen;
    return source;
}

void drop_source()
{
    cmdp = cmdp->below;
    state.sources.pop_back();
}

bool is_quote(char character)
{
    return character == '"' || character == '\'';
}

// Outside quotes a backslash protects either quote; inside, the open quote and a backslash.
bool starts_with_escape(std::string_view text, char open_quote)
{
    if (text.size() < 2 || text[0] != '\\')
        return false;
    return open_quote ? text[1] == open_quote || text[1] == '\\' : is_quote(text[1]);
}

std::string take_argument(std::string_view& text)
{
    std::string word;
    for (char quote = 0; !text.empty() && (quote || !nls_isspace(text[0]));) {
        if (starts_with_escape(text, quote))
            word += take_bytes(text, 2)[1];
        else if (!quote && is_quote(text[0]))
            quote = take_bytes(text, 1)[0];
        else if (quote && take_if(text, quote))
            quote = 0;
        else
            word += take_bytes(text, mbs_charlen(text));
    }
    return word;
}

// The host's count has 16 bits, so the words of a very long line are offered in portions.
void offer_words(arg_source& source)
{
    const std::size_t count =
        std::min(source.words.size() - source.words_offered, most_words_at_once);
    source.seen.next = source.words.data() + source.words_offered;
    source.seen.count = static_cast<std::int16_t>(count);
    source.words_offered += count;
}

void set_words(arg_source& source, std::string_view text)
{
    std::vector<std::string> words;
    for (text = skip_white(text); !text.empty(); text = skip_white(text))
        words.push_back(take_argument(text));

    std::string& kept = state.texts.emplace_back(multistr(words));
    std::vector<char*> pointers;
    for (std::size_t at = 0; at < kept.size(); at = kept.find('\0', at) + 1)
        pointers.push_back(&kept[at]);

    source.words = std::move(pointers);
    source.words_offered = 0;
    offer_words(source);
    source.seen.text = kept.data();
    source.seen.capacity = source.seen.count;
    source.seen.words = source.first = source.words.data();
}

std::optional<std::string> next_physical_line(arg_source& source)
{
    if (source.is_standard_input) {
        source.content = platform::read_input_line();
        source.position = 0;
    }
    std::string_view rest = std::string_view(source.content).substr(source.position);
    if (rest.empty())
        return std::nullopt;
    std::string_view line = take_line(rest);
    source.position += line.size();
    if (const std::size_t end = line.find(ctrl_z); end != npos) {
        line = line.substr(0, end);
        source.position = source.content.size();
        source.is_standard_input = false;
    }
    source.seen.position = static_cast<std::int32_t>(source.position);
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
        arg_source& top = state.sources.back();
        if (cmdp->count > 0) {
            if (!expand || cmdp->type != VESK_ARGS_VECTOR || !needs_expansion(*cmdp->next))
                return;
            push_argument_text(take_current());
        } else if (top.words_offered < top.words.size()) {
            offer_words(top);
        } else if (const auto line = next_line(top)) {
            set_words(top, expand ? alias_expand(*line) : *line);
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
    while (length < argument.size() && (is_double_byte(argument, length) ||
                                        nls_isalnum(argument[length]) || argument[length] == '_'))
        length += mbs_charlen(argument, length);
    std::string_view rest = skip_white(argument.substr(length));
    return take_if(rest, '=') && alias_add(argument.substr(0, length), skip_white(rest));
}

std::optional<std::string> find_argument_file(std::string_view name)
{
    if (file_exists(name))
        return std::string(name);
    const std::string named =
        path_has_ext(name) ? std::string(name) : path_make(std::nullopt, name, "grp");
    if (file_exists(named))
        return named;
    return path_has_dir(name) ? std::nullopt : find_archive_in_dirs(named);
}

} // namespace

void init_args(int count, char** vector)
{
    push_source(VESK_ARGS_VECTOR).first = vector;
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
    } else if (cmdp && cmdp->next != state.sources.back().first) {
        --cmdp->next;
        ++cmdp->count;
    }
}

} // namespace vesk
