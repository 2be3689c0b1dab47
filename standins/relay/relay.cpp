// BOXRELAY.EXE: serves one task's mailbox until the task detaches. It runs a batch file as a shell
// script, with the other words of the command line as its arguments, and anything else directly.
#include "engine/services/programs/relay_protocol.h"
#include "platform/command_line.h"
#include "platform/mailbox.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <strings.h>
#include <unistd.h>

namespace {

using namespace vesk::platform;
namespace protocol = vesk::relay_protocol;

std::string reply(std::string_view kind, int number)
{
    return std::string(kind) + std::to_string(number);
}

bool take_prefix(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool is_batch_file(const std::string& program)
{
    const std::size_t dot = program.rfind('.');
    return dot != std::string::npos && strcasecmp(program.c_str() + dot, ".bat") == 0;
}

class relay {
public:
    std::string serve(std::string_view message)
    {
        if (take_prefix(message, protocol::run))
            return run(message);
        if (take_prefix(message, protocol::group) && !message.empty())
            return serve_group(message.front(), message.substr(1));
        if (take_prefix(message, protocol::change_directory))
            directory_ = message;
        else if (take_prefix(message, protocol::set_variable))
            set_variable(message);
        else if (message == protocol::wipe_environment)
            environment_.clear();
        else
            return reply(protocol::exec_error, EINVAL);
        return reply(protocol::return_code, 0);
    }

private:
    std::string serve_group(char separator, std::string_view messages)
    {
        std::string last = reply(protocol::return_code, 0);
        while (!messages.empty()) {
            const std::size_t length = std::min(messages.find(separator), messages.size());
            last = serve(messages.substr(0, length));
            messages.remove_prefix(std::min(length + 1, messages.size()));
        }
        return last;
    }

    void set_variable(std::string_view entry)
    {
        const std::string name = std::string(entry.substr(0, entry.find('='))) + '=';
        std::erase_if(environment_, [&](const std::string& old) { return old.starts_with(name); });
        environment_.emplace_back(entry);
    }

    std::string run(std::string_view line) const
    {
        program_start start{split_command_line(line), environment_, directory_};
        if (!start.words.empty() && is_batch_file(start.words.front())) {
            if (access(start.words.front().c_str(), R_OK) != 0)
                return reply(protocol::exec_error, errno);
            start.words.insert(start.words.begin(), "/bin/sh");
        }
        child_program program(start);
        if (program.start_error() != 0)
            return reply(protocol::exec_error, program.start_error());
        const auto exit_code = program.wait();
        return exit_code ? reply(protocol::return_code, *exit_code)
                         : reply(protocol::exec_error, ECHILD);
    }

    std::vector<std::string> environment_;
    std::string directory_;
};

} // namespace

int main()
{
    const auto end = mailbox_end::inherited();
    mailbox* box = end->box();
    if (!box)
        return 1;
    box->capacity = mailbox::longest_text;
    end->signal();

    relay server;
    constexpr int request = mailbox::holds_message | mailbox::from_task;
    while (end->await_signal(mailbox_end::no_time_limit) && (box->flags & mailbox::task_attached)) {
        if ((box->flags & request) != request)
            continue;
        const std::string answer = server.serve({box->text, strnlen(box->text, box->capacity)});
        std::memcpy(box->text, answer.c_str(), answer.size() + 1);
        box->flags &= ~mailbox::from_task;
        end->signal();
    }
    return 0;
}
