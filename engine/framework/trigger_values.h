// The three ways in which an event's values reach a trigger's program: variables, placeholders in
// its command line, and a parameter file. A value is always data; nothing scans or interprets it.
#pragma once

#include "engine/framework/triggers.h"
#include "engine/services/dates/date.h"
#include "engine/services/files/block_file.h"

namespace vesk {

struct raised_event {
    const char* name;
    event_rec values;
    packed_datetime time;
};

class trigger_values {
public:
    explicit trigger_values(const raised_event& raised);

    // The task's environment with the event's variables; those without a value are removed.
    std::vector<std::string> environment() const;

    // Replaces the first occurrence of each placeholder, within the word where it stands. The
    // parameter file, when the line asks for it, lives as long as this object.
    std::string fill_in(std::string_view command_line);

private:
    struct variable {
        std::string_view name;
        std::string_view placeholder;
        std::string value;
    };

    std::string write_parameter_file();

    const raised_event& raised_;
    std::vector<variable> variables_;
    block_file parameter_file_;
};

} // namespace vesk
