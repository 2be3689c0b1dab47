/* Drives the library from plain C, and exits with the number of checks that failed. */
#include <veskapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CHECK(condition) check(condition, #condition)

static int failures;
static int line_in_error;

/* Counts a failure and goes on, so one run shows every check that fails. */
static void check(int holds, const char* condition)
{
    if (!holds) {
        printf("failed: %s\n", condition);
        ++failures;
    }
}

static int16_t hear_error(int16_t result, const char* line, const char* file, int16_t line_number)
{
    CHECK(result == VESK_E_INVALID_CONFIG_PARM && strcmp(line, "NONSENSE") == 0 && file);
    line_in_error = line_number;
    return 0;
}

int main(void)
{
    /* Aligns the bytes for CONFIG and offers the library more room than the record itself takes. */
    union {
        CONFIG record;
        char room[4096];
    } settings;
    char text[64];
    char source[64];
    uint16_t* sources;
    FILE* file = fopen("vcs.cfg", "w");
    if (!file || fputs("VCSID $(who)\nNONSENSE\nSEMAPHORERETRY 7\nVLOGIN 6a\n", file) < 0 ||
        fclose(file) != 0)
        return 1;

    CHECK(VeskInit("host") == VESK_OK && strcmp(prog, "host") == 0);
    CHECK(VeskRegisterCallback(VESK_CB_CFG_ERROR, VESK_PROCEDURE(hear_error)) == VESK_OK);
    /* Must come before the configuration is read, where $(who) turns into "bob". */
    CHECK(VeskAddAlias("who", "bob") == VESK_OK);
    CHECK(VeskQueryConfiguration(NULL, &settings.record, sizeof settings,
                                 VESK_CONFIG_KEEP_SETTINGS) == VESK_OK);
    CHECK(line_in_error == 2);
    CHECK(settings.record.semRetry == 7 && strcmp(settings.record.vcsid, "bob") == 0);
    CHECK(VeskGetUserInfo(text, sizeof text, source, sizeof source, NULL) == VESK_OK);
    CHECK(strcmp(text, "bob") == 0 && strcmp(source, "VCSID") == 0 && strcmp(uid, "bob") == 0);
    /* The value is read as hexadecimal: 6a is 106. */
    CHECK(vlogin_int == 0x6A);

    sources = bld_id_list("VLOGIN, VCSID");
    /* The first element is the count, and the ids follow in the order of the text. The caller
       frees the list; an unknown name gives NULL instead. */
    CHECK(sources && sources[0] == 2 && sources[1] == VESK_ID_VLOGIN &&
          sources[2] == VESK_ID_VCSID);
    free(sources);
    CHECK(bld_id_list("NOWHERE") == NULL);
    return failures;
}
