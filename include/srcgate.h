/*
 * srcgate: checks files in and out without the host knowing which version-control system serves it.
 *
 * A host calls VCSETVC, then gives the window, author, help file and directories, works, and calls
 * VCTERMINATE before it unloads the library. There is one state for the whole process, and calls
 * from several threads take turns.
 *
 * Unless its comment says otherwise, a function answers 1 for success and 0 for failure. The link
 * shows nothing itself, and keeps no pointer to what the caller passes.
 */
#ifndef SRCGATE_H
#define SRCGATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)
#pragma pack(push, 1)

typedef int16_t vctype;
enum {
    VC_NONE = 0,
    VC_MKS = 1, /* the work is done by the library REVISION, found beside the host program or in
                   the home folder */
    VC_VESK = 2 /* the host uses veskapi itself; the link only keeps the settings */
};

/* One workfile; 2338 bytes. Every text ends with a NUL inside its field. */
typedef struct fileinfo {
    char FileName[128];     /* in: relative to the work directory */
    char Revision[80];      /* out: the revision number */
    char Label[80];         /* out: the version label */
    char Description[2048]; /* in: the first record's serves a whole check-in; out: as stored */
    int16_t Success;        /* out: 1 done, 0 failed; a skipped file's record is left as it is */
} fileinfo;

/* ---- Settings ---- */

/* Forgets the system, window, help file and directories; the author becomes "unknown". */
int16_t VCINITIALIZE(void);

/* Ends the work with REVISION, if that system is selected, and forgets the help file. */
void VCTERMINATE(void);

/* 1 from a successful VCSETVC until the next reset. */
int16_t VCISINITIALIZED(void);

/*
 * Resets as VCINITIALIZE does, then selects VC_MKS or VC_VESK. Fails for any other value, and for
 * VC_MKS when REVISION is missing, does not start or is too old.
 */
int16_t VCSETVC(vctype system);

/* Keeps the parent window for REVISION's dialogs, and answers it. */
uint16_t VCSETWINDOW(uint16_t hWnd);

/* Keeps the first 49 characters as the author of check-ins. */
void VCSETAUTHOR(const char* author);

/* Keeps the name of the help file for REVISION's dialogs; null for none. */
int16_t VCSETHELPFILE(const char* hlpName);

/*
 * Keeps the two directories. With VC_MKS it also makes sure that MKSRCS.RC in the home folder has
 * the line "worktoarch workDir=archDir", in any letter case.
 *
 * A directory that holds a line end is refused, and nothing changes. After any other failure the
 * directories are kept all the same: one is null or empty, no system is selected, the line would
 * exceed 511 characters, or MKSRCS.RC is missing or cannot be written.
 */
int16_t VCSETDIRECTORIES(const char* workDir, const char* archDir);

/*
 * The work directory, or null when none was given. The text is the link's, and lasts until the
 * directories are set or reset.
 */
const char* VCGETWORKDIRECTORY(void);

/* ---- Files ---- */

/*
 * These work through `nFiles` records in order, and answer 1 when they reach the end: `Success`
 * tells how each file fared. When the user stops them, that record and all later ones get
 * `Success` 0, and the answer is 0.
 *
 * A request that cannot be passed on whole is stopped in the same way before its first file: there
 * is no work directory, a text lacks its NUL, or a path is longer than the system takes.
 */

/* Fills `Revision`, `Label` and `Description` of each file that was checked in. */
int16_t VCMKSCHECKIN(fileinfo* fiData, int16_t nFiles);

/* Fills `Revision` or `Label`, whichever chose the revision, and empties the other texts. */
int16_t VCMKSCHECKOUT(fileinfo* fiData, int16_t nFiles);

/* The same when VC_MKS is selected. Otherwise they answer 0 and touch no record. */
int16_t VCCHECKIN(fileinfo* fiData, int16_t nFiles);
int16_t VCCHECKOUT(fileinfo* fiData, int16_t nFiles);

#pragma pack(pop)
#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* SRCGATE_H */
