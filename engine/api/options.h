// Option bits that answer questions or change settings for the length of a call.
#pragma once

#include "engine/framework/questions.h"
#include "engine/services/scope.h"
#include "veskapi.h"

namespace vesk {

// With both bits the answer is yes.
inline answer answer_of(VESK_FLAGS options, VESK_FLAGS yes, VESK_FLAGS no)
{
    if (options & yes)
        return answer::yes;
    return options & no ? answer::no : answer::ask;
}

// Without either bit the switch stays as it is, and with both it is off.
inline scoped_value<std::int16_t> switch_for_call(std::int16_t& setting, VESK_FLAGS options,
                                                  VESK_FLAGS on, VESK_FLAGS off = 0)
{
    if (options & off)
        return {setting, 0};
    return {setting, options & on ? std::int16_t{1} : setting};
}

} // namespace vesk
