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

/* ---- Basic types ----------------------------------------------------------------------------- */

typedef uint32_t VESK_FLAGS;       /* the option bits of an operation */
typedef uint16_t ARCHIVEHANDLE;    /* an archive that VeskOpenArchive opened */
typedef uint16_t VESKSEARCHHANDLE; /* a search that VeskFindFirstArchive began */

/* In place of a handle: the operation opens and closes the archives that its arguments name. */
#define VESK_NO_HANDLE ((ARCHIVEHANDLE)0xFFFF)

/* ---- Result codes ---------------------------------------------------------------------------- */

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

/* ---- Start-up and diagnostics ---------------------------------------------------------------- */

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
 * Opens or closes the trace file; `topics` says what goes into it; a mode other than these three
 * writes. Answers VESK_E_INVALID_PARAMETER when a write or an append names no file, and
 * VESK_E_DIAG_FILE when the file cannot be opened, when a trace is already open, or when there is
 * none to close.
 */
int16_t VeskDiagnosticEnable(const char* file, uint16_t mode, VESK_FLAGS topics)
    VESK_SYMBOL("VESKDIAGNOSTICENABLE");

/* Copies the acting user and the name of the source that gave it; `source_number` may be null. */
int16_t VeskGetUserInfo(char* user, uint16_t user_size, char* source, uint16_t source_size,
                        int16_t* source_number) VESK_SYMBOL("VESKGETUSERINFO");

/* ---- Callbacks ------------------------------------------------------------------------------- */

/*
 * Each callback returns int16_t and takes the arguments shown; `zero` is an int32_t 0. Except for
 * a question, any reply but 0 ends the running operation with VESK_E_USER_ABORTED.
 */
