/*
 * huepick: a modal dialog in which the user picks a colour.
 *
 * It needs an X display. Calls from several threads take turns.
 */
#ifndef HUEPICK_H
#define HUEPICK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0x00BBGGRR: red in the low byte, then green, then blue. */
typedef uint32_t COLORREF;

/*
 * Opens the dialog on `*color` and waits until it is closed. OK stores the chosen colour there;
 * Cancel, or having no display, leaves it unchanged. Returns `*color`, or 0 for a null pointer.
 * `parent` is the X window that the dialog stays in front of, or 0 for none.
 */
__attribute__((visibility("default"))) COLORREF CallColorDlg(uintptr_t parent, COLORREF* color);

#ifdef __cplusplus
}
#endif

#endif /* HUEPICK_H */
