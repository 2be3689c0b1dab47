#include "engine/framework/config/config_files.h"

#include "engine/framework/benchmark.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/aliases.h"
#include "engine/framework/config/directives.h"
#include "engine/framework/config/stamped.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/promotion.h"
#include "engine/framework/streams.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/reader/expression.h"
#include "engine/services/reader/text_reader.h"
#include "engine/services/scope.h"
#include "engine/services/system/environment.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_no_include_name{
    179, "%s: error, missing filename on configuration file line -\n%s\n"};
constexpr message msg_misplaced_else{184, "%s: misplaced %ELSE in file \"%s\".\n"};
constexpr message msg_misplaced_elseif{185, "%s: misplaced %ELSEIF in file \"%s\".\n"};
constexpr message msg_misplaced_end{186, "%s: misplaced %END or %ENDIF in file \"%s\".\n"};
constexpr message msg_left_open{187, "%s: open conditionals in file \"%s\".\n"};
constexpr message msg_unbalanced{188,
                                 "%s: missing parentheses in filter expression in file \"%s\"\n"};
constexpr message msg_too_complex{189, "%s: filter expression too complex in file \"%s\"\n"};
constexpr message msg_bad_expression{190, "%s: invalid filter expression in file \"%s\"\n"};
constexpr message msg_reader_fault{191, "%s: unknown error in the file reader (%d,%d,%d)\n"};
constexpr message msg_inconsistent_tree{861, "%s: inconsistent promotion tree.\n"};
constexpr message msg_cant_open{967,
                                "%s: error, can't open configuration file \"%s\" for reading.\n"};

constexpr std::string_view default_name = "vcs.cfg";
constexpr int deepest_include = 20;

struct reading_state {
    bool master_read = false;
    bool master_mode = false;
    bool reading = false;
    cfg_position position;
};

reading_state state;

template <class... Values>
[[noreturn]] void stop_reading(result code, const message& cause, const Values&... values)
{
    cfg_notify_error(code);
    vcs_abort(code, cause, prog, values...);
}

// One file with everything that it includes.
class config_reader {
public:
    config_reader() = default;
    config_reader(const config_reader&) = delete;
    config_reader& operator=(const config_reader&) = delete;
    ~config_reader() { bench_count_input(reader_.bytes_read()); }

    void cfg_read_file(const std::string& file)
    {
        if (depth() > deepest_include) {
            cfg_notify_error(VESK_E_EXCESS_CFG_NESTING);
            fail(gen_err::nesting_exceeded, deepest_include);
        }
        if (reader_.push(file) != reader_status::ok) {
            if (depth() == 0)
                state.position = {file};
            stop_reading(VESK_E_CANT_OPEN_CONFIG_FILE, msg_cant_open, file);
        }

        const std::size_t outer_conditionals = conditionals_.depth();
        while (const auto line = next_line(file))
            if (!interpret(*line, file)) {
                conditionals_.restore(outer_conditionals);
                break;
            }
        if (reader_.status() != reader_status::ok || reader_.pop() != reader_status::ok)
            cfg_reader_failed(file, reader_.status(), reader_.directive_error(), expression_error_);
    }

private:
    int depth() const { return static_cast<int>(reader_.depth()); }

    std::optional<bool> evaluate(std::string_view condition)
    {
        used_conditional_ = true;
        std::string expanded;
        if (attempt([&] { expanded = alias_expand(condition, &used_alias_); }))
            return std::nullopt;
        const auto value = cfg_eval_condition(expanded);
        expression_error_ = value.error();
        return value ? std::optional(*value != 0) : std::nullopt;
    }

    std::optional<std::string> next_line(const std::string& file)
    {
        auto line = reader_.getline();
        state.position = {file, reader_.line_number(), line.value_or(reader_.last_line())};
        if (std::exchange(used_conditional_, false))
            notify_cfg_file(VESK_CB_CFG_CONDITIONAL, file);
        return line;
    }

    void trace_line(const std::string& line, const std::string& file) const
    {
        if (!(diag & VESK_DIAG_CONFIG_LINES) && !trace_wanted(VESK_TRACE_CONFIG))
            return;
        const std::string text =
            format_text("(%2d) %s[%3ld]: %s\n", depth(), platform::host_path(file),
                        state.position.line_number, line);
        if (diag & VESK_DIAG_CONFIG_LINES)
            errmsg("%s", text);
        if (trace_wanted(VESK_TRACE_CONFIG))
            trace_write(text);
    }