enum {
    /* (void): during all long work, once for each 8,192 lines or 64 KB that a loop goes through,
        not for each line or byte. On texts of 100 MB the calls came at most 25 ms apart, except in
        a check-in: up to 270 ms on a disk, where the new archive is synced in one step. The host's
        guide gives the figures. */
    VESK_CB_YIELD = 1,
    /* (int16_t item, const char* line, const char* file, int16_t line_number) */
    VESK_CB_CFG_DIRECTIVE = 2,
    /* (int16_t item, const char* directory) */
    VESK_CB_CFG_MISSING_DIR = 3,
    /* (const char* question, int16_t kind, zero): replies with a VESK_REPLY_ value. The question
        has at most 198 bytes in front of its NUL: a longer one is cut there, or a byte sooner where
        the cut would split a double-byte character. */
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
    /* (const char* file, const char* included_file, int16_t depth, zero): for the master
       configuration too, with an empty `file` and depth 0 */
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
    VESK_ASK_DELETE_BRANCH = 1,
    VESK_ASK_DELETE_REVISION = 2,
    VESK_ASK_DELETE_RANGE = 3,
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
    VESK_CHANGE_REVISION_DESCRIPTION = 0x400,
    VESK_CHANGE_WORKFILE_DESCRIPTION = 0x800,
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

/* ---- Event triggers -------------------------------------------------------------------------- */

enum {
    VESK_EVENT_ALL = 1, /* runs with every event, in front of the event's own trigger */
    VESK_EVENT_PRE_PUT = 2,
    VESK_EVENT_POST_PUT = 3,
    VESK_EVENT_PRE_GET = 4,
    VESK_EVENT_POST_GET = 5,
    VESK_EVENT_POST_JOURNAL = 6,
    VESK_EVENT_PRE_PROMOTE = 7,
    VESK_EVENT_PRE_VERSION_LABEL = 8
};

/*
 * Makes a command line the event's one trigger; `kind` is 0 or 1. No shell reads the line. A
 * trigger for a pre-event cancels the operation by exiting with anything but 0; those for post
 * events run when the archive is closed. VeskQueryConfiguration's reset removes all triggers.
 */
int16_t VeskRegisterEvent(int16_t event, int16_t kind, const char* command)
    VESK_SYMBOL("VESKREGISTEREVENT");
int16_t VeskUnRegisterEvent(int16_t event) VESK_SYMBOL("VESKUNREGISTEREVENT");

/* ---- Configuration --------------------------------------------------------------------------- */

enum {
    VESK_SEMAPHORE_NONE = 0,
    VESK_SEMAPHORE_FILE = 1,
    VESK_SEMAPHORE_NETWARE = 2,
    VESK_SEMAPHORE_OS2 = 3 /* accepted as a setting, refused when a semaphore is needed */
};

/* The main settings. Each pointer leads to an item's value in the buffer behind the record. */
typedef struct CONFIG {
    int16_t quiet;
    int16_t wrtProtArchive;
    int16_t checkLock;
    int16_t branchWarn;
    int16_t ignorePath;
    int16_t forceUnlock;
    int16_t autoCreate;
    int16_t firstMatch;
    int16_t delMsgFile;
    int16_t useArchiveWork; /* 0: archives are updated in place, not through a working copy */
    int16_t reserved;
    int16_t ignIDCase;
    int16_t shareLocal;
    int16_t shareNet;
    int16_t memswap;
    int16_t ctrlz;
    int16_t writable_workfile;
    int16_t writable_accessdb;
    int16_t semaphoreLocal;   /* a VESK_SEMAPHORE_ kind */
    int16_t semaphoreNetwork; /* likewise */
    int16_t semRetry;
    int16_t semDelay; /* tenths of a second */
    int16_t delWork;
    int16_t multiLockUser;
    int16_t multiLockRev;
    int16_t exclusiveLock;
    int16_t vloginInt;
    uint32_t diag;
    char pathSep;
    char fill;
    char* translate;      /* VESK_CFG_TRANSLATE */
    char* archsuf;        /* VESK_CFG_ARCHIVESUFFIX */
    char* msgsuf;         /* VESK_CFG_MESSAGESUFFIX */
    char* semsuf;         /* VESK_CFG_SEMSUFFIX */
    char* defVers;        /* VESK_CFG_DEFAULTVERSION */
    char* baseVers;       /* VESK_CFG_BASEVERSION */
    char* branchVers;     /* VESK_CFG_BRANCHVERSION */
    char* semDir;         /* VESK_CFG_SEMAPHOREDIR */
    char* workDir;        /* VESK_CFG_WORKDIR */
    char* archiveWorkDir; /* VESK_CFG_ARCHIVEWORK */
    char* vcsEdit;        /* VESK_CFG_VCSEDIT */
    char* vcsid;          /* VESK_CFG_VCSID */
    char* owner;          /* VESK_CFG_OWNER */
    char* journal;        /* VESK_CFG_JOURNAL */
    char* newline;        /* VESK_CFG_NEWLINE */
    char* accessdb;       /* VESK_CFG_ACCESSDB */
    char* columnMask;     /* VESK_CFG_COLUMNMASK */
    char* renum;          /* VESK_CFG_RENUMBER */
    char* vcsdir;         /* VESK_CFG_VCSDIR */
    char* compressImage;  /* VESK_CFG_COMPRESSWORKIMAGE */
    char* compressDelta;  /* VESK_CFG_COMPRESSDELTA */
    char* recordLength;   /* VESK_CFG_RECORDLENGTH */
    char* expKeywords;    /* VESK_CFG_EXPANDKEYWORDS */
    char* loginSource;    /* VESK_CFG_LOGIN */
} CONFIG;

/*
 * The configuration items, named after their directives. Items 1 to 29 are int16_t and the others
 * texts, unless noted. A list of "types" holds extensions such as ".c", with ".?" for all others;
 * in a list "by type" each extension is followed by its value.
 */
enum {
    VESK_CFG_QUIET = 1,
    VESK_CFG_WRITEPROTECT = 2,
    VESK_CFG_CHECKLOCK = 3,
    VESK_CFG_BRANCHWARN = 4,
    VESK_CFG_IGNOREPATH = 5,
    VESK_CFG_FORCEUNLOCK = 6,
    VESK_CFG_AUTOCREATE = 7,
    VESK_CFG_FIRSTMATCH = 8,
    VESK_CFG_DELETEMESSAGEFILE = 9,
    VESK_CFG_SEMAPHORE_LOCAL = 10,
    VESK_CFG_SEMAPHORE_NETWORK = 11,
    VESK_CFG_NOCASE_VCSID = 13,
    VESK_CFG_SHARE_LOCAL = 14,
    VESK_CFG_SHARE_NETWORK = 15,
    VESK_CFG_MEMSWAP = 16,
    VESK_CFG_CTRLZ = 17,
    VESK_CFG_WRITABLE_WORKFILE = 18,
    VESK_CFG_WRITABLE_ACCESSDB = 19,
    VESK_CFG_NOARCHIVEWORK = 20,
    VESK_CFG_SEMAPHORERETRY = 21,
    VESK_CFG_SEMAPHOREDELAY = 22,
    VESK_CFG_DELETEWORK = 23,
    VESK_CFG_MULTILOCK_USER = 24,
    VESK_CFG_MULTILOCK_REVISION = 25,
    VESK_CFG_EXCLUSIVELOCK = 26,
    VESK_CFG_VLOGIN = 27,
    VESK_CFG_DIAGNOSTIC = 28, /* uint32_t */
    VESK_CFG_PATHSEPARATOR = 29,
    VESK_CFG_TRANSLATE = 30,     /* types */
    VESK_CFG_ARCHIVESUFFIX = 31, /* the default template */
    VESK_CFG_MESSAGESUFFIX = 32,
    VESK_CFG_SEMSUFFIX = 33,
    VESK_CFG_DEFAULTVERSION = 34,
    VESK_CFG_BASEVERSION = 35,
    VESK_CFG_BRANCHVERSION = 36,
    VESK_CFG_SEMAPHOREDIR = 37,
    VESK_CFG_WORKDIR = 38,
    VESK_CFG_ARCHIVEWORK = 39,
    VESK_CFG_VCSEDIT = 40,
    VESK_CFG_VCSID = 41,
    VESK_CFG_OWNER = 42,
    VESK_CFG_ACCESSLIST = 43,
    VESK_CFG_JOURNAL = 44, /* empty when off, one blank for the default file */
    VESK_CFG_NEWLINE = 45, /* by type */
    VESK_CFG_ACCESSDB = 46,
    VESK_CFG_COLUMNMASK = 47,          /* by type */
    VESK_CFG_RENUMBER = 48,            /* by type */
    VESK_CFG_VCSDIR = 49,              /* joined by ";" */
    VESK_CFG_COMPRESSWORKIMAGE = 50,   /* types */
    VESK_CFG_COMPRESSDELTA = 51,       /* types */
    VESK_CFG_RECORDLENGTH = 52,        /* by type */
    VESK_CFG_EXPANDKEYWORDS = 53,      /* types */
    VESK_CFG_LOGIN = 54,               /* joined by "," */
    VESK_CFG_PROMOTE = 55,             /* a list: each group, then its parent */
    VESK_CFG_DISALLOW = 56,            /* a list */
    VESK_CFG_COMMENTPREFIX = 57,       /* by type */
    VESK_CFG_NOTRANSLATE = 58,         /* types */
    VESK_CFG_NOCOMPRESSWORKIMAGE = 59, /* types */
    VESK_CFG_NOCOMPRESSDELTA = 60,     /* types */
    VESK_CFG_NOEXPANDKEYWORDS = 61,    /* types */
    VESK_CFG_SCREEN = 62,              /* int16_t */
    VESK_CFG_SCREEN_HERCULES = 63,     /* int16_t */
    VESK_CFG_MASTER_FILE = 64,
    VESK_CFG_ALIAS = 65, /* a list of name=value */
    VESK_CFG_TOUCH = 66, /* int16_t */
    VESK_CFG_DELTA_INSERT = 67,
    VESK_CFG_DELTA_DELETE = 68,
    VESK_CFG_DELTA_REPLACE = 69,
    VESK_CFG_DELTA_SEQ = 70,
    VESK_CFG_REFERENCEDIR = 71,
    VESK_CFG_REFERENCEDIR_TRUNKONLY = 72,    /* int16_t */
    VESK_CFG_REFERENCEDIR_WRITEPROTECT = 73, /* int16_t */
    VESK_CFG_VCSDIR_REFERENCES = 74,         /* VESK_CFG_VCSDIR with the reference directories */
    VESK_CFG_GENERATEDELTA = 75,             /* types */
    VESK_CFG_NOGENERATEDELTA = 76,           /* types */
    VESK_CFG_EVENTTRIGGER = 77,              /* a list: each event, then its command */
    VESK_CFG_MONTHNAMES = 78,
    VESK_CFG_DATEFORMAT = 79,
    VESK_CFG_ARCHIVESUFFIXES = 80 /* by type */
};

enum {
    VESK_CONFIG_KEEP_SETTINGS = 0x1, /* add to the settings; do not reset them first */
    VESK_CONFIG_AS_MASTER = 0x2,     /* read the file in master mode: it may DISALLOW directives */
    VESK_CONFIG_REREAD_MASTER = 0x4, /* read the master even when the settings are kept */
    VESK_CONFIG_SKIP_MASTER = 0x8    /* leave the master unread until the next reset */
};

/*
 * Resets the settings, DISALLOW marks, aliases, promotion tree and event triggers; reads the
 * stamped master configuration in master mode, so that its settings and marks hold after every
 * reset; and then reads `file`. Without a reset the master is read only if it has not been read
 * since the last one. A directory stands for its "vcs.cfg"; null for "vcs.cfg" in the current
 * directory, else what VCSCFG names; the empty text for no file. `config` may be null; otherwise it
 * heads a buffer of `size` bytes that receives the settings. A fault in a file answers its own
 * code, and VeskQueryConfigurationError tells where it is.
 */
int16_t VeskQueryConfiguration(const char* file, CONFIG* config, uint16_t size, VESK_FLAGS flags)
    VESK_SYMBOL("VESKQUERYCONFIGURATION");

/* Takes over the numbers of the record and its `pathSep`. The pointers and flags are not read. */
int16_t VeskUpdateConfiguration(const CONFIG* config, VESK_FLAGS flags)
    VESK_SYMBOL("VESKUPDATECONFIGURATION");

/* Copies one VESK_CFG_ item. */
int16_t VeskQueryConfigurationItem(uint16_t item, void* buffer, uint16_t size)
    VESK_SYMBOL("VESKQUERYCONFIGURATIONITEM");

/* Copies the place where reading a configuration failed: line 0 and empty texts when it did not. */
int16_t VeskQueryConfigurationError(char* file, uint16_t file_size, int32_t* line_number,
                                    char* line, uint16_t line_size)
    VESK_SYMBOL("VESKQUERYCONFIGURATIONERROR");

/* Defines or replaces an alias, to which configuration lines refer as $(name). */
int16_t VeskAddAlias(const char* alias, const char* value) VESK_SYMBOL("VESKADDALIAS");

/* Copies a built-in alias, a defined one or an environment variable; else VESK_E_NO_ALIAS. */
int16_t VeskQueryAlias(const char* alias, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKQUERYALIAS");

/* Where the name of the user may come from. */
enum {
    VESK_ID_VCSID = 1,  /* the VCSID directive, else the environment variable */
    VESK_ID_HOST = 2,   /* whichever network there is */
    VESK_ID_VLOGIN = 3, /* VeskLogin, else a resident login program */
    VESK_ID_NETWARE = 4,
    VESK_ID_UNKNOWN = 5, /* "unknown", when no other source answers */
    VESK_ID_3PLUS = 6,
    VESK_ID_LANMAN = 7,
    VESK_ID_WNET = 9
};

/*
 * Stamps site-wide settings into a configuration library; a null `file` is the engine's own,
 * "veskcfg.dll". A null setting stays as it is, and one too long for its field is cut.
 * `id_sources` are names such as "LANMAN, VCSID". The first three settings also take effect at
 * once. Answers VESK_E_UNKNOWN_ID_SOURCE, or one of the VESK_E_..._VCONFIG_FILE codes.
 */
int16_t VeskVconfig(const char* file, const char* access_database, const char* master_file,
                    const char* id_sources, const char* language, const char* message_path,
                    const char* locale_path, void* reserved) VESK_SYMBOL("VESKVCONFIG");

enum {
    VESK_VCONFIG_ACCESSDB = 1,
    VESK_VCONFIG_MASTER_FILE = 2,
    VESK_VCONFIG_ID_SOURCES = 3,
    VESK_VCONFIG_LANGUAGE = 4,
    VESK_VCONFIG_MESSAGE_PATH = 5,
    VESK_VCONFIG_LOCALE_PATH = 6
};

/* Copies one stamped setting, as a text. `file` and the failures are those of VeskVconfig. */
int16_t VeskQueryVconfigItem(const char* file, uint16_t item, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKQUERYVCONFIGITEM");

enum { VESK_PROJECT_LOCK = 1, VESK_PROJECT_UNLOCK = 2 };

/*
 * Marks the archives of a directory as busy for updates, or clears the mark. `target` is a
 * directory, a file whose archive's directory is meant, or null for every archive directory.
 * `semaphore` names the marking file; only the default, "projsem.$$$", holds updates off. A
 * failure goes to VESK_CB_PROJECT_SEMAPHORE when that is registered, and else into the answer.
 */
int16_t VeskSetProjectSemaphore(const char* target, const char* semaphore, VESK_FLAGS mode)
    VESK_SYMBOL("VESKSETPROJECTSEMAPHORE");

/* ---- Archive handles and searches ------------------------------------------------------------ */

enum { VESK_OPEN_UPDATE = 0x2 };

/*
 * Opens one archive, named by itself, by its workfile or as "archive(workfile)", without wildcards.
 * The two buffers receive the workfile's and the archive's path, unless they are null or of size 0.
 * The handle is the host's until it closes it, and is VESK_NO_HANDLE after a failure.
 *
 * With VESK_OPEN_UPDATE nobody else can update the archive meanwhile. Changes made through the
 * handle become final when it is closed; an operation that fails leaves no part of its own.
 */
int16_t VeskOpenArchive(const char* name, char* workfile, uint16_t workfile_size, char* archive,
                        uint16_t archive_size, VESK_FLAGS options, ARCHIVEHANDLE* handle)
    VESK_SYMBOL("VESKOPENARCHIVE");

/*
 * Closes a handle and commits its changes. When that fails the archive is as it was before, and the
 * handle is closed all the same. Only a handle that a running operation is using stays open, with
 * the answer VESK_E_FILE_BUSY.
 */
int16_t VeskCloseArchive(ARCHIVEHANDLE handle) VESK_SYMBOL("VESKCLOSEARCHIVE");

/* Closes a handle and drops its changes. */
int16_t VeskCancelUpdate(ARCHIVEHANDLE handle) VESK_SYMBOL("VESKCANCELUPDATE");

/*
 * Closes every handle as VeskCloseArchive does, and answers the last failure. Also releases the
 * engine's cache, the previous change description and the calling thread's DOS box.
 */
int16_t VeskCloseAll(void) VESK_SYMBOL("VESKCLOSEALL");

/*
 * Sets *answer to 1 when the file begins as an archive does, else to 0. Answers
 * VESK_E_ARCHIVE_NOT_FOUND when it cannot be opened.
 */
int16_t VeskIsArchive(const char* path, int16_t* answer) VESK_SYMBOL("VESKISARCHIVE");

/* Copies the path of the archive that a workfile has, or would get. */
int16_t VeskComputeArchiveName(const char* workfile, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKCOMPUTEARCHIVENAME");

/* A byte in front of a revision argument that says how the rest is to be read. */
enum {
    VESK_MARK_VERSION = 1, /* as a version label */
    VESK_MARK_GROUP = 2,   /* as a promotion group */
    VESK_MARK_NUMBER = 3,  /* as a revision number */
    VESK_MARK_ANY = 4      /* as whatever it looks like */
};

/*
 * Begins a search for the archives that match a pattern, through the VCSDIR directories, and copies
 * the first name. A null pattern finds every archive. Answers VESK_E_FILE_NOT_FOUND when there is
 * none. Only success yields a search, which the host ends with VeskEndArchiveSearch.
 */
int16_t VeskFindFirstArchive(VESKSEARCHHANDLE* search, const char* pattern, char* buffer,
                             uint16_t size) VESK_SYMBOL("VESKFINDFIRSTARCHIVE");

/* Copies the next name, or answers VESK_E_NO_MORE_FILES. A name that did not fit comes again. */
int16_t VeskFindNextArchive(VESKSEARCHHANDLE search, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKFINDNEXTARCHIVE");

/* Frees a search. VeskCloseAll does not. */
int16_t VeskEndArchiveSearch(VESKSEARCHHANDLE search) VESK_SYMBOL("VESKENDARCHIVESEARCH");

/* ---- Check-out and check-in ------------------------------------------------------------------ */

/*
 * Both operations take an open handle, or VESK_NO_HANDLE and names: an archive, a workfile, or
 * both, also written "archive(workfile)". One of the two may hold wildcards; the other is then a
 * directory or absent. A name that fails does not stop the rest, and the last failure is answered.
 */

/*
 * Asks a check-out to expand keywords. A zeroed record will do: the texts that are null come from
 * the archive and the revision, as do the fields marked "unused". The engine never changes it.
 */
typedef struct KEYWORDINFO {
    int16_t archive_file; /* unused */
    int16_t strip;        /* not 0: keywords are written without their values */
    const char* archive;
    const char* workfile;
    const char* revision;
    uint32_t checkin_time;  /* unused */
    uint32_t workfile_time; /* unused */
    const char* author;
    int32_t description_position; /* unused */
    const char* comment_prefix;   /* begins each line under $Log$ */
    const char* newline;          /* unused */
    const char* column_mask;      /* unused */
    int16_t record_length;        /* unused */
} KEYWORDINFO;

enum {
    VESK_GET_TO_STDOUT = 0x0001, /* write to the engine's standard output, not to the workfile */
    VESK_GET_LOCK = 0x0002,      /* lock the revision; a handle must be open for update */
    VESK_GET_KEEP_TIME = 0x0008, /* the workfile keeps the time of writing, not the recorded one */
    VESK_GET_WRITABLE = 0x0010,  /* never make the workfile read-only */
    VESK_GET_OVERWRITE = 0x0020, /* replace a writable workfile without asking */
    VESK_GET_NO_OVERWRITE = 0x0040, /* refuse to, without asking */
    VESK_GET_IF_NEWER = 0x0080,     /* only when the recorded time is later than the workfile's */
    VESK_GET_MULTILOCK = 0x0100,    /* lock a revision that is locked already without asking */
    VESK_GET_NO_MULTILOCK = 0x0200, /* refuse to, without asking */
    VESK_GET_BRANCH = 0x0400,       /* take a lock that will start a branch without asking */
    VESK_GET_NO_BRANCH = 0x0800     /* refuse to, without asking */
};

/*
 * Checks a revision out: the one that `revision` names, else that of `group` or of the nearest
 * group above it, else the newest. `before_date` steps back to the last one checked in by then;
 * with `from_date` nothing is done for a revision whose workfile was older than that. A lock is
 * taken for `user`, or for the acting user. Without `keywords` the text is written as it is stored.
 *
 * An existing workfile is replaced only by a whole new one. A pipe or a device is written into
 * before a lock is taken: one that refuses the text, as a pipe that nobody reads or whose reader
 * leaves does, answers VESK_E_WRITE_FAILED and leaves the archive as it was.
 * Besides the codes of naming and opening it answers VESK_E_NO_REVISION, VESK_E_NO_VERSION,
 * VESK_E_NO_GROUP, VESK_E_ARCHIVE_EMPTY, VESK_E_BAD_DATE, VESK_E_ACCESS_VIOLATION,
 * VESK_E_OVERWRITE, VESK_E_USER_ABORTED, and for a lock VESK_E_LOCKED_REVISION, VESK_E_CANT_LOCK,
 * VESK_E_BRANCHWARN and the codes of groups.
 */
int16_t VeskGetRevision(ARCHIVEHANDLE handle, const char* archive, const char* workfile,
                        const char* revision, const char* before_date, const char* from_date,
                        const char* user, const char* group, const KEYWORDINFO* keywords,
                        VESK_FLAGS options) VESK_SYMBOL("VESKGETREVISION");

enum {
    VESK_PUT_YES = 0x0001,              /* answer every question yes */
    VESK_PUT_NO = 0x0002,               /* answer every question no */
    VESK_PUT_FLOATING_VERSION = 0x0004, /* the label names the new revision's branch */
    VESK_PUT_NEW_BRANCH = 0x0008,       /* start a branch even from the tip of a line */
    VESK_PUT_FORCE = 0x0010,            /* accept a workfile that is unchanged, or older */
    VESK_PUT_KEEP_LOCKED = 0x0020,      /* keep the workfile, and lock the new revision */
    VESK_PUT_KEEP_UNLOCKED = 0x0040,    /* keep the workfile without a lock */
    VESK_PUT_DELETE_WORKFILE = 0x0080,  /* delete the workfile whatever DELETEWORK says */
    VESK_PUT_AUTOCREATE = 0x0100,       /* create a missing archive */
    VESK_PUT_NO_AUTOCREATE = 0x0200,    /* do not */
    VESK_PUT_NO_PROMPT = 0x0400,        /* fail where a question or a description is needed */
    VESK_PUT_DELETE_MESSAGE = 0x0800,   /* delete the message file afterwards */
    VESK_PUT_KEEP_MESSAGE = 0x1000,     /* do not */
    VESK_PUT_IGNORE_WHITE = 0x2000,     /* a change of white space alone counts as none */
    VESK_PUT_NO_FORCE = 0x4000          /* refuse a workfile that is unchanged, or older */
};

/*
 * Checks a workfile in as a new revision, for `user` or the acting user. Without `revision` the
 * number follows from the user's lock. A description is a text, or "@" and the name of a message
 * file; without one the host's callback is asked. `archive_description` is for an archive that the
 * call creates. `attribute` is null, or a 16-bit length followed by that many bytes: the name of an
 * extended attribute, a NUL and its value.
 *
 * The workfile and the message file are deleted or refreshed only once the archive is committed,
 * which for a handle is when it is closed. A pipe or a device is no workfile, and is refused with
 * VESK_E_WORK_NOT_FOUND before an archive is created. Besides the codes of naming and opening it
 * answers VESK_E_NOT_LOCKED, VESK_E_BAD_REVISION, VESK_E_UNCHANGED_WORKFILE, VESK_E_OLD_WORKFILE,
 * VESK_E_VERSION_EXISTS, VESK_E_ACCESS_VIOLATION, VESK_E_PROMPT, VESK_E_NO_MSGFILE and the codes of
 * groups.
 */
int16_t VeskPutRevision(ARCHIVEHANDLE handle, const char* user, const char* archive,
                        const char* workfile, const char* revision, const char* description,
                        const char* archive_description, const char* version, const char* group,
                        const void* attribute, uint16_t unused, VESK_FLAGS options)
    VESK_SYMBOL("VESKPUTREVISION");

/* When not null: the column mask of every check-in, in place of the archive's own. */
extern const char* put_mask VESK_SYMBOL("_put_mask");

/* When not null: the access list of every archive that a check-in creates. */
extern const char* accessListOverride VESK_SYMBOL("_accessListOverride");

/* ---- Creating archives ----------------------------------------------------------------------- */

enum {
    VESK_CREATE_IGNORE_PATH = 0x01,      /* name the archive as under IGNOREPATH */
    VESK_CREATE_OVERWRITE = 0x02,        /* replace an existing archive without asking */
    VESK_CREATE_NO_OVERWRITE = 0x04,     /* refuse to, without asking */
    VESK_CREATE_NO_WRITE_PROTECT = 0x08, /* the archive file stays writable */
    VESK_CREATE_NO_PROMPT = 0x10         /* without a description, answer VESK_E_PROMPT */
};

/*
 * Creates empty archives, named as for VeskPutRevision. A null access list or owner is that of the
 * configuration. An existing archive is replaced only by a whole new one; when it may not be, the
 * answer is VESK_E_ALREADY_EXISTS. Over the names of a wildcard, a creation that is refused or
 * declined, or whose name does not serve, does not stop the others, and the answer is the last
 * such failure; any other failure ends the call. VESK_OK therefore means that every name got its
 * archive, or that the wildcard matched nothing. A pipe or a device of an archive's name ends the
 * call with VESK_E_ACCESS_DENIED, without a question.
 */
int16_t VeskCreateArchive(const char* archive, const char* workfile, const char* description,
                          const char* access_list, const char* owner, VESK_FLAGS options)
    VESK_SYMBOL("VESKCREATEARCHIVE");

/* ---- Deleting revisions ---------------------------------------------------------------------- */

/*
 * Deletes a revision, a branch or a range "first*last" of one line, and their labels; after a final
 * "+", also the branches that grow from them. A null range is DEFAULTVERSION, or the newest
 * revision. `archive` may hold wildcards, the handle must be VESK_NO_HANDLE, and there are no
 * options. VESK_CB_QUESTION, when it is registered, confirms each deletion. Nothing is deleted when
 * a revision is locked (VESK_E_LOCKED_REVISION), has a branch that would stay
 * (VESK_E_BRANCH_REVISION) or is held by a promotion group (VESK_E_GROUP_EXISTS).
 */
int16_t VeskDeleteRevision(ARCHIVEHANDLE handle, const char* archive, const char* range,
                           VESK_FLAGS options) VESK_SYMBOL("VESKDELETEREVISION");

/* ---- Locks, labels and other changes --------------------------------------------------------- */

/*
 * These take a handle that is open for update, or VESK_NO_HANDLE and an archive, whose name may
 * hold wildcards. An archive that refuses the change stays as it was and does not stop the rest;
 * the last failure is answered. Only VeskUnLockRevision heeds which VESK_MARK_ a revision has.
 */

enum {
    VESK_LOCK_MULTILOCK = 0x1,    /* lock a revision that is locked already without asking */
    VESK_LOCK_NO_MULTILOCK = 0x2, /* refuse to, without asking */
    VESK_LOCK_BRANCH = 0x4,       /* take a lock that will start a branch without asking */
    VESK_LOCK_NO_BRANCH = 0x8     /* refuse to, without asking */
};

/*
 * Locks a revision for `user`, or for the acting user, without checking it out. With a promotion
 * tree the lock belongs to a development group, whose revision is then the default. Answers as
 * VeskGetRevision does for a lock.
 */
int16_t VeskLockRevisionGroup(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                              const char* user, const char* group, VESK_FLAGS options)
    VESK_SYMBOL("VESKLOCKREVISIONGROUP");

/* The same without a group and without options. */
int16_t VeskLockRevision(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                         const char* user) VESK_SYMBOL("VESKLOCKREVISION");

/*
 * Removes the locks that `user` ("*" for everybody) has on or for a revision, without asking. With
 * no revision they are all of that user's; with no user, everybody's on the revision; with neither,
 * the acting user's. Answers VESK_E_NOT_LOCKED when there is none, and VESK_E_ACCESS_VIOLATION,
 * removing none, when one may not be removed.
 */
int16_t VeskUnLockRevision(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                           const char* user) VESK_SYMBOL("VESKUNLOCKREVISION");

enum {
    VESK_VERSION_MOVE = 0x01,     /* move a label that exists without asking */
    VESK_VERSION_NO_MOVE = 0x02,  /* refuse to, without asking */
    VESK_VERSION_FLOATING = 0x04, /* the label names the revision's branch, and follows its tip */
    VESK_VERSION_RENAME = 0x08,   /* `revision` is a label, which gets the name `version` */
    VESK_VERSION_DELETE = 0x10,
    VESK_VERSION_RESERVED = 0x20 /* refused beside VESK_VERSION_DELETE, and otherwise ignored */
};

/*
 * Gives a revision a version label, or renames or deletes one. The revision "delete" also deletes.
 * Answers VESK_E_VERSION_EXISTS, VESK_E_NO_VERSION, VESK_E_NO_REVISION or VESK_E_ARCHIVE_EMPTY.
 */
int16_t VeskAssignVersion(ARCHIVEHANDLE handle, const char* archive, const char* version,
                          const char* revision, VESK_FLAGS options)
    VESK_SYMBOL("VESKASSIGNVERSION");

enum {
    VESK_GROUP_MOVE = 0x1,    /* move a group that has a revision without asking */
    VESK_GROUP_NO_MOVE = 0x2, /* refuse to, without asking */
    VESK_GROUP_RENAME = 0x4,  /* `revision` is a group, which hands its revision to `group` */
    VESK_GROUP_DELETE = 0x8
};

/*
 * The same for a group of the promotion tree. Answers VESK_E_GROUP_EXISTS, VESK_E_NO_GROUP, or
 * VESK_E_LOCKED_REVISION while a lock belongs to the group.
 */
int16_t VeskAssignPromoGroup(ARCHIVEHANDLE handle, const char* archive, const char* group,
                             const char* revision, VESK_FLAGS options)
    VESK_SYMBOL("VESKASSIGNPROMOGROUP");

/* Exactly one of these is given. */
enum {
    VESK_LIST_ADD = 0x1,
    VESK_LIST_REMOVE = 0x2, /* `users` is one name */
    VESK_LIST_REPLACE = 0x4,
    VESK_LIST_CLEAR = 0x8 /* `users` is not read */
};

/*
 * Changes the access list of one archive; commas separate the names. Answers VESK_E_NOT_IN_LIST
 * when there is a list and the acting user is neither in it nor a superuser.
 */
int16_t VeskChangeAccessList(ARCHIVEHANDLE handle, const char* archive, const char* users,
                             VESK_FLAGS options) VESK_SYMBOL("VESKCHANGEACCESSLIST");

/* ---- Promotion ------------------------------------------------------------------------------- */

/* The answer for a promotion to a group whose revision is on another line; refusal wins. */
enum { VESK_PROMOTE_CROSS = 0x1, VESK_PROMOTE_NO_CROSS = 0x2 };

/*
 * Hands a group's revision to the group above it. The archive may hold wildcards, or be written as
 * "directory(workfiles)"; the last failure is answered: VESK_E_PROMO_NO_NODE,
 * VESK_E_PROMO_NO_PARENT, VESK_E_NO_GROUP, VESK_E_LOCKED_REVISION, VESK_E_ACCESS_VIOLATION or
 * VESK_E_PROMOTE_XBRANCH.
 */
int16_t VeskPromoteRevision(ARCHIVEHANDLE handle, const char* archive, const char* group,
                            VESK_FLAGS options) VESK_SYMBOL("VESKPROMOTEREVISION");

/* The same without options. */
int16_t VeskPromote(ARCHIVEHANDLE handle, const char* archive, const char* group)
    VESK_SYMBOL("VESKPROMOTE");

/*
 * Lets a group promote to another until the configuration is reset. Answers VESK_E_BAD_PROMO_TREE
 * for a second parent or a circle.
 */
int16_t VeskAddPromoteTreeNode(const char* group, const char* parent)
    VESK_SYMBOL("VESKADDPROMOTETREENODE");

/* Answers VESK_E_BAD_PROMO_TREE unless all groups lead to the same top group. */
int16_t VeskVerifyPromoTree(void) VESK_SYMBOL("VESKVERIFYPROMOTREE");

/* Copies the group above one; else VESK_E_PROMO_NO_NODE, or VESK_E_PROMO_NO_PARENT at the top. */
int16_t VeskGetPromoParent(char* buffer, uint16_t size, const char* group)
    VESK_SYMBOL("VESKGETPROMOPARENT");

enum { VESK_NODE_ABSENT = 1, VESK_NODE_BOTTOM = 2, VESK_NODE_TOP = 3, VESK_NODE_MIDDLE = 4 };

/* Sets `*status` to the group's VESK_NODE_ place. The bottom groups are the development groups. */
int16_t VeskVerifyPromoTreeNodeExist(const char* group, int16_t* status)
    VESK_SYMBOL("VESKVERIFYPROMOTREENODEEXIST");

/*
 * Lists the revision of `group` followed by its name, or without a group up to `*count` such pairs.
 * `*count` becomes the number that were copied, also when the next did not fit. Answers
 * VESK_E_PROMO_NO_NODE when there is none.
 */
int16_t VeskGroupToRevision(ARCHIVEHANDLE handle, const char* archive, const char* group,
                            int16_t* count, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKGROUPTOREVISION");

/* ---- Information records --------------------------------------------------------------------- */

/*
 * These operations take a handle, or VESK_NO_HANDLE and the name of one archive. Their records hold
 * a time in two words:
 *
 *     date = day << 11 | month << 7 | year - 1980     time = second / 2 << 11 | minute << 5 | hour
 *
 * Those whose names end in VB hand out the same values in separate variables, and skip any that is
 * null. They take no sizes: a path may be as long as the system allows, a time has up to 20
 * characters, a lock's revision 762, and every other text 254.
 */

enum {
    VESK_ATTR_CHECKLOCK = 0x01,
    VESK_ATTR_WRITEPROTECT = 0x02,
    VESK_ATTR_EXCLUSIVELOCK = 0x04,
    VESK_ATTR_EXPANDKEYWORDS = 0x08,
    VESK_ATTR_TRANSLATE = 0x10,
    VESK_ATTR_COMPRESSDELTA = 0x20,
    VESK_ATTR_COMPRESSWORKIMAGE = 0x40,
    VESK_ATTR_NOGENERATEDELTA = 0x80
};

typedef struct ARCHIVEINFO {
    uint16_t revisions;
    uint16_t locks;
    uint16_t attributes; /* VESK_ATTR_ bits */
    uint16_t record_length;
    uint16_t created_date;
    uint16_t created_time;
    uint16_t renumber_first; /* these four are 0 without renumbering */
    uint16_t renumber_last;
    int32_t renumber_start;
    int32_t renumber_step;

    /* Where in `texts` each begins; -1 when it did not fit. What the archive lacks is empty. */
    int16_t archive;
    int16_t workfile;
    int16_t owner;
    int16_t access_list;
    int16_t comment_prefix;
    int16_t newline;
    int16_t column_mask;
    char texts[2]; /* goes on to the end of the buffer */
} ARCHIVEINFO;

/*
 * Describes an archive's header. `size` must be more than the record and the seven texts with their
 * NULs; else the answer is VESK_E_BUFFER_OVERFLOW, and the record holds the texts that fitted.
 */
int16_t VeskGetArchiveInfo(ARCHIVEHANDLE handle, const char* archive, ARCHIVEINFO* info,
                           uint16_t size) VESK_SYMBOL("VESKGETARCHIVEINFO");

/* "05 Jan 1995 09:03:06" in place of "01/05/95 09:03:06". */
enum { VESK_ARCHIVE_LONG_DATE = 0x1 };

/* Each of the seven attributes receives its VESK_ATTR_ bit, or 0. */
int16_t VeskGetArchiveInfoVB1(ARCHIVEHANDLE handle, const char* archive, int16_t* revisions,
                              int16_t* locks, char* path, char* workfile, char* owner,
                              char* access_list, char* created, int16_t* check_lock,
                              int16_t* write_protect, int16_t* exclusive_lock,
                              int16_t* expand_keywords, int16_t* translate, int16_t* compress_delta,
                              int16_t* compress_work_image, VESK_FLAGS options)
    VESK_SYMBOL("VESKGETARCHIVEINFOVB1");

/* The rest of the header. */
int16_t VeskGetArchiveInfoVB2(ARCHIVEHANDLE handle, const char* archive, int16_t* record_length,
                              int16_t* renumber_first, int16_t* renumber_last,
                              int32_t* renumber_start, int32_t* renumber_step, char* comment_prefix,
                              char* newline, char* column_mask)
    VESK_SYMBOL("VESKGETARCHIVEINFOVB2");

/*
 * Changes the values that differ from the archive's own; a null text leaves its value alone. They
 * are compared as VeskGetArchiveInfo gives them, where an empty text stands for a value that the
 * archive lacks: what was read and is written back unchanged is no change and needs no right, and
 * the rights asked for are those of the values that differ. An access list that differs is added to
 * the archive's, and an empty one removes that: to replace it, see VeskChangeAccessList. A handle
 * must be open for update.
 */
int16_t VeskChangeArchiveInfo(ARCHIVEHANDLE handle, const char* archive, uint16_t attributes,
                              uint16_t record_length, uint16_t renumber_first,
                              uint16_t renumber_last, int32_t renumber_start, int32_t renumber_step,
                              const char* workfile, const char* owner, const char* access_list,
                              const char* comment_prefix, const char* newline,
                              const char* column_mask) VESK_SYMBOL("VESKCHANGEARCHIVEINFO");

typedef struct LOCKINFO {
    char* revision;
    char* new_revision; /* what a check-in with this lock will create; may be empty */
    char* user;
} LOCKINFO;

/*
 * Lists the locks on `revision` that are held by `users`, a list with commas; null or empty selects
 * all, though DEFAULTVERSION stands in for a missing revision. *count is the most entries wanted,
 * and becomes the number filled. The entries begin the buffer, and their texts end it. Answers
 * VESK_E_ARCHIVE_EMPTY, or VESK_E_NOT_LOCKED for an archive without any lock.
 */
int16_t VeskGetLockInfo(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                        const char* users, int16_t* count, LOCKINFO* buffer, uint16_t size)
    VESK_SYMBOL("VESKGETLOCKINFO");

/* The lock at `index` in that list, or with a revision the first; else VESK_E_NO_REVISION. */
int16_t VeskGetLockInfoVB(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                          const char* users, char* locked_revision, char* new_revision, char* user,
                          uint16_t index, VESK_FLAGS unused) VESK_SYMBOL("VESKGETLOCKINFOVB");

typedef struct REVISIONINFO {
    uint16_t branches; /* how many start here */
    uint16_t locks;
    uint16_t level; /* 1 on the trunk, 2 on its branches, and so on */
    uint16_t checkin_date;
    uint16_t checkin_time;
    uint16_t workfile_date;
    uint16_t workfile_time;
    uint16_t sequence; /* its place in the archive's file, from 0 */
    char revision[64];
} REVISIONINFO;

enum {
    VESK_REVISION_BRANCHES = 0x1, /* each revision is followed by its branches, the oldest first */
    VESK_REVISION_LONG_DATE = 0x2 /* as VESK_ARCHIVE_LONG_DATE */
};

/*
 * Describes `revision`, or the default one, and the older revisions of its line. *count is the
 * number of records, and becomes the number filled. Answers VESK_E_ARCHIVE_EMPTY, and
 * VESK_E_BUFFER_OVERFLOW for null records or a number that is too long for its field.
 */
int16_t VeskGetRevisionInfo(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                            int16_t* count, REVISIONINFO* records, VESK_FLAGS options)
    VESK_SYMBOL("VESKGETREVISIONINFO");

/* The record at `index` in that list, or with a revision its own; else VESK_E_NO_REVISION. */
int16_t VeskGetRevisionInfoVB(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                              int16_t* branches, int16_t* locks, int16_t* level, char* checked_in,
                              char* workfile_time, int16_t* sequence, char* number, uint16_t index,
                              VESK_FLAGS options) VESK_SYMBOL("VESKGETREVISIONINFOVB");

/*
 * Copies a revision's author and description, and the lists of its labels, groups and lockers, into
 * the buffer: all that are asked for with a pointer that is not null, or none when they do not fit.
 * Each pointer is set to its place in the buffer, or to null when the revision has no such thing.
 */
int16_t VeskGetRevisionInfo2(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                             char** author, char** versions, char** groups, char** lockers,
                             char** description, char* buffer, uint16_t size, void* reserved)
    VESK_SYMBOL("VESKGETREVISIONINFO2");

enum {
    VESK_NODE_REVISION = 0x0001,
    VESK_NODE_VERSION = 0x0002,
    VESK_NODE_GROUP = 0x0004,
    VESK_NODE_DESCRIPTION = 0x0008,
    VESK_NODE_AUTHOR = 0x0010,
    VESK_NODE_DATE = 0x0020,
    VESK_NODE_LOCKER = 0x0040,

    /* Added to VESK_NODE_REVISION. */
    VESK_NODE_NEWEST = 0x1000, /* of its line */
    VESK_NODE_OLDEST = 0x2000,
    VESK_NODE_LOCKED = 0x4000,
    VESK_NODE_BRANCHES = 0x8000
};

typedef struct REVTREENODE {
    struct REVTREENODE* next;
    uint16_t kind;  /* VESK_NODE_ bits */
    uint16_t level; /* of the revision that it belongs to */

    /*
     * As long as it needs to be. Behind the NUL of a revision stands its number in binary: a count
     * of bytes, then each component in two bytes, the high one first.
     */
    char text[1];
} REVTREENODE;

/*
 * With `build` not 0, makes the list of all revisions, each line from its newest to its oldest. A
 * revision is followed by its author, date, description, lockers, groups and labels, and then by
 * its branches, the highest first. The list is the engine's: a call with `build` 0 frees it. *list
 * is null after that, and after a failure. Needs the ViewArchiveRev privilege.
 */
int16_t VeskRevTreeInfo(ARCHIVEHANDLE handle, const char* archive, REVTREENODE** list,
                        VESK_FLAGS build) VESK_SYMBOL("VESKREVTREEINFO");

/*
 * Lists a revision and then its label: for `version`, or without one for the first *count labels.
 * *count becomes the number of pairs in the buffer, also when the next did not fit. Answers
 * VESK_E_ARCHIVE_EMPTY, or VESK_E_NO_VERSION when there is no pair.
 */
int16_t VeskVersionToRevision(ARCHIVEHANDLE handle, const char* archive, const char* version,
                              int16_t* count, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKVERSIONTOREVISION");

/*
 * Gives a revision extended attributes. `entries` are `count` in a row, each a 16-bit length and
 * that many bytes: a name, a NUL and a value. One without a value removes its attribute. The
 * archive may be a wildcard, and then the first failure ends the call. A malformed entry, or a
 * malformed first one when `count` is 0, answers VESK_E_INVALID_PARAMETER before any archive is
 * opened.
 */
int16_t VeskPutExtRevAttribute(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                               const void* entries, uint16_t count)
    VESK_SYMBOL("VESKPUTEXTREVATTRIBUTE");

/*
 * Copies such entries: the one with that name, or all. Answers VESK_E_NO_ATTRIBUTE when there is
 * none. After VESK_E_BUFFER_OVERFLOW, the entries that fitted are followed by the size that all of
 * them need, if there is room for its two bytes.
 */
int16_t VeskGetExtRevAttribute(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                               const char* name, void* buffer, uint16_t size)
    VESK_SYMBOL("VESKGETEXTREVATTRIBUTE");

/* ---- Comparing and merging ------------------------------------------------------------------- */

/*
 * The four comparisons take two texts, each a file or a revision. A text comes from an archive when
 * the file is an archive, whose newest revision is the default, or a workfile that is given a
 * revision other than "-". With a revision, one file name serves for both texts; a directory stands
 * for the file in it that has the other text's name. A handle must be open for update: its archive
 * is the first file, and the second if that is null. A record length of 0 and a null column mask
 * are those of the archive.
 *
 * Without an output file the text goes to the engine's standard output; for equal texts there is
 * none. The answers include VESK_E_EXPECTING_FILENAME, VESK_E_FILE_NOT_FOUND,
 * VESK_E_ARCHIVE_NOT_FOUND, VESK_E_NO_REVISION, VESK_E_ACCESS_VIOLATION, VESK_E_BAD_REDIRECT and
 * VESK_E_WRITE_FAILED.
 */
enum {
    VESK_DIFF_APPEND = 0x01,       /* add to the output file instead of replacing it */
    VESK_DIFF_IGNORE_WHITE = 0x02, /* white space around a line does not count */
    VESK_DIFF_SHOW_MOVED = 0x04,   /* report a moved line at its old place too */
    VESK_DIFF_BRIEF = 0x08,        /* report no line numbers */
    VESK_DIFF_REALIGN = 0x10       /* a moved line counts as deleted and inserted */
};

/* Reports the changed lines, with `context` unchanged ones around them. Tab width 0 keeps tabs. */
int16_t VeskReportDifferences(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                              const char* file2, const char* revision2, const char* output_file,
                              uint16_t tab_width, uint16_t context, uint16_t record_length,
                              const char* column_mask, VESK_FLAGS options)
    VESK_SYMBOL("VESKREPORTDIFFERENCES");

enum { VESK_TEXTS_SAME = 0, VESK_TEXTS_DIFFER = 2 };

/* Sets `*answer` to one of the two values above. Its one option is VESK_DIFF_IGNORE_WHITE. */
int16_t VeskTestDifferences(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                            const char* file2, const char* revision2, int16_t* answer,
                            uint16_t record_length, const char* column_mask, VESK_FLAGS options)
    VESK_SYMBOL("VESKTESTDIFFERENCES");

enum {
    VESK_DELTA_CONFIGURED = 0,  /* the deck that DELTA describes; without one, a delta script */
    VESK_DELTA_CONFIG_FILE = 1, /* the same, after adding `config_file` to the settings */
    VESK_DELTA_SCRIPT = 2,      /* a delta script, as archives hold them */
    VESK_DELTA_LIBRARIAN = 3,
    VESK_DELTA_PANVALET = 4
};

/*
 * Writes what turns the first text into the second, as a script or as an update deck. A new line
 * that a deck cannot tell from one of its own commands answers VESK_E_INTERNAL.
 */
int16_t VeskGenDeltaFile(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                         const char* file2, const char* revision2, uint16_t type,
                         const char* config_file, const char* output_file, uint16_t record_length,
                         const char* column_mask, VESK_FLAGS options)
    VESK_SYMBOL("VESKGENDELTAFILE");

enum { VESK_GUI_SEEK = 's', VESK_GUI_COPY = 'c', VESK_GUI_INSERT = 'i', VESK_GUI_END = 'e' };

/* One record of an operations file, little-endian. */
typedef struct gui_delta_rec {
    uint16_t kind;   /* a VESK_GUI_ value; the last record is the only VESK_GUI_END */
    uint32_t bytes;  /* how many; for a seek, where in the first text the next copy starts */
    uint32_t lines;  /* likewise */
    uint32_t offset; /* of an insertion's bytes in the inserted-text file */
} gui_delta_rec;

/*
 * Writes the delta for a program that displays it: `operations_file`, and up to three new files in
 * the work directory, whose names it copies and which the host deletes. They hold the two texts
 * (the name is empty for a text that is a plain file) and the inserted bytes. When a name does not
 * fit, the files are made all the same. `progress` may be null; otherwise it becomes, and stays,
 * the callback VESK_CB_DIFF_PROGRESS.
 */
int16_t VeskGenGuiDelta(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                        const char* file2, const char* revision2, uint16_t record_length,
                        const char* column_mask, const char* operations_file, char* text_file1,
                        uint16_t text_file1_size, char* text_file2, uint16_t text_file2_size,
                        char* inserted_file, uint16_t inserted_file_size, VESK_CALLBACK progress,
                        VESK_FLAGS options) VESK_SYMBOL("VESKGENGUIDELTA");

enum {
    VESK_MERGE_AUTOMATIC = 0x1,    /* merge BRANCHVERSION, from BASEVERSION, into the workfile */
    VESK_MERGE_OVERWRITE = 0x2,    /* replace an existing output file without asking */
    VESK_MERGE_NO_OVERWRITE = 0x4, /* refuse to, without asking */
    VESK_MERGE_TO_STDOUT = 0x8     /* write to the engine's standard output; name no file */
};

/*
 * Merges the changes that two texts have made to a base. Each of the three is a file or a revision,
 * and a missing name is that of the text before it. With a handle, a missing name stands for the
 * handle's archive, and a name that is given is taken as given: a second file named without a
 * revision is that file, whose text the merge keeps. A base archive without a revision means the
 * nearest ancestor of the other two.
 *
 * The base may hold wildcards when it is the only file named. Each match is then merged in turn
 * until one fails; a match without an archive is reported and passed over, and is no failure. The
 * answer and the count are those of the last merge that ran, and VESK_E_ARCHIVE_NOT_FOUND when none
 * ran or nothing matched.
 *
 * Without `output_file` the result takes the place of the second text's workfile. An existing file
 * is replaced only by a whole merge. Changes that collide are both written, between marker lines,
 * and counted in `*conflicts`; they are no failure. `conflicts` and `progress` may be null. A
 * `progress` is the callback VESK_CB_MERGE_PROGRESS during the call, and there is none afterwards.
 *
 * Besides the codes of reading a revision it answers VESK_E_EXPECTING_FILENAME for fewer than three
 * names and revisions, VESK_E_WORK_NOT_FOUND, VESK_E_NO_VERSION, VESK_E_OVERWRITE, and
 * VESK_E_WRITE_FAILED for a merged text that cannot be written.
 */
int16_t VeskMerge2(ARCHIVEHANDLE handle, const char* base_file, const char* base_revision,
                   const char* file1, const char* revision1, const char* file2,
                   const char* revision2, const char* output_file, int16_t* conflicts,
                   VESK_CALLBACK progress, VESK_FLAGS options) VESK_SYMBOL("VESKMERGE2");

/* VeskMerge2 without the count and the progress. */
int16_t VeskMerge(ARCHIVEHANDLE handle, const char* base_file, const char* base_revision,
                  const char* file1, const char* revision1, const char* file2,
                  const char* revision2, const char* output_file, VESK_FLAGS options)
    VESK_SYMBOL("VESKMERGE");

/* ---- Reports and export ---------------------------------------------------------------------- */

/* At most one option chooses a kind of report; without one it is the header and the revisions. */
enum {
    VESK_LOG_BRIEF = 0x01,      /* kind: the revisions, below one line that names the archive */
    VESK_LOG_HEADER = 0x02,     /* kind: the header alone */
    VESK_LOG_NO_INDENT = 0x04,  /* do not indent the revisions of branches */
    VESK_LOG_LABELS = 0x08,     /* kind: a line for `version`, or for each version label */
    VESK_LOG_LOCKS = 0x10,      /* kind: a line for each lock of `lockers` */
    VESK_LOG_NOT_LATEST = 0x20, /* kind: a line when the revision is not the newest of its line */
    VESK_LOG_NEWEST = 0x40,     /* kind: a line with the revision's number, or the head's */
    VESK_LOG_GROUPS = 0x80,     /* kind: a line for each promotion group that `group` lists */
    VESK_LOG_APPEND = 0x100     /* add to the output file instead of replacing it */
};

/*
 * Reports on archives, to a file or with null to the engine's standard output. The first of
 * `revision` (a range such as "1.2*1.5+"), `version` and `group` that is not empty selects the
 * revisions; with none, a null `revision` means all and an empty one the head. `owners`, `authors`
 * and `lockers` are comma-separated filters, and null passes all; an empty `lockers` means whatever
 * is locked. `dates` is one date or "from*to". It goes on after an archive that fails, and answers
 * the last failure, or VESK_E_BAD_DATE, VESK_E_BAD_REDIRECT or VESK_E_WRITE_FAILED.
 */
int16_t VeskLog(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                const char* version, const char* owners, const char* authors, const char* lockers,
                const char* group, const char* dates, const char* output_file, VESK_FLAGS options)
    VESK_SYMBOL("VESKLOG");

enum {
    VESK_JOURNAL_APPEND = 0x1, /* add to the output file instead of replacing it */
    VESK_JOURNAL_LOCKS = 0x2   /* list the locks that were taken and not released */
};

/*
 * Lists the entries of journal files that pass every filter; a null filter passes all. `journals`
 * may hold wildcards, and null means those of the configuration. `dates` is one date or "from*to",
 * either end of which may be left out; the other filters are comma-separated lists. Without an
 * output file the text goes to the engine's standard output. Answers VESK_E_NO_JOURNAL_FILES,
 * VESK_E_FILE_NOT_FOUND, VESK_E_BAD_JOURNAL_FILE, VESK_E_BAD_DATE or VESK_E_BAD_REDIRECT.
 */
int16_t VeskListJournal(const char* journals, const char* dates, const char* archives,
                        const char* users, const char* commands, const char* output_file,
                        VESK_FLAGS options) VESK_SYMBOL("VESKLISTJOURNAL");

/* Of the three kinds of output the first that is given counts; without one it is statements. */
enum {
    VESK_EXPORT_APPEND = 0x01,      /* add to the data files, and write no definitions */
    VESK_EXPORT_STATEMENTS = 0x02,  /* kind: INSERT statements, all in the data file */
    VESK_EXPORT_DELIMITED = 0x04,   /* kind: a file of delimited values for each table */
    VESK_EXPORT_HEADED = 0x08,      /* kind: the same, each below a line of column names */
    VESK_EXPORT_DEFINITIONS = 0x10, /* write the definitions of the tables and their views */
    VESK_EXPORT_DROP = 0x20,        /* begin the definitions by dropping them */
    VESK_EXPORT_DELETE = 0x40       /* write statements that delete each archive's earlier rows */
};

/*
 * Writes what archives say of themselves and their revisions as rows for a relational database.
 * The three types are those of the definitions; null means TIMESTAMP, VARCHAR(1500) and INTEGER.
 * The other texts must not be null, and they and the numbers are explained at `sql_files`.
 * `archives` may hold wildcards. It goes on after an archive that fails, unless writing did, and
 * answers the last failure as LogDataAdd does, or VESK_E_ACCESS_DENIED for an output file that
 * cannot be opened.
 */
int16_t VeskExport(const char* date_type, const char* text_type, const char* integer_type,
                   const char* definitions_file, const char* data_file, const char* date_picture,
                   const char* quote, const char* quote_replacement, const char* separator,
                   const char* separator_replacement, const char* break_marker,
                   const char* break_marker_replacement, const char* line_feed_replacement,
                   const char* terminator, uint16_t long_text_limit, uint16_t line_width,
                   const char* archives, VESK_FLAGS options) VESK_SYMBOL("VESKEXPORT");

/* ---- Access control -------------------------------------------------------------------------- */

/*
 * Checks a user's password and dates against the configured access database; the VLOGIN source then
 * answers with that user, and after a failure with nobody. `change_password` must be null: a change
 * would need a console, and answers VESK_E_PROMPT.
 */
int16_t VeskLogin(const char* user, const char* password, void* change_password)
    VESK_SYMBOL("VESKLOGIN");

/* Sets `*found` to whether the configured database defines the user. */
int16_t VeskIsUserInDatabase(const char* user, int16_t* found) VESK_SYMBOL("VESKISUSERINDATABASE");

/*
 * Set `*allowed` to whether a user holds one base privilege, such as "LOCKTIP", or may use one of
 * the host's commands, such as "FILECOPY": in general, or under the access list of an archive.
 */
int16_t VeskQueryUserAccess(const char* user, const char* privilege, int16_t* allowed,
                            void* reserved) VESK_SYMBOL("VESKQUERYUSERACCESS");
int16_t VeskQueryArchiveAccess(const char* archive, const char* user, const char* privilege,
                               int16_t* allowed, void* reserved)
    VESK_SYMBOL("VESKQUERYARCHIVEACCESS");

/*
 * Compiles a text in the access language into a database, or with null into the configured one. A
 * null source is the standard input. It sets `quiet`. After a failure the old database is still
 * there. A database that has a superuser (see VeskAccessOpenDB) is replaced only for one of them:
 * else VESK_E_ACCESS_VIOLATION. One that cannot be read is replaced all the same, provided that the
 * text gives every user's password: else VESK_E_BAD_ACCESS_DB.
 */
int16_t VeskMakeDB(const char* database, const char* source, void* reserved)
    VESK_SYMBOL("VESKMAKEDB");

/*
 * Writes a database as such a text, without passwords, to a file or with null to the output. It
 * needs the privilege VIEWACCESSDB: without it, VESK_E_ACCESS_VIOLATION, and no output is opened.
 * The database is read first; an output that cannot be opened answers VESK_E_FILE_NOT_FOUND. A dump
 * that fails leaves the output as it was, and the host's open archive handles alone.
 */
int16_t VeskReadDB(const char* database, const char* output, void* reserved, VESK_FLAGS flags)
    VESK_SYMBOL("VESKREADDB");

enum { VESK_DB_READ = 0, VESK_DB_UPDATE = 1, VESK_DB_CREATE = 2 };

/*
 * Load a database into one of five handles, and close it. Changes reach the file at the close, and
 * decisions after the next VeskQueryConfiguration; when the file cannot be written, the handle
 * stays open, and when the acting user may not write it, the handle goes with what it held.
 *
 * Nobody's change is lost to another's: a handle for update whose file has changed or gone since
 * it was opened, by any writer in any process, is not written at its close. The close answers
 * VESK_E_OVERWRITE, leaves the file as the other writer left it, and gives the handle up with its
 * changes; open again and make them anew. A file that cannot be read at the close, to see whether
 * it changed, answers VESK_E_CANT_OPEN_ACCESSDB and keeps the handle. A handle for reading, or one
 * that changed nothing (a change that was refused is none), closes as ever and writes nothing, and
 * one opened with VESK_DB_CREATE replaces whatever file is there, under the rule for superusers
 * below. Whatever semaphore settings each process has, one close or VeskMakeDB at a time checks
 * and writes the access databases of one folder: another waits for it as for a semaphore, and then
 * answers VESK_E_FILE_BUSY.
 *
 * A superuser of a database is a user whom its decisions grant SUPERUSER: by the user's own
 * privileges, directly or through named privileges, and never through a group. The database has
 * one when some user is a superuser at any time of that user's validity, but the acting user is one
 * only within hers.
 *
 * The other operations on a handle need the privilege VIEWACCESSDB. A change also needs a superuser
 * of the database, unless it has none yet; else it answers VESK_E_ACCESS_VIOLATION. A user may
 * still give herself a new password, and change nothing else. The close of a database opened with
 * VESK_DB_CREATE replaces a file that has a superuser only for one of them, and otherwise answers
 * VESK_E_ACCESS_VIOLATION and leaves the file as it was. With no acting user, nobody is a
 * superuser. A change through a handle for reading answers VESK_E_BAD_DATABASE_HANDLE, and one that
 * is refused changes nothing. Names ignore case and are cut to 30 characters; a new one may hold no
 * double quote and no line end. Privileges, users and groups go in and out as lists.
 */
int16_t VeskAccessOpenDB(const char* database, int16_t mode, int16_t* db)
    VESK_SYMBOL("VESKACCESSOPENDB");
int16_t VeskAccessCloseDB(int16_t db) VESK_SYMBOL("VESKACCESSCLOSEDB");

enum {
    VESK_PRIVILEGES_BASE = 0x1, /* also when no bit is given */
    VESK_PRIVILEGES_COMPOSITE = 0x2,
    VESK_PRIVILEGES_NAMED = 0x4,
    VESK_PRIVILEGES_INTERFACE = 0x8
};

/* List the privileges of some kinds, the components of a named one, and its promotion groups. */
int16_t VeskAccessEnumeratePrivileges(int16_t db, char* buffer, uint16_t size, VESK_FLAGS kinds)
    VESK_SYMBOL("VESKACCESSENUMERATEPRIVILEGES");
int16_t VeskAccessQueryPrivilege(int16_t db, const char* privilege, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSQUERYPRIVILEGE");
int16_t VeskAccessEnumeratePrivilege(int16_t db, const char* privilege, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEPRIVILEGE");

/* What a definition may do; no bit means the first. In a modification, null keeps a value. */
enum { VESK_DEFINE_CREATE = 0x1, VESK_DEFINE_MODIFY = 0x2 };

/*
 * No components mean UNLIMITED. The holders of a privilege that is renamed or deleted lose it. The
 * name of a host's command, with or without NO, answers VESK_E_INVALID_PARAMETER.
 */
int16_t VeskAccessDefinePrivilege(int16_t db, const char* name, const char* components,
                                  const char* promotion_groups, VESK_FLAGS flags)
    VESK_SYMBOL("VESKACCESSDEFINEPRIVILEGE");
int16_t VeskAccessRenamePrivilege(int16_t db, const char* old_name, const char* new_name)
    VESK_SYMBOL("VESKACCESSRENAMEPRIVILEGE");
int16_t VeskAccessDeletePrivilege(int16_t db, const char* name)
    VESK_SYMBOL("VESKACCESSDELETEPRIVILEGE");

/* List all users, and the groups that name one user directly. */
int16_t VeskAccessEnumerateUsers(int16_t db, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEUSERS");
int16_t VeskAccessEnumerateUserGroups(int16_t db, const char* user, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEUSERGROUPS");

/*
 * Any buffer may be null. Only the user, and a superuser of this database, are given the password;
 * the database that the configuration names plays no part.
 */
int16_t VeskAccessQueryUser(int16_t db, const char* user, char* password, uint16_t password_size,
                            char* privileges, uint16_t privileges_size, char* expiration,
                            uint16_t expiration_size) VESK_SYMBOL("VESKACCESSQUERYUSER");

/*
 * A new user without privileges gets UNLIMITED; with VESK_DB_CREATE, only after some list has named
 * it. Only a superuser of this database may change someone else's password, but any user her own,
 * with null privileges and expiration. Renaming and deleting carry through to the user's
 * memberships.
 */
int16_t VeskAccessDefineUser(int16_t db, const char* user, const char* password,
                             const char* privileges, const char* expiration, VESK_FLAGS flags)
    VESK_SYMBOL("VESKACCESSDEFINEUSER");
int16_t VeskAccessRenameUser(int16_t db, const char* old_name, const char* new_name)
    VESK_SYMBOL("VESKACCESSRENAMEUSER");
int16_t VeskAccessDeleteUser(int16_t db, const char* user) VESK_SYMBOL("VESKACCESSDELETEUSER");

/* List all groups, and one group's users, member groups and privileges. */
int16_t VeskAccessEnumerateGroups(int16_t db, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEGROUPS");
int16_t VeskAccessEnumerateGroupUsers(int16_t db, const char* group, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEGROUPUSERS");
int16_t VeskAccessEnumerateGroupGroups(int16_t db, const char* group, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSENUMERATEGROUPGROUPS");
int16_t VeskAccessQueryGroup(int16_t db, const char* group, char* buffer, uint16_t size)
    VESK_SYMBOL("VESKACCESSQUERYGROUP");

/*
 * A group without privileges gets UNLIMITED, as a user does. Every member must be defined. A group
 * may hold itself, which gives it nothing, but groups that would hold each other in a ring answer
 * VESK_E_INVALID_PARAMETER. Renaming and deleting carry through to memberships.
 */
int16_t VeskAccessDefineGroup(int16_t db, const char* group, const char* privileges,
                              const char* users, const char* groups, VESK_FLAGS flags)
    VESK_SYMBOL("VESKACCESSDEFINEGROUP");
int16_t VeskAccessRenameGroup(int16_t db, const char* old_name, const char* new_name)
    VESK_SYMBOL("VESKACCESSRENAMEGROUP");
int16_t VeskAccessDeleteGroup(int16_t db, const char* group) VESK_SYMBOL("VESKACCESSDELETEGROUP");

/* Add, exchange and remove one member of a group. */
int16_t VeskAccessAddGroupUser(int16_t db, const char* group, const char* user)
    VESK_SYMBOL("VESKACCESSADDGROUPUSER");
int16_t VeskAccessAddGroupGroup(int16_t db, const char* group, const char* member)
    VESK_SYMBOL("VESKACCESSADDGROUPGROUP");
int16_t VeskAccessRenameGroupUser(int16_t db, const char* group, const char* old_user,
                                  const char* new_user) VESK_SYMBOL("VESKACCESSRENAMEGROUPUSER");
int16_t VeskAccessRenameGroupGroup(int16_t db, const char* group, const char* old_member,
                                   const char* new_member)
    VESK_SYMBOL("VESKACCESSRENAMEGROUPGROUP");
int16_t VeskAccessDeleteGroupUser(int16_t db, const char* group, const char* user)
    VESK_SYMBOL("VESKACCESSDELETEGROUPUSER");
int16_t VeskAccessDeleteGroupGroup(int16_t db, const char* group, const char* member)
    VESK_SYMBOL("VESKACCESSDELETEGROUPGROUP");

/* Answers 1 when some group has a member group of exactly this name, else 0. */
int16_t VeskAccessIsGroupGroup(int16_t db, const char* group) VESK_SYMBOL("VESKACCESSISGROUPGROUP");

/*
 * What follows serves front ends that work below the operations above. These entry points do not
 * start the engine: call VeskInit or vcs_init first. One that fails fatally answers the result
 * code, or null where it returns a pointer. Memory that they hand out is released with free().
 */

/* ---- Front ends: settings -------------------------------------------------------------------- */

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

/* ---- Front ends: start-up and messages ------------------------------------------------------- */

/* Runs the engine's start-up under a program name, which is copied. Answers 1 when it succeeds. */
int16_t vcs_init(const char* program) VESK_SYMBOL("_vcs_init");

/* Sets the engine's locale from LANG, the LC_ variables and vesk.ini. */
void vcs_setlocale(void) VESK_SYMBOL("_vcs_setlocale");

/*
 * Formatted output to the engine's standard error; `Report` is silent under `quiet`. The format is
 * the engine's own: the conversions b (binary), c, d, o, s, u, x and X, a maximum width after a
 * comma ("%3,5d" shows a number too wide for 5 as stars), and "%1$s" for arguments by position;
 * there are no floating conversions. A number, a character and a "*" width are passed as an int of
 * which only the low 16 bits count, so that "%u" of -5 prints 65531; "l" makes a number a long. A
 * "%c" of 0 prints nothing. The arguments of `rpt_gen_err` are read in the same way.
 */
enum { VESK_TO_OUTPUT = 1, VESK_TO_ERROR = 2 };
void errmsg(const char* format, ...) VESK_SYMBOL("_errmsg");
void Report(int16_t stream, const char* format, ...) VESK_SYMBOL("_Report");

/*
 * These three end the running operation, when the callback from which they are called returns.
 * Outside any operation they only clean up. `rpt_gen_err` first reports a general error, and ends
 * nothing when the category, or with 0 the code's own, is that of a warning.
 */
enum { VESK_CATEGORY_WARNING = 0x1000, VESK_CATEGORY_ERROR = 0x2000 };
int16_t rpt_gen_err(uint16_t category, int code, ...) VESK_SYMBOL("_rpt_gen_err");
void vcs_abort(int code, const char* format, ...) VESK_SYMBOL("_vcs_abort");
int16_t cc_handler(void) VESK_SYMBOL("_cc_handler");

/* The one open message catalog. Opening answers null when it fails; a text stays the catalog's. */
enum { VESK_CATALOG_ON_DEMAND = 0, VESK_CATALOG_LOADED_WHOLE = 1 };
const void* vcs_catopen(const char* name, int16_t kind) VESK_SYMBOL("_vcs_catopen");
const char* vcs_catgets(int16_t set, int16_t number, const char* fallback)
    VESK_SYMBOL("_vcs_catgets");
void vcs_catclose(void) VESK_SYMBOL("_vcs_catclose");

/* The library reads no console: this answers VESK_E_PROMPT. */
int16_t get_user_line(char* buffer, uint16_t size) VESK_SYMBOL("_get_user_line");

/*
 * Takes the "-x" benchmark options out of a null-terminated vector, and answers 1 when one of them
 * asks for the report that the other two print. An option stays in the vector, for the front end
 * to refuse, when its number does not fit in its 16 bits or asks for a cache that the engine cannot
 * take: blocks of 0 bytes, or no blocks.
 */
int16_t BenchInit(int16_t* count, char** vector) VESK_SYMBOL("_BenchInit");
int16_t bnchinit(int16_t count, char** vector) VESK_SYMBOL("_bnchinit");
void BenchReport(void) VESK_SYMBOL("_BenchReport");
void bench_rpt(void) VESK_SYMBOL("_bench_rpt");

/* These two do nothing. */
void openDiagFile(void* unused) VESK_SYMBOL("_openDiagFile");
void tmReport(void* unused) VESK_SYMBOL("_tmReport");

/* Posts a DOS box's signal to a window. This platform has no windows for it to reach. */
void VHOOKNOTIFYPROC(uint16_t window, uint32_t value) VESK_SYMBOL("VHOOKNOTIFYPROC");

/* ---- Front ends: arguments and texts --------------------------------------------------------- */

enum { VESK_ARGS_VECTOR = 0, VESK_ARGS_FILE = 1, VESK_ARGS_TEXT = 2 };

/* A source of arguments. To take one, read *next, advance `next` and lower `count`. The argument's
 * text stays valid when its source is gone. */
typedef struct VESK_ARG_SOURCE {
    struct VESK_ARG_SOURCE* below;
    int16_t type;
    const char* file_name;
    int32_t position;
    void* reserved;
    int16_t count;
    char** next;
    char* text; /* of a file's current line, or of a text: its words, each followed by a NUL */
    int16_t capacity;
    char** words;
} VESK_ARG_SOURCE;

/* The top of the stack of sources; null when it is empty. */
extern VESK_ARG_SOURCE* cmdp VESK_SYMBOL("_cmdp");

/* Pushes a program's argument vector, which stays the caller's. */
void init_args(int16_t count, char** vector) VESK_SYMBOL("_init_args");

/* Pushes an argument file, or a text whose aliases are expanded; -1 when that leaves it empty. */
int16_t push_args(const char* source, int16_t type) VESK_SYMBOL("_push_args");

/* Not 0 while `cmdp` has an argument. With `assign`, leading NAME=value ones define aliases. */
int16_t get_args(int16_t expand, int16_t assign) VESK_SYMBOL("_get_args");
void unget_args(void) VESK_SYMBOL("_unget_args");

/* For lists that commas separate. A null list holds nobody, and an empty one everybody. */
int16_t elem_len(const char* list) VESK_SYMBOL("_elem_len");
int16_t name_in_list(const char* name, const char* list, int16_t ignore_case)
    VESK_SYMBOL("_name_in_list");

enum {
    VESK_KEY_HEADER = 0,
    VESK_KEY_REVISION = 1,
    VESK_KEY_DATE = 2,
    VESK_KEY_AUTHOR = 3,
    VESK_KEY_ARCHIVE = 4,
    VESK_KEY_LOG = 5,
    VESK_KEY_WORKFILE = 6,
    VESK_KEY_MODTIME = 7
};

typedef struct VESK_KEYWORD {
    int16_t length;
    const char* name;
    int16_t number;
    int16_t has_history;
} VESK_KEYWORD;

/* The keyword whose name begins the text, or null; and then the length of its value, or 0. */
const VESK_KEYWORD* key_match(const char* text, uint16_t available) VESK_SYMBOL("_key_match");
uint16_t key_end(const char* text, uint16_t available) VESK_SYMBOL("_key_end");

/* Bit 0x1: the byte may stand in a file name. Bit 0x2: it may stand between names in a path. */
int16_t is_file_or_path_char(int16_t byte) VESK_SYMBOL("_is_file_or_path_char");

/* The journal's numbers for a packed date and time, as 1010203 and 235958. */
uint32_t date_val(uint32_t packed) VESK_SYMBOL("_date_val");
uint32_t time_val(uint32_t packed) VESK_SYMBOL("_time_val");

/* ---- Front ends: configuration and names ----------------------------------------------------- */

enum { VESK_CODE_SECURE = 0x04 };
extern uint16_t configuration VESK_SYMBOL("_configuration"); /* the stamped VESK_CODE_ bits */

extern const char* access_db VESK_SYMBOL("_access_db"); /* null or empty: there is no database */
extern const char* logsuf VESK_SYMBOL("_logsuf"); /* not null: the one archive suffix template */

enum { VESK_DEFAULT_VLOGIN = 0x60 };
extern int16_t vlogin_int VESK_SYMBOL("_vlogin_int"); /* the resident login program's interrupt */

/* The characters around a keyword and in front of its value: $Revision: 1.2 $. */
extern char key_start_char VESK_SYMBOL("_key_start_char");
extern char key_val_char VESK_SYMBOL("_key_val_char");
extern char key_end_char VESK_SYMBOL("_key_end_char");

/* The stamped block as the start-up read it. A longer text is cut here, and only here. */
enum { VESK_STAMPED_ID_SLOTS = 5 };
typedef struct cfg_block {
    char marker[38];
    uint16_t code;
    char master_cfg[84];
    char access_db[82];
    uint16_t id_count;
    uint16_t id_sources[VESK_STAMPED_ID_SLOTS];
    char lang[84];
    char nlspath[84];
    char locpath[82];
    uint16_t spare_word; /* the spare items are carried, and mean nothing to the engine */
    char spare_bytes[36];
    char spare_text1[36];
    char spare_text2[38];
} cfg_block;
extern cfg_block cfg_area VESK_SYMBOL("_cfg_area");

/* Where the reference copies of checked-in files go. */
typedef struct VESK_REFDIR {
    int16_t set;           /* 0: REFERENCEDIR decides */
    const char* directory; /* null: nowhere */
    int16_t relative;      /* it lies below the archive's directory */
    int16_t mirror;        /* it repeats the subdirectories of its VCSDIR entry */
} VESK_REFDIR;

/* One VCSDIR directory. The list is the engine's, and lasts until the configuration changes. */
typedef struct VESK_LOGDIR {
    const char* directory;
    int16_t recursive;
    struct VESK_LOGDIR* next;
    VESK_REFDIR reference;
} VESK_LOGDIR;
extern VESK_LOGDIR* logdir_list VESK_SYMBOL("_logdir_list");

/* Reads the stamped block of "veskcfg.dll" into the settings, as the start-up does. */
int16_t init_cfg(void) VESK_SYMBOL("_init_cfg");

/* Reads configuration files as VeskQueryConfiguration does, without resetting anything first. */
int16_t cfg_read(const char* file) VESK_SYMBOL("_cfg_read");

/* A new list of user-ID sources: their count, then the VESK_ID_ numbers. Null for a bad name. */
uint16_t* bld_id_list(const char* names) VESK_SYMBOL("_bld_id_list");

typedef struct cfg_bits {
    uint16_t set;
    uint16_t clear;
} cfg_bits;

/* New values for a stamped block; null leaves an item as it is. */
typedef struct cfg_values {
    const char* access_db;
    const char* master_cfg;
    const uint16_t* id_list; /* as from bld_id_list */
    const char* unused_text;
    const char* lang;
    const char* nlspath;
    const char* locpath;
    const uint16_t* spare_word;
    const char* spare_bytes; /* 36 bytes */
    const char* spare_text1;
    const char* spare_text2;
} cfg_values;

/*
 * Changes the stamped block of a configuration library, or the VESK_CODE_SECURE mark of an archive,
 * and keeps the file's time and mode. With `print` it writes them to the standard output instead,
 * the code as a number if `show_code`. Every pointer but `file` may be null. Answers 0 or one of
 * the VESK_E_..._VCONFIG_FILE codes.
 */
int16_t configure(const char* file, const cfg_bits* bits, const cfg_values* values, int16_t print,
                  int16_t show_code, int16_t* changed) VESK_SYMBOL("_configure");

/* Sets `*pattern` to a new copy of the suffix template that begins the text, and returns it. */
char* get_suffix_template(const char* text, char** pattern) VESK_SYMBOL("_get_suffix_template");

/* 1 when the record behind an interrupt has the signature; its data is then copied, unscrambled. */
int16_t is_logged(int16_t interrupt, const char* signature, uint16_t signature_length, char* data,
                  uint16_t data_length) VESK_SYMBOL("_is_logged");

enum {
    VESK_NAME_WORKFILE_EXISTS = 0x1, /* the workfile must exist */
    VESK_NAME_ARCHIVE_EXISTS = 0x2,  /* the archive must exist */
    VESK_NAME_INTO_DIRECTORY = 0x4,  /* a directory as second name gets the stored workfile name */
    VESK_NAME_IS_WORKFILE = 0x8      /* a single name is never taken for an archive */
};

/*
 * Works out an archive and its workfile, as new texts. `first` alone is either of the two; with
 * `second` as the workfile it is the archive, its directory or null. When that fails, both results
 * are null and the answer is the general error that was reported as a warning.
 */
int16_t compute_files(const char* first, const char* second, char** archive, char** workfile,
                      uint16_t flags) VESK_SYMBOL("_compute_files");

/* Each node is a block of its own, as long as its name needs. */
typedef struct name_node {
    struct name_node* next;
    char name[1];
} name_node;

/*
 * The files that match a pattern, in `directory` unless that is null; null when there are none.
 * With `archives`, a pattern for archives is first tried in the VCSDIR directories, and a null
 * pattern stands for every archive.
 */
name_node* vcs_expand(const char* directory, const char* pattern, int16_t with_directory,
                      int16_t archives) VESK_SYMBOL("_vcs_expand");

/* ---- Front ends: files and semaphores -------------------------------------------------------- */

enum {
    VESK_SOPEN_READ = 0x0000,
    VESK_SOPEN_WRITE = 0x0001,
    VESK_SOPEN_UPDATE = 0x0002,
    VESK_SOPEN_APPEND = 0x0008,
    VESK_SOPEN_CREATE = 0x0100,
    VESK_SOPEN_TRUNCATE = 0x0200,
    VESK_SOPEN_EXCLUSIVE = 0x0400
};

enum { VESK_PERMIT_WRITE = 0x0080 }; /* a file that is created without it is read-only */

/*
 * Open a file with the share mode that SHARE asks for, waiting while another process holds it, or
 * answer -1. The first gives a descriptor, which the caller closes. The second gives one of the
 * engine's block files, which VeskCloseAll closes.
 */
int vcs_sopen(const char* path, uint16_t flags, uint16_t permission) VESK_SYMBOL("_vcs_sopen");
int16_t vcs_vsopen(const char* path, uint16_t flags) VESK_SYMBOL("_vcs_vsopen");

/*
 * Takes the semaphore for a file that is to be opened with VESK_SOPEN_READ or VESK_SOPEN_UPDATE,
 * and gives it back. Null when none is needed or none is to be had. `kind` says what the file is in
 * the messages that `notify` asks for. Giving back answers VESK_E_CANT_DELETE_SEMAPHORE when the
 * semaphore cannot be removed or is not held; giving back null does nothing.
 */
void* exclude(const char* file, int16_t mode, const char* kind, int16_t notify)
    VESK_SYMBOL("_exclude");
int16_t unexclude(void* semaphore) VESK_SYMBOL("_unexclude");

/* ---- Front ends: access database ------------------------------------------------------------- */

/* As VeskMakeDB; `verbose` lists what is compiled. */
int16_t make_db(const char* source, const char* database, int16_t verbose) VESK_SYMBOL("_make_db");

/* As VeskReadDB; `raw` writes a line for each record, and `force` asks for no privilege. */
int16_t read_db(const char* database, const char* output, int16_t passwords, int16_t reserved,
                int16_t raw, int16_t force) VESK_SYMBOL("_read_db");

/*
 * Answers 1 when a user holds the base privilege with that id, or with `is_interface` may use that
 * command; 0 also for every failure. The archive may be VESK_NO_HANDLE, and the revision, in its
 * stored form, and the group null. With `reset` it only forgets the rights that it has read.
 */
int16_t check_access(ARCHIVEHANDLE archive, const char* user, int16_t privilege,
                     const unsigned char* revision, const char* group, int16_t is_interface,
                     int16_t reset) VESK_SYMBOL("_check_access");

/* The checksum of a record of the database's file, and its scrambling, which undoes itself. */
enum { VESK_DB_RECORD_SIZE = 34 };
uint16_t compute_checksum(const void* record) VESK_SYMBOL("_compute_checksum");
void db_crypt(void* record, const char* key, int16_t key_length) VESK_SYMBOL("_db_crypt");

/*
 * Reads the next record from a file of vcs_vsopen, and unscrambles it unless it is a password.
 * Answers its size, 0 at the end, -1 for a failure, or VESK_E_BAD_ACCESS_DB.
 */
int16_t db_read(int16_t file, void* record, const char* key, int16_t key_length)
    VESK_SYMBOL("_db_read");

/* ---- Front ends: changing archives ----------------------------------------------------------- */

typedef struct delete_req {
    const char* name;        /* of the archive or of its workfile */
    const char* second_name; /* null, or the workfile when `name` is the archive or its directory */
    const char* range;       /* null for DEFAULTVERSION, or without that the newest revision */
    int16_t range_kind;      /* VESK_MARK_VERSION when its names are labels, else 0 */
} delete_req;

/* VeskDeleteRevision for one archive. The host is asked to confirm unless `affirmative` is set. */
int16_t vcs_delete(delete_req request) VESK_SYMBOL("_vcs_delete");

/*
 * Compresses or expands the stored texts of an archive: its deltas, and its work images, which are
 * the texts that it holds whole. The archive's attributes stay as they are. NOARCHIVEWORK is off
 * afterwards.
 */
int16_t logfile_compress(const char* name, int16_t expand, int16_t leave_work_images,
                         int16_t leave_deltas) VESK_SYMBOL("_logfile_compress");

/* The attribute bits as an archive stores them. */
enum {
    VESK_STORED_CHECKLOCK = 0x01,
    VESK_STORED_WRITEPROTECT = 0x02,
    VESK_STORED_EXCLUSIVELOCK = 0x04,
    VESK_STORED_NOEXPANDKEYWORDS = 0x08,
    VESK_STORED_NOTRANSLATE = 0x10,
    VESK_STORED_COMPRESSDELTA = 0x20,
    VESK_STORED_COMPRESSWORKIMAGE = 0x40,
    VESK_STORED_NOGENERATEDELTA = 0x80
};

typedef struct VESK_RENUMBERING {
    uint16_t first_column;
    uint16_t last_column;
    int32_t start;
    int32_t step;
} VESK_RENUMBERING;

/* Everything that can be changed in an archive at once. What is null or 0 stays as it is. */
typedef struct VESK_CHANGE_REQUEST {
    const char* archive;       /* not read */
    const char* workfile;      /* not read */
    int16_t create;            /* not 0: create the archive instead */
    const char* lock;          /* a revision; empty for `revision`, else `version` */
    const char* unlock;        /* likewise */
    int16_t unlock_kind;       /* a VESK_MARK_ for `unlock` */
    const char* workfile_desc; /* a text, or "@" and a message file */
    const char* comment_prefix;
    uint16_t attr_set; /* VESK_STORED_ bits */
    uint16_t attr_clear;
    const char* version;     /* with no revision here or below, it selects for the rest */
    const char* version_rev; /* a revision, with "*" to float; "delete"; or the old name */
    const char* workfile_name;
    const char* change_desc; /* a text, or "@" and a message file, for the revision that the
                                selecting `version` names, else `group`, else `revision` */
    const char* access_list; /* names to add; empty removes the list */
    const char* owner;       /* empty removes the owner */
    const char* revision;    /* for whatever names none of its own */
    const char* newline;     /* may be quoted, and hold escapes such as \n */
    int16_t set_reclen;
    uint16_t reclen;
    const char* column_mask;
    const char* renumber;                    /* as for the RENUMBER directive */
    const VESK_RENUMBERING* renumber_parsed; /* takes precedence */
    int16_t version_rename;
    const char* unlock_user; /* "*" for everybody */
    const char* group;       /* beside `lock`, the lock's group */
    int16_t group_rename;
    const char* group_rev; /* a revision; "delete"; or the old name */
} VESK_CHANGE_REQUEST;

/*
 * Applies a request to the archives that two names stand for: archives or their directory, and
 * workfiles. Each takes all of it or nothing. The two answers replace `negative` and `affirmative`
 * for the call. Unlike its neighbours, this entry point starts the engine.
 */
int16_t ModifyLogfile(const char* name, const char* second_name, const VESK_CHANGE_REQUEST* request,
                      int16_t answer_no, int16_t answer_yes) VESK_SYMBOL("_ModifyLogfile");

/* ---- Front ends: comparing ------------------------------------------------------------------- */

/* One text of a comparison. */
typedef struct dif_operand {
    const char* name;
    const char* revision;  /* null or empty for none */
    int16_t revision_kind; /* 0 any, 1 a version label, 2 a promotion group, 3 a number */
} dif_operand;

enum {
    VESK_DIF_CONFIGURED = -1, /* the deck that DELTA describes; without one, a delta script */
    VESK_DIF_REPORT = 0,
    VESK_DIF_SCRIPT = 1,
    VESK_DIF_PANVALET = 2,
    VESK_DIF_LIBRARIAN = 3
};

typedef struct dif_req {
    const dif_operand* first;
    const dif_operand* second;
    uint16_t record_length;
    const char* column_mask;
    int16_t ignore_white;
    int16_t show_moved;
    int16_t brief;
    int32_t context; /* -1: every line */
    uint16_t tab_width;
    int16_t* answer;     /* not null: it receives a VESK_TEXTS_ value, and nothing is written */
    int16_t output_kind; /* a VESK_DIF_ value */
    int16_t realign;
    void* stream;         /* a FILE*, which stays open; null for the engine's standard output */
    uint16_t first_depth; /* hints of how much of each archive to read; any value will do */
    uint16_t second_depth;
    char** first_text_file;  /* not null: receives the new name of a file that holds the revision */
    char** second_text_file; /* and is the caller's to delete; null for a text that is a file */
    VESK_CALLBACK progress;  /* as for VeskGenGuiDelta */
} dif_req;

/* The comparison behind VeskReportDifferences and its three relatives, with their answers. */
int16_t vcs_dif(dif_req request) VESK_SYMBOL("_vcs_dif");

/* ---- Front ends: SQL export ------------------------------------------------------------------ */

enum { VESK_SQL_STATEMENTS = 'l', VESK_SQL_DELIMITED = 'v', VESK_SQL_HEADED = 'h' };

/*
 * Where an export goes and how it is spelled. Only the two file names may be null.
 *
 * Delimited tables go to files named like the data file, with the extensions log, lok, rev, ver,
 * acc, brn and grp; the data file itself then receives the DELETE statements, if any.
 *
 * A date picture is copied except for dd, hh, ss, yy (years since 1900), yyyy and mm, which is the
 * month and from then on the minutes; mmm and longer runs give that much of the month's name.
 */
typedef struct sql_files {
    const char* definitions_file; /* null: the engine's standard output */
    const char* data_file;        /* likewise, but only for statements */
    char kind;                    /* a VESK_SQL_ value */
    char reserved;
    int16_t delete_first;     /* not 0: an archive's earlier rows are deleted before its new ones */
    uint16_t long_text_limit; /* where descriptions are cut */
    const char* date_picture;
    const char* terminator;            /* ends each statement */
    const char* separator;             /* between values */
    const char* separator_replacement; /* the replacements apply inside text values */
    const char* quote;                 /* around texts and dates */
    const char* quote_replacement;
    const char* line_feed_replacement;
    const char* break_marker; /* in front of each line end that only keeps a line short */
    const char* break_marker_replacement;
    uint16_t line_width; /* longer lines are broken, even inside a value */
} sql_files;

/* Writes the definitions of the tables and their views; `drop` puts DROP statements in front. */
int16_t DDLGen(const sql_files* files, int16_t drop, const char* date_type, const char* text_type,
               const char* integer_type) VESK_SYMBOL("_DDLGen");

/* Creates the data files. They stay open until the next FilesOpen or FilesDelete. */
int16_t FilesOpen(const sql_files* files) VESK_SYMBOL("_FilesOpen");

/*
 * Writes the rows of the archive at a path to the open files, and flushes them. Answers
 * VESK_E_ACCESS_VIOLATION, VESK_E_WRITE_FAILED, VESK_E_BAD_ARCHIVE for a file that is no archive or
 * whose chain of sections breaks off, 1 for one that cannot be read, or -1 for a lock of an unknown
 * form. The rows written before a failure stay.
 */
int16_t LogDataAdd(const sql_files* files, const char* archive) VESK_SYMBOL("_LogDataAdd");

/* Closes the open files, and removes every file that an export with this descriptor writes. */
int16_t FilesDelete(const sql_files* files) VESK_SYMBOL("_FilesDelete");

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* VESKAPI_H */
