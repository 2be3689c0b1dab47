/*
 * veskapi: the Vesk version-control engine.
 *
 * The engine needs no set-up: it starts at the first call. It has one state for the whole process
 * and runs one operation at a time; a second thread waits, and a callback may call in again.
 *
 * Unless its comment says otherwise, every operation follows these rules:
 *  - It answers a result code: VESK_OK, or one of the VESK_E_ codes.
 *  - A required pointer that is null gives VESK_E_INVALID_PARAMETER.
 *  - A text is copied into the caller's buffer only when it fits with its NUL. Otherwise the answer
 *    is VESK_E_BUFFER_OVERFLOW and the buffer is untouched.
 *  - A list is a row of NUL-terminated texts, closed by one more NUL.
 *  - What the caller passes stays the caller's; the engine keeps no pointer to it.
 *  - Option bits that the operation does not define are ignored.
 */
#ifndef VESKAPI_H
#define VESKAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Gives a declaration the name under which the library exports it. */
#define VESK_SYMBOL(name) __asm__(name) __attribute__((visibility("default")))

/* Records have no padding. */
#pragma pack(push, 1)

/* ---- Basic types ------------------------------------------------------------------------------
 */

typedef uint32_t VESK_FLAGS;       /* the option bits of an operation */
typedef uint16_t ARCHIVEHANDLE;    /* an archive that VeskOpenArchive opened */
typedef uint16_t VESKSEARCHHANDLE; /* a search that VeskFindFirstArchive began */

/* In place of a handle: the operation opens and closes the archives that its arguments name. */
#define VESK_NO_HANDLE ((ARCHIVEHANDLE)0xFFFF)

/* ---- Result codes -----------------------------------------------------------------------------
 */

