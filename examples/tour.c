/*
 * A tour of Vesk, and a host to copy from. It keeps the history of one small file in the current
 * directory, which should be empty, and prints each step with what came back.
 */
#include <veskapi.h>

#include <stdio.h>
#include <stdlib.h>

static const char workfile[] = "hello.c";
static const char archive[] = "hello.c_v";

/* ---- Talking to the reader ---- */

static void step(const char* title)
{
    printf("\n== %s\n", title);
}

/* Every operation answers a result code. The tour ends at the first that it did not expect. */
static void expect(int16_t expected, int16_t code)
{
    char name[64] = "ok";
    if (code != VESK_OK)
        VeskGetErrorMessage(code, name, sizeof name);
    printf("-> %s\n", name);
    if (code != expected)
        exit(EXIT_FAILURE);
}

static void write_file(const char* name, const char* text)
{
    FILE* file = fopen(name, "w");
    if (!file || fputs(text, file) == EOF || fclose(file) == EOF) {
        perror(name);
        exit(EXIT_FAILURE);
    }
}

/* The engine asks before it does anything doubtful. Without this callback every answer is no. */
static int16_t on_question(const char* question, int16_t kind, int32_t zero)
{
    (void)kind;
    (void)zero;
    printf("%s yes\n", question);
    return VESK_REPLY_YES;
}

/* ---- The two operations that matter most. Null leaves an argument to the engine. ---- */

static int16_t check_out(const char* user, const char* revision, VESK_FLAGS options)
{
    return VeskGetRevision(VESK_NO_HANDLE, NULL, workfile, revision, NULL, NULL, user, NULL, NULL,
                           options);
}

/* Without a text, the workfile is checked in as it is. */
static int16_t check_in(const char* user, const char* text, const char* why, const char* label)
{
    if (text)
        write_file(workfile, text);
    return VeskPutRevision(VESK_NO_HANDLE, user, NULL, workfile, NULL, why, "A greeting.", label,
                           NULL, NULL, 0, 0);
}

/* ---- The tour ---- */

static void set_up(void)
{
    step("Start the engine, with a journal and a warning before branches");
    setvbuf(stdout, NULL, _IONBF, 0); /* keeps our lines in order with the engine's */
    VeskInit("tour");
    VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(on_question));
    VeskRedirectOutput("/dev/stdout", VESK_REDIRECT_OUTPUT | VESK_REDIRECT_ERROR);
    write_file("vcs.cfg", "VCSID ann\nJOURNAL\nBRANCHWARN\n");
    expect(VESK_OK, VeskQueryConfiguration("vcs.cfg", NULL, 0, 0));
}

static void work_on_the_trunk(void)
{
    step("Check a new file in, as release R1; that creates its archive");
    expect(VESK_OK, check_in("ann", "puts(\"helo\");\nwork();\n", NULL, "R1"));

    step("Ann checks it out with a lock");
    expect(VESK_OK, check_out("ann", NULL, VESK_GET_LOCK));

    step("So Bob cannot lock it");
    expect(VESK_E_LOCKED_REVISION, check_out("bob", NULL, VESK_GET_LOCK));

    step("Ann checks her change in, which releases the lock");
    expect(VESK_OK, check_in("ann", "puts(\"helo\");\nwork();\nputs(\"bye\"); /* $Revision$ */\n",
                             "Say goodbye.", NULL));
}

static void work_on_a_branch(void)
{
    step("Bob mends release R1, which starts a branch");
    expect(VESK_OK, check_out("bob", "R1", VESK_GET_LOCK));
    expect(VESK_OK, check_in("bob", "puts(\"hello\");\nwork();\n", "Mend the spelling.", NULL));
}

static void merge_the_branch(void)
{
    step("What did Bob change?");
    expect(VESK_OK, VeskReportDifferences(VESK_NO_HANDLE, archive, "R1", archive, "1.1.1", NULL, 0,
                                          1, 0, NULL, 0));

    step("Ann merges his branch into the trunk's newest revision, and checks the result in");
    int16_t conflicts = 0;
    expect(VESK_OK, check_out("ann", NULL, VESK_GET_LOCK));
    expect(VESK_OK, VeskMerge2(VESK_NO_HANDLE, archive, NULL, archive, "1.1.1", archive, "1.2",
                               workfile, &conflicts, NULL, VESK_MERGE_OVERWRITE));
    if (conflicts > 0) /* they are marked in the workfile, for its user to settle */
        exit(EXIT_FAILURE);
    expect(VESK_OK, check_in("ann", NULL, "Merge Bob's mend.", NULL));
}

static void release(void)
{
    step("Label the newest revision as release R2");
    expect(VESK_OK, VeskAssignVersion(VESK_NO_HANDLE, archive, "R2", NULL, 0));

    step("Put it into the group TEST, and promote it from there to LIVE");
    expect(VESK_OK, VeskAddPromoteTreeNode("TEST", "LIVE"));
    expect(VESK_OK, VeskAssignPromoGroup(VESK_NO_HANDLE, archive, "TEST", "R2", 0));
    expect(VESK_OK, VeskPromote(VESK_NO_HANDLE, archive, "TEST"));
}

static void look_back(void)
{
    step("Every revision is still there: by label, by branch, and the newest");
    expect(VESK_OK, check_out(NULL, "R1", VESK_GET_TO_STDOUT));
    expect(VESK_OK, check_out(NULL, "1.1.1", VESK_GET_TO_STDOUT));
    expect(VESK_OK, check_out(NULL, NULL, VESK_GET_TO_STDOUT));

    step("The archive's report has all of it");
    expect(VESK_OK,
           VeskLog(VESK_NO_HANDLE, archive, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0));

    step("The journal tells who checked in what");
    expect(VESK_OK, VeskListJournal(NULL, NULL, NULL, NULL, "put -r", NULL, 0));
}

int main(void)
{
    set_up();
    work_on_the_trunk();
    work_on_a_branch();
    merge_the_branch();
    release();
    look_back();
    return VeskCloseAll() == VESK_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
