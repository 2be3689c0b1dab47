#include "platform/console.h"

#include <cstdio>

namespace vesk::platform {

void wait_for_key()
{
    std::getchar();
}

} // namespace vesk::platform
