#include "engine/api/buffers.h"

#include "engine/services/text/text.h"
#include "veskapi.h"

namespace vesk {

result copy_text(std::string_view text, char* buffer, std::size_t size)
{
    if (!buffer)
        return VESK_E_INVALID_PARAMETER;
    if (text.size() >= size)
        return VESK_E_BUFFER_OVERFLOW;
    buffer[text.copy(buffer, text.size())] = '\0';
    return VESK_OK;
}

result copy_list(std::span<const std::string> list, char* buffer, std::size_t size)
{
    return copy_text(multistr(list), buffer, size);
}

} // namespace vesk
