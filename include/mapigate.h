/*
 * mapigate: sends mail through the Simple MAPI interface.
 *
 * A host calls INITMAPI and STARTSESSION, sends, and ends with ENDSESSION and DEINITMAPI. The
 * library MAPI.DLL is found beside the host program or in the home folder. There is one state for
 * the whole process, and calls from several threads take turns.
 *
 * Unless its comment says otherwise, every function follows these rules:
 *  - It answers MAPIGATE_OK or one of the MAPIGATE_E_ codes.
 *  - Without a successful INITMAPI it answers MAPIGATE_E_NOT_LOADED.
 *  - A text above its limit gives MAPIGATE_E_INVALID_PARAMETER; nothing is cut or sent.
 *  - Only the low 16 bits of a `handle` count.
 *  - The link keeps no pointer to what the caller passes.
 */
#ifndef MAPIGATE_H
#define MAPIGATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)
#pragma pack(push, 1)

enum {
    MAPIGATE_OK = 0,
    MAPIGATE_E_LOGOFF = 1,
    MAPIGATE_E_NO_LIBRARY = 2,
    MAPIGATE_E_NO_ENTRY = 4,
    MAPIGATE_E_NO_MEMORY = 100,
    MAPIGATE_E_BAD_HANDLE = 101, /* the handle names no session */
    MAPIGATE_E_INVALID_PARAMETER = 102,
    MAPIGATE_E_NOT_LOADED = 103
};

/* The most characters of each text, not counting its NUL. */
enum { MAPIGATE_NAME_LIMIT = 511, MAPIGATE_SUBJECT_LIMIT = 119, MAPIGATE_TEXT_LIMIT = 4095 };

/* A message, as READMAIL takes it. */
typedef struct MAIL {
    char* lpOriginator;
    char* lpRecipient;
    char* lpMsgDate;
    char* lpMsgSubject;
    char* lpMsgText;
} MAIL;

/*
 * Loads MAPI.DLL. When it cannot be used, rings the terminal's bell and answers
 * MAPIGATE_E_NO_LIBRARY or MAPIGATE_E_NO_ENTRY.
 */
int16_t INITMAPI(void);

/* Unloads MAPI.DLL, if it is loaded. Always answers MAPIGATE_OK. */
int16_t DEINITMAPI(void);

/*
 * Logs on, and stores in `*lpHandle` a handle that lasts until ENDSESSION. With a null user the
 * password is ignored and the mail system finds out who it is, in a dialog over `hWnd` if need be.
 * A refused logon answers Simple MAPI's own status, and leaves `*lpHandle` as it is. A null
 * `lpHandle` gives MAPIGATE_E_INVALID_PARAMETER.
 */
int16_t STARTSESSION(uint16_t* lpHandle, const char* lpUser, const char* lpPasswd, int16_t Unused,
                     uint16_t hWnd);

/* Logs off. The handle is given up even when that fails with MAPIGATE_E_LOGOFF. */
int16_t ENDSESSION(uint32_t handle);

/*
 * Sends a message to one recipient; when that is null or empty, the user addresses it in a dialog.
 * A null subject or text counts as empty. A refused message answers Simple MAPI's own status.
 */
int16_t SENDMAIL(uint32_t handle, const char* lpRecipient, const char* lpSubject,
                 const char* lpText);

/* Reads nothing and leaves `*lpMail` as it is: the answer only tells whether MAPI.DLL is loaded. */
int16_t READMAIL(uint32_t handle, int16_t Direction, MAIL* lpMail);

#pragma pack(pop)
#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* MAPIGATE_H */