enum {
    VESK_OK = 0,
    VESK_E_INTERNAL = 1,
    VESK_E_ARCHIVE_NOT_FOUND = 2,
    VESK_E_ALREADY_EXISTS = 3,
    VESK_E_INVALID_CONFIG_PARM = 4,
    VESK_E_ACCESS_DENIED = 5,
    VESK_E_FILE_BUSY = 6,
    VESK_E_INVALID_PARAMETER = 7,
    VESK_E_BUFFER_OVERFLOW = 8,
    VESK_E_BAD_FILENAME = 9,
    VESK_E_BAD_ARCHIVE_HANDLE = 10,
    VESK_E_NO_VERSION = 11,
    VESK_E_VERSION_EXISTS = 12,
    VESK_E_ACCESS_VIOLATION = 13,
    VESK_E_LOCKED_REVISION = 14,
    VESK_E_USER_ABORTED = 15,
    VESK_E_NO_MEMORY = 16,
    VESK_E_BAD_DATE = 17,
    VESK_E_NO_REVISION = 18,
    VESK_E_BAD_REVISION = 19,
    VESK_E_ARCHIVE_EMPTY = 20,
    VESK_E_EXCESS_CFG_NESTING = 21,
    VESK_E_SAME_NAME = 22,
    VESK_E_CANT_DELETE = 23,
    VESK_E_OVERWRITE = 24,
    VESK_E_NO_HANDLES = 25,
    VESK_E_NET_NOT_ALLOWED = 26,
    VESK_E_BAD_ARCHIVE = 27,
    VESK_E_NO_ATTRIBUTE = 28,
    VESK_E_CANT_LOCK = 29,
    VESK_E_NOT_LOCKED = 30,
    VESK_E_NO_MORE_FILES = 31,
    VESK_E_WORK_NOT_FOUND = 32,
    VESK_E_PROMPT = 33,
    VESK_E_INVALID_PROMO = 34,
    VESK_E_BAD_PROMO_TREE = 35,
    VESK_E_PROMO_NO_PARENT = 36,
    VESK_E_PROMO_NO_NODE = 37,
    VESK_E_PROMO_ERROR = 38,
    VESK_E_NO_ALIAS = 39,
    VESK_E_GROUP_EXISTS = 40,
    VESK_E_NO_GROUP = 41,
    VESK_E_NO_NETWARE_DLL = 42,
    VESK_E_NO_JOURNAL_FILES = 43,
    VESK_E_BAD_JOURNAL_FILE = 44,
    VESK_E_NOT_DEV_GROUP = 45,
    VESK_E_GROUP_LOCKED = 46,
    VESK_E_BRANCHWARN = 47,
    VESK_E_CANT_OPEN_ACCESSDB = 48,
    VESK_E_PROMOTE_XBRANCH = 49,
    VESK_E_NO_USER_ID = 50,
    VESK_E_OLD_WORKFILE = 51,
    VESK_E_UNCHANGED_WORKFILE = 52,
    VESK_E_EXPECTING_FILENAME = 53,
    VESK_E_FILE_NOT_FOUND = 55,
    VESK_E_BAD_REDIRECT = 56,
    VESK_E_CFG_INCLUDE = 57,
    VESK_E_CANT_SHARE = 58,
    VESK_E_CANT_MAP = 59,
    VESK_E_CFG_COLUMNMASK = 60,
    VESK_E_SEMAPHORE_NOT_ALLOWED = 61,
    VESK_E_CFG_BAD_CONDITIONAL = 62,
    VESK_E_CFG_RENUMBER = 63,
    VESK_E_LINE_EDITOR = 64,
    VESK_E_CANT_CREATE_SEMAPHORE = 65,
    VESK_E_CANT_DELETE_SEMAPHORE = 66,
    VESK_E_BAD_PRIVILEGE = 67,
    VESK_E_UNKNOWN_PRIVILEGE = 68,
    VESK_E_BAD_ACCESS_GROUP = 69,
    VESK_E_BAD_ACCESS_USER = 70,
    VESK_E_WORK_MSG_SAME = 71,
    VESK_E_NO_MSGFILE = 72,
    VESK_E_EDITFILE = 73,
    VESK_E_CFG_VCSEDIT = 74,
    VESK_E_VCSEDIT_CANCEL = 75,
    VESK_E_NOT_DIR = 76,
    VESK_E_BRANCH_REVISION = 78,
    VESK_E_PROCESS_ABORTED = 79,
    VESK_E_NO_ACCESS_DB = 80,
    VESK_E_BAD_ACCESS_DB = 81,
    VESK_E_USER_EXPIRED = 82,
    VESK_E_UNKNOWN_USER = 83,
    VESK_E_INVALID_PASSWORD = 84,
    VESK_E_DIAG_FILE = 85,
    VESK_E_UNKNOWN_GROUP = 86,
    VESK_E_USER_EXISTS = 87,
    VESK_E_PRIVILEGE_EXISTS = 88,
    VESK_E_BAD_DATABASE_HANDLE = 89,
    VESK_E_DLL_INUSE = 90,
    VESK_E_SCRIPT_NOT_FOUND = 91,
    VESK_E_CANT_LOAD_DLL = 92,
    VESK_E_EVENT_REGISTERED = 94,
    VESK_E_NOT_IN_LIST = 95,
    VESK_E_BAD_VCONFIG_FILE = 97,
    VESK_E_CANT_OPEN_VCONFIG_FILE = 98,
    VESK_E_CANT_READ_VCONFIG_FILE = 99,
    VESK_E_CANT_WRITE_VCONFIG_FILE = 100,
    VESK_E_UNKNOWN_ID_SOURCE = 101,
    VESK_E_PROJECT_BUSY = 102,
    VESK_E_TRIGGER_ABORTED = 103,
    VESK_E_TRIGGER_TLVNDOS_MISSING = 104,
    VESK_E_TRIGGER_BOXRELAY_MISSING = 105,
    VESK_E_TRIGGER_FAILED = 106,
    VESK_E_CANT_OPEN_CONFIG_FILE = 107,
    VESK_E_ACCESS_GROUP_EXISTS = 108,
    VESK_E_DIRECTIVE_DISALLOWED = 109,

