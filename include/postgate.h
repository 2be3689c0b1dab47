/*
 * postgate: sends mail and reads a mailbox through the VIM messaging interface.
 *
 * A host calls INITVIM and CCMOPENSESSION, works, and ends with CCMCLOSESESSION and DEINITVIM. The
 * libraries VIM.DLL and SMI.DLL are found beside the host program or in the home folder. There is
 * one state for the whole process, and calls from several threads take turns.
 *
 * Unless its comment says otherwise, every function follows these rules:
 *  - It answers POSTGATE_OK or one of the POSTGATE_E_ codes.
 *  - Without a successful INITVIM it answers POSTGATE_E_NOT_STARTED.
 *  - A null pointer gives POSTGATE_E_INVALID_PARAMETER.
 *  - `*vimStatus` is written only along with POSTGATE_E_VIM; CCMSTATUSTEXT puts it into words.
 *  - The link shows nothing itself, and keeps no pointer to what the caller passes.
 *
 * A status of VIM's own means success when its low 16 bits are 0.
 */
#ifndef POSTGATE_H
#define POSTGATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)
#pragma pack(push, 1)

enum {
    POSTGATE_OK = 0,
    POSTGATE_E_NOT_STARTED = -1, /* VIM is not loaded, or would not start */
    POSTGATE_E_NO_LIBRARY = 2,
    POSTGATE_E_NO_ENTRY = 4,
    POSTGATE_E_NO_MEMORY = 100,
    POSTGATE_E_BAD_HANDLE = 101, /* the handle names no open mailbox */
    POSTGATE_E_INVALID_PARAMETER = 102,

    /* The step of sending that VIM refused. */
    POSTGATE_E_CREATE = 104,
    POSTGATE_E_RECIPIENT = 105,
    POSTGATE_E_COPY_RECIPIENT = 106,
    POSTGATE_E_SUBJECT = 107,
    POSTGATE_E_ENCRYPTION = 108,
    POSTGATE_E_SIGNATURE = 109,
    POSTGATE_E_PRIORITY = 110,
    POSTGATE_E_TEXT = 111,
    POSTGATE_E_ATTACHMENT = 112,
    POSTGATE_E_SEND = 114,

    /* Sending without a recipient. */
    POSTGATE_E_SMI_DECLINED = 131, /* the one status of SMI.DLL that is passed on as it is */
    POSTGATE_E_SMI_NO_LIBRARY = 200,
    POSTGATE_E_SMI_FAILED = 201,

    POSTGATE_E_VIM = 333
};

/* The most headers that one call of CCMENUMMSGS reads. */
enum { POSTGATE_PAGE_SIZE = 4 };

/* A message to send; 8714 bytes. Every text ends with a NUL inside its field. */
typedef struct MsgData {
    char szRecipNameStr[1024]; /* names separated by commas; blanks before a name are skipped */
    char szCCStr[1024];        /* those who get a copy, in the same form; may be empty */
    char szFileAttached[256];  /* the path of a file to attach; may be empty */
    char szSubjBuf[256];
    char szMsgBuf[6144];
    int16_t bEncryptSupp; /* non-zero: `unMsgEncrypt` is passed to VIM */
    int16_t bSignSupp;    /* non-zero: `unMsgSign` is passed to VIM */
    uint16_t unMsgEncrypt;
    uint16_t unMsgSign;
    uint16_t wPriority; /* out: always sent as 1 */
} MsgData;

/* Names one message of a mailbox; 8 bytes that only VIM understands. */
typedef struct MsgRefStruct {
    uint64_t Ref;
} MsgRefStruct;

/* What a listing tells about one message; 1439 bytes. */
typedef struct MSGHDRSTRUCT {
    char szFrom[1024];
    char szSubject[255];
    char szDate[120]; /* month, day and year, as in "12/31/95"; empty when there is none */
    char szType[32];
    MsgRefStruct MsgRef;
} MSGHDRSTRUCT;

/* ---- The library and sessions ---- */

/* Loads VIM.DLL. Answers POSTGATE_E_NO_LIBRARY or POSTGATE_E_NO_ENTRY when it cannot be used. */
int16_t INITVIM(void);

/* Unloads VIM.DLL, if it is loaded. Always answers POSTGATE_OK. */
int16_t DEINITVIM(void);

/*
 * Starts VIM and opens a session; each of the three texts may be null. When that is refused, VIM's
 * default session is tried, with the password if VIM asks for it. Answers VIM's status of the last
 * attempt.
 */
int32_t CCMOPENSESSION(uint32_t* session, const char* user, const char* postOffice,
                       const char* password);

/* Closes the session and stops VIM. Answers VIM's status of the closing. */
int32_t CCMCLOSESESSION(uint32_t session);

/* Describes a status of VIM's in `buffer`, whose size must not be 0. Answers VIM's status. */
int32_t CCMSTATUSTEXT(uint32_t session, uint32_t status, uint16_t size, char* buffer);

/* ---- Sending ---- */

/*
 * Sends the message. One with a text that lacks its NUL gives POSTGATE_E_INVALID_PARAMETER.
 *
 * When `szRecipNameStr` is empty, the subject and the text alone go to SMI.DLL, which lets the user
 * address them in a dialog over `hWnd`. That needs neither INITVIM nor a session.
 */
int32_t CCMSENDMAIL(uint16_t hWnd, MsgData* message, uint32_t session);

/* ---- Reading ---- */

/* Opens the mailbox of the session's user. The handle lasts until CCMCLOSEMAILBOX. */
int32_t CCMOPENMAILBOX(uint32_t session, uint16_t* mailbox, uint32_t* vimStatus);

/* Closes the mailbox. Its handle is given up whatever the answer. */
int32_t CCMCLOSEMAILBOX(uint32_t session, uint16_t mailbox);

/*
 * Reads the next `*count` headers, and sets `*count` to how many there were. `*more` becomes
 * non-zero when others follow, and 0 otherwise or on failure. A count above POSTGATE_PAGE_SIZE
 * gives POSTGATE_E_INVALID_PARAMETER, and nothing is read.
 */
int32_t CCMENUMMSGS(uint16_t mailbox, uint16_t* count, MSGHDRSTRUCT* headers, uint32_t* vimStatus,
                    uint16_t* more);

/*
 * Marks a message as read, and fills `buffer` with up to `size` - 1 bytes of its text and a NUL.
 * A size of 0 gives POSTGATE_E_INVALID_PARAMETER.
 */
int32_t CCMREADMSGTEXT(uint16_t mailbox, MsgRefStruct message, uint16_t size, char* buffer,
                       uint32_t* vimStatus);

#pragma pack(pop)
#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* POSTGATE_H */
