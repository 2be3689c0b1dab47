#include "platform/console.h"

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

} // namespace vesk::platform