    /* VeskGetErrorMessage has no name for these two. */
    VESK_E_WRITE_FAILED = 77,   /* a file could not be written in full; is the disk full? */
    VESK_E_UNKNOWN_ERROR = 4095 /* a general error that the engine does not know */
};

/* ---- Start-up and diagnostics -----------------------------------------------------------------
 */

/*
 * Starts the engine with the program name that begins its error and warning texts. Calling it is
 * optional. Answers VESK_E_DLL_INUSE when the engine had already started; that refuses nothing.
 */
int16_t VeskInit(const char* program) VESK_SYMBOL("VESKINIT");

/* Copies the engine's version. Answers 0, or 1 when the buffer is null or too small. */
int16_t IDENT(char* buffer, int16_t size) VESK_SYMBOL("IDENT");

/*
 * Copies the name of a result code. A code without a name copies "Undefined" and answers
 * VESK_E_INVALID_PARAMETER; a null buffer answers VESK_E_BUFFER_OVERFLOW.
 */
int16_t VeskGetErrorMessage(int16_t code, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKGETERRORMESSAGE");

/* Does nothing and answers 0: environment variables always serve as aliases. */
int16_t VeskEnvAliases(void* unused) VESK_SYMBOL("VESKENVALIASES");

enum { VESK_PROMPTING_ON = 1, VESK_PROMPTING_OFF = 2 };

/* Allows or forbids questions. An operation that would need one then answers VESK_E_PROMPT. */
int16_t VeskSetGlobalParameter(int16_t parameter) VESK_SYMBOL("VESKSETGLOBALPARAMETER");

enum { VESK_REDIRECT_OUTPUT = 0x1, VESK_REDIRECT_ERROR = 0x2 };

/*
 * Sends the engine's standard output, its standard error or both to a file, which is emptied
 * first; until then their text is discarded. "+o" or "+e" in front of the name sends that stream
 * to the file as well. Answers VESK_E_BAD_REDIRECT, or VESK_E_ACCESS_DENIED for the file.
 */
int16_t VeskRedirectOutput(const char* file, VESK_FLAGS streams) VESK_SYMBOL("VESKREDIRECTOUTPUT");

enum { VESK_TRACE_WRITE = 1, VESK_TRACE_APPEND = 2, VESK_TRACE_CLOSE = 3 };
enum { VESK_TRACE_CONFIG = 0x1, VESK_TRACE_CALLS = 0x2, VESK_TRACE_ACCESS = 0x4 };

/*
 * Opens or closes the trace file; `topics` says what goes into it. Answers VESK_E_DIAG_FILE when
 * the file cannot be opened, when a trace is already open, or when there is none to close.
 */
int16_t VeskDiagnosticEnable(const char* file, uint16_t mode, VESK_FLAGS topics)
    VESK_SYMBOL("VESKDIAGNOSTICENABLE");

/* Copies the acting user and the name of the source that gave it; `source_number` may be null. */
int16_t VeskGetUserInfo(char* user, uint16_t user_size, char* source, uint16_t source_size,
                        int16_t* source_number) VESK_SYMBOL("VESKGETUSERINFO");

/* ---- Callbacks --------------------------------------------------------------------------------
 */

/*
 * Each callback returns int16_t and takes the arguments shown; `zero` is an int32_t 0. Except for
 * a question, any reply but 0 ends the running operation with VESK_E_USER_ABORTED.
 */
enum {
    /* (void): during all long work */
    VESK_CB_YIELD = 1,
    /* (int16_t item, const char* line, const char* file, int16_t line_number) */
    VESK_CB_CFG_DIRECTIVE = 2,
    /* (int16_t item, const char* directory) */
    VESK_CB_CFG_MISSING_DIR = 3,
    /* (const char* question, int16_t kind, zero): replies with a VESK_REPLY_ value */
    VESK_CB_QUESTION = 4,
    /* (const char* workfile, const char* archive, char** text, zero): the host sets *text */
    VESK_CB_CHANGE_DESCRIPTION = 5,
    /* as VESK_CB_CHANGE_DESCRIPTION, for the description of a new archive */
    VESK_CB_WORKFILE_DESCRIPTION = 6,
    /* (char* text, zero): the engine has copied a description, and the host may free it */
    VESK_CB_RELEASE_TEXT = 9,
    /* (const char* file, int16_t tries_left, zero) */
    VESK_CB_SEMAPHORE_WAIT = 10,
    /* (int16_t percent, const char* stage) */
    VESK_CB_MERGE_PROGRESS = 11,
    /* (int16_t percent, const char* stage) */
    VESK_CB_DIFF_PROGRESS = 12,
    /* (const char* file, const char* included_file, int16_t depth, zero) */
    VESK_CB_CFG_INCLUDE = 13,
    /* (const char* file): it has conditional sections */
    VESK_CB_CFG_CONDITIONAL = 14,
    /* (const char* file): one of its lines refers to an alias */
    VESK_CB_CFG_ALIAS = 15,
    /* (const char* directory, const char* semaphore, int16_t mode): not made, or not removed */
    VESK_CB_PROJECT_SEMAPHORE = 16,
    /* (const char* archive, const char* workfile, uint32_t changes, int16_t own_locks, zero) */
    VESK_CB_ARCHIVE_CHANGED = 17,
    /* (int16_t ended, const char* event, const char* archive, const char* workfile,
        const char* command, int16_t exit_status) */
    VESK_CB_TRIGGER = 18,
    /* (int16_t result, const char* line, const char* file, int16_t line_number) */
    VESK_CB_CFG_ERROR = 19,
    /* (int16_t result): a trigger for a post event could not be run */
    VESK_CB_TRIGGER_FAILED = 20,
    /* (const char* file): a VCSDIR directive extends the list instead of replacing it */
    VESK_CB_CFG_DIR_APPEND = 21
};

/* The kinds of question. With no callback to ask, every answer is no. */
enum {
    VESK_ASK_DELETE_REVISION = 1,
    VESK_ASK_DELETE_REVISIONS = 2,
    VESK_ASK_DELETE_ANYWAY = 3,
    VESK_ASK_OVERWRITE_MERGE_OUTPUT = 4,
    VESK_ASK_OVERWRITE_ARCHIVE = 5,
    VESK_ASK_LOCK_MAKES_BRANCH = 6,
    VESK_ASK_OVERWRITE_WORKFILE = 7,
    VESK_ASK_USE_PREVIOUS_COMMENT = 8,
    VESK_ASK_PUT_UNCHANGED = 9,
    VESK_ASK_MOVE_VERSION = 10,
    VESK_ASK_PUT_OLDER = 11,
    VESK_ASK_ADDITIONAL_LOCK = 12,
    VESK_ASK_MOVE_GROUP = 13,
    VESK_ASK_UNLOCK_ANYWAY = 14,
    VESK_ASK_PROMOTE_ACROSS_BRANCH = 15
};
enum { VESK_REPLY_NO = 0, VESK_REPLY_YES = 1, VESK_REPLY_CANCEL = 2 };

/* The `changes` of VESK_CB_ARCHIVE_CHANGED. */
enum {
    VESK_CHANGE_CREATED = 0x1,
    VESK_CHANGE_REVISION_DELETED = 0x2,
    VESK_CHANGE_LOCKED = 0x4,
    VESK_CHANGE_UNLOCKED = 0x8,
    VESK_CHANGE_REVISION_ADDED = 0x10,
    VESK_CHANGE_VERSION_ASSIGNED = 0x20,
    VESK_CHANGE_VERSION_DELETED = 0x40,
    VESK_CHANGE_VERSION_RENAMED = 0x80,
    VESK_CHANGE_COMPRESSED = 0x100,
    VESK_CHANGE_EXPANDED = 0x200,
    VESK_CHANGE_ACCESS_LIST = 0x1000,
    VESK_CHANGE_OWNER = 0x2000,
    VESK_CHANGE_COMMENT_PREFIX = 0x4000,
    VESK_CHANGE_GROUP_ASSIGNED = 0x8000,
    VESK_CHANGE_GROUP_DELETED = 0x10000,
    VESK_CHANGE_GROUP_RENAMED = 0x20000,
    VESK_CHANGE_WORKFILE_RENAMED = 0x40000,
    VESK_CHANGE_PROMOTED = 0x80000,
    VESK_CHANGE_COMMITTED = 0x100000,
    VESK_CHANGE_CHECKED_OUT = 0x200000
};

/* Any callback; VESK_PROCEDURE casts one to this type. */
typedef void (*VESK_CALLBACK)(void);
#define VESK_PROCEDURE(function) ((VESK_CALLBACK)(function))

/* Registers the procedure for one callback number, or with null removes it. */
int16_t VeskRegisterCallback(int16_t number, VESK_CALLBACK procedure)
    VESK_SYMBOL("VESKREGISTERCALLBACK");

/* ---- Event triggers ---------------------------------------------------------------------------
 */

/* ---- Configuration ----------------------------------------------------------------------------
 */

/* ---- Archive handles and searches -------------------------------------------------------------
 */

/* ---- Check-out and check-in -------------------------------------------------------------------
 */

/* ---- Creating archives ------------------------------------------------------------------------
 */

/* ---- Locks, labels and other changes ----------------------------------------------------------
 */

/* ---- Promotion --------------------------------------------------------------------------------
 */

/* ---- Information records ----------------------------------------------------------------------
 */

/* ---- Comparing and merging --------------------------------------------------------------------
 */

/* ---- Reports and export -----------------------------------------------------------------------
 */

/* ---- Access control ---------------------------------------------------------------------------
 */

/*
 * What follows serves front ends that work below the operations above. These entry points do not
 * start the engine: call VeskInit or vcs_init first. One that fails fatally answers the result
 * code, or null where it returns a pointer. Memory that they hand out is released with free().
 */

/* ---- Front ends: settings ---------------------------------------------------------------------
 */

extern const char* prog VESK_SYMBOL("_prog"); /* begins every error and warning text */
extern const char* uid VESK_SYMBOL("_uid");   /* the acting user */
extern int16_t quiet VESK_SYMBOL("_quiet");   /* not 0: no reports and no warnings */
extern uint32_t diag VESK_SYMBOL("_diag");    /* VESK_DIAG_ bits */

/* Not 0: a question without a forced answer is answered yes, or no, without asking. */
extern int16_t affirmative VESK_SYMBOL("_affirmative");
extern int16_t negative VESK_SYMBOL("_negative");

enum {
    VESK_DIAG_CONFIG_LINES = 0x01,    /* echo each configuration line */
    VESK_DIAG_ERROR_DETAILS = 0x02,   /* print internal errors in full */
    VESK_DIAG_NAMED_TEMP = 0x08,      /* give scratch files descriptive names */
    VESK_DIAG_KEEP_TEMP = 0x10,       /* keep scratch files */
    VESK_DIAG_MERGE_SCRIPTS = 0x20,   /* dump the scripts of a merge */
    VESK_DIAG_MERGE_COMMANDS = 0x40,  /* dump the commands of a merge */
    VESK_DIAG_FORWARD_PASS = 0x80,    /* reverse whether comparisons match forwards */
    VESK_DIAG_ACCESS_DETAILS = 0x400, /* print what an access decision rests on */
    VESK_DIAG_WAIT_FOR_KEY = 0x1000   /* read one character of standard input after an abort */
};

/* ---- Front ends: start-up and messages --------------------------------------------------------
 */

/* ---- Front ends: arguments and texts ----------------------------------------------------------
 */

/* ---- Front ends: configuration and names ------------------------------------------------------
 */

/* ---- Front ends: files and semaphores ---------------------------------------------------------
 */

/* ---- Front ends: access database --------------------------------------------------------------
 */

/* ---- Front ends: changing archives ------------------------------------------------------------
 */

/* ---- Front ends: comparing --------------------------------------------------------------------
 */

/* ---- Front ends: SQL export -------------------------------------------------------------------
 */

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* VESKAPI_H */
