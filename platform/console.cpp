#include "platform/console.h"

#include "platform/files.h"

#include <cstdio>

namespace vesk::platform {

void wait_for_key()
{
    std::getchar();
}

std::string read_input_line()
{
    std::string line;
    for (int byte = 0; byte != '\n' && (byte = std::getchar()) != EOF;)
        line += static_cast<char>(byte);
    return line;
}

void beep()
{
    if (const file terminal = file::open("/dev/tty", {.access = access_mode::write}))
        terminal.write("\a");
}

} // namespace vesk::platform
