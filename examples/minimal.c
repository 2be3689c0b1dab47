#include <stdio.h>
#include <veskapi.h>

int main(void)
{
    int result;
    FILE* file = fopen("hello.txt", "w");
    if (!file || fputs("Hello, history.\n", file) < 0 || fclose(file) != 0)
        return 1;

    /* This creates the archive hello.txv, and deletes hello.txt. */
    result = VeskPutRevision(VESK_NO_HANDLE, NULL, NULL, "hello.txt", NULL, "The first words.",
                             "A greeting.", NULL, NULL, NULL, 0, VESK_PUT_AUTOCREATE);

    /* This brings it back, locked for the next change. */
    if (result == VESK_OK)
        result = VeskGetRevision(VESK_NO_HANDLE, NULL, "hello.txt", NULL, NULL, NULL, NULL, NULL,
                                 NULL, VESK_GET_LOCK);
    return result;
}
