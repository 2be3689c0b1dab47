/*
 * Reads standard input through the C stream, and rings the bell through the terminal's own device.
 */
#include "platform/console.h"

#include "platform/files.h"

#include <cstdio>
#include <sys/stat.h>

namespace vesk::platform {

void wait_for_key()
{
    std::getchar();
}

std::string read_input_line()
{
    std::string line;
    // The newline is appended before it ends the loop, so an empty line differs from the end of
    // input.
    for (int byte = 0; byte != '\n' && (byte = std::getchar()) != EOF;)
        line += static_cast<char>(byte);
    return line;
}

std::optional<std::string> read_redirected_input()
{
    struct stat input {};
    if (::fstat(::fileno(stdin), &input) != 0 || S_ISCHR(input.st_mode))
        return std::nullopt;
    // Also clears an end of input met earlier.
    std::rewind(stdin);
    std::string text;
    for (int byte = 0; (byte = std::getchar()) != EOF;)
        text += static_cast<char>(byte);
    return text;
}

void beep()
{
    if (const file terminal = file::open("/dev/tty", {.access = access_mode::write}))
        terminal.write("\a");
}

} // namespace vesk::platform