    // False when the line ends the file.
    bool interpret(const std::string& raw, const std::string& file)
    {
        bool has_alias = false;
        std::string expanded;
        cfg_checked([&] { expanded = alias_expand(raw, &has_alias); });
        trace_line(expanded, file);
        std::string_view line = skip_white(expanded);
        if (line.empty() || line[0] == '!' || line[0] == '#')
            return true;
        if (std::exchange(used_alias_, false) || has_alias)
            notify_cfg_file(VESK_CB_CFG_ALIAS, file);

        const auto include = [&](std::string_view name) { read_included(name, file); };
        if (!take_if(line, '@'))
            return cfg_directive(line, include);
        include(line);
        return true;
    }

    void read_included(std::string_view name, const std::string& file)
    {
        name = text_strip_trailing(skip_white(name), " \t");
        if (name.empty())
            stop_reading(VESK_E_CFG_INCLUDE, msg_no_include_name, state.position.line);
        notify_cfg_include(file, name, depth());
        cfg_read_file(std::string(name));
    }

    reader_cond conditionals_{{'%', " \t", " \t"},
                              [this](std::string_view text) { return evaluate(text); }};
    text_reader reader_{{'\\', ctrl_z, "\r\n"}, &conditionals_};
    bool used_conditional_ = false;
    bool used_alias_ = false;
    result expression_error_ = 0;
};

// Null for an error that is not one of the text's conditionals or conditions.
const message* conditional_fault(cond_error error, result expression_error)
{
    switch (error) {
    case cond_error::misplaced_else:
        return &msg_misplaced_else;
    case cond_error::misplaced_elseif:
        return &msg_misplaced_elseif;
    case cond_error::misplaced_end:
        return &msg_misplaced_end;
    case cond_error::left_open:
        return &msg_left_open;
    case cond_error::bad_condition:
        if (expression_error == eval_error::unbalanced)
            return &msg_unbalanced;
        return expression_error == eval_error::too_complex ? &msg_too_complex : &msg_bad_expression;
    default:
        return nullptr;
    }
}

// Empty when there is nothing to read.
std::string choose_file(std::optional<std::string_view> name)
{
    const auto file_for = [](std::string_view path) {
        return !path.empty() && file_is_dir(path) ? path_join(path, default_name)
                                                  : std::string(path);
    };
    if (name)
        return file_for(*name);
    if (status_checked("", default_name))
        return std::string(default_name);
    const std::string from_environment = file_for(env_get("VCSCFG").value_or(""));
    return !from_environment.empty() && status_checked("", from_environment) ? from_environment
                                                                             : "";
}

// A callback may read files too; the read that it interrupted then gets its position back.
void read_and_verify(std::optional<std::string_view> name, bool as_master)
{
    std::optional<scoped_value<cfg_position>> interrupted;
    if (state.reading)
        interrupted.emplace(state.position);
    const scoped_value reading(state.reading, true);
    const scoped_value mode(state.master_mode, as_master);
    if (const std::string file = choose_file(name); !file.empty())
        config_reader().cfg_read_file(file);
    if (promo_verify_tree() != VESK_OK)
        stop_reading(VESK_E_BAD_PROMO_TREE, msg_inconsistent_tree);
    state.position = {};
}

} // namespace

void cfg_read(std::optional<std::string_view> name, const cfg_read_options& options)
{
    if (options.reread_master || options.skip_master)
        state.master_read = options.skip_master;

    // A master that could not be read is tried again, or its restrictions would lapse. Nothing
    // includes it, so the host hears of it with no including file.
    if (const std::string master = stamped().master_config; !state.master_read && !master.empty()) {
        state.master_read = true;
        scope_exit failed([] { state.master_read = false; });
        notify_cfg_include("", master, 0);
        read_and_verify(master, true);
        failed.dismiss();
    }
    read_and_verify(name, options.as_master);
}

void cfg_master_lapsed()
{
    state.master_read = false;
}

const cfg_position& cfg_last_position()
{
    return state.position;
}

void cfg_notify_error(result code)
{
    const cfg_position at = state.position;
    notify_cfg_error(code, at.line, at.file, at.line_number);
}

void cfg_checked(function_ref<void()> step)
{
    if (const result code = attempt(step)) {
        cfg_notify_error(code);
        vcs_abort(code);
    }
}

void cfg_reader_failed(const std::string& file, reader_status status, cond_error error,
                       result expression_error)
{
    if (const message* cause = status == reader_status::directive_failed
                                   ? conditional_fault(error, expression_error)
                                   : nullptr)
        stop_reading(VESK_E_CFG_BAD_CONDITIONAL, *cause, file);
    stop_reading(VESK_E_INTERNAL, msg_reader_fault, static_cast<int>(status),
                 static_cast<int>(error), expression_error);
}

void cfg_end_master_mode()
{
    state.master_mode = false;
}

bool cfg_in_master_mode()
{
    return state.master_mode;
}

} // namespace vesk
