/* Runs the dialog on each colour that it reads; prints the result and then its own variable. */
#include <huepick.h>
#include <stdio.h>

int main(void)
{
    unsigned start;
    while (scanf("%x", &start) == 1) {
        COLORREF color = start;
        const COLORREF returned = CallColorDlg(0, &color);
        printf("%06X %06X\n", (unsigned)returned, (unsigned)color);
        fflush(stdout);
    }
    return 0;
}
