// Argument sources and text scanning, for front ends.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/abort.h"
#include "engine/framework/arguments.h"
#include "engine/framework/text/keyword_names.h"
#include "engine/framework/text/name_list.h"
#include "engine/framework/text/scanning.h"
#include "engine/services/dates/date.h"

using namespace vesk;

namespace {

// The field of the keyword that was matched last.
key_field current_field;

} // namespace

void init_args(int16_t count, char** vector)
{
    entry_frame([&] { return attempt([&] { vesk::init_args(vector ? count : 0, vector); }); });
}

int16_t push_args(const char* source, int16_t type)
{
    return entry_frame([&] {
        if (type == VESK_ARGS_TEXT)
            return push_argument_text(text_or_empty(source)) ? 0 : -1;
        if (type == VESK_ARGS_FILE)
            push_argument_file(text_or_empty(source));
        else
            vesk::init_args(0, nullptr);
        return 0;
    });
}

int16_t get_args(int16_t expand, int16_t assign)
{
    return entry_value<int16_t>(0, [&] { return vesk::get_args(expand, assign); });
}

void unget_args()
{
    const auto turn = engine_turn();
    vesk::unget_args();
}

int16_t elem_len(const char* list)
{
    return entry_value<int16_t>(0, [&] { return vesk::elem_len(text_or_empty(list)); });
}

int16_t name_in_list(const char* name, const char* list, int16_t ignore_case)
{
    return entry_value<int16_t>(0, [&] {
        return list && vesk::name_in_list(text_or_empty(name), list,
                                          ignore_case ? letter_case::ignored : letter_case::exact);
    });
}

const VESK_KEYWORD* key_match(const char* text, uint16_t available)
{
    const auto turn = engine_turn();
    current_field = {};
    return text ? vesk::key_match({text, available}) : nullptr;
}

uint16_t key_end(const char* text, uint16_t available)
{
    const auto turn = engine_turn();
    return text ? current_field.key_end({text, available}).value_or(0) : 0;
}

int16_t is_file_or_path_char(int16_t byte)
{
    return static_cast<int16_t>(vesk::is_file_or_path_char(static_cast<char>(byte)));
}

uint32_t date_val(uint32_t packed)
{
    return vesk::date_val(packed);
}

uint32_t time_val(uint32_t packed)
{
    return vesk::time_val(packed);
}
