/* Checks "a.txt" in under a PrePut trigger, and exits with the result: COMMAND DESCRIPTION. */
#include <veskapi.h>

#include <stddef.h>

int main(int count, char** arguments)
{
    int code;
    if (count != 3 || VeskRegisterEvent(VESK_EVENT_PRE_PUT, 1, arguments[1]) != VESK_OK)
        return 1;
    code = VeskPutRevision(VESK_NO_HANDLE, NULL, NULL, "a.txt", NULL, arguments[2], arguments[2],
                           "v 1", NULL, NULL, 0, VESK_PUT_AUTOCREATE);
    VeskCloseAll();
    return code;
}
