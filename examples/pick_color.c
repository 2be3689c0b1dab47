/* Opens the colour dialog and prints the colour that comes back. */
#include <huepick.h>
#include <stdio.h>

int main(void)
{
    COLORREF color = 0x00C08040;
    printf("0x%06X\n", (unsigned)CallColorDlg(0, &color));
    return 0;
}
