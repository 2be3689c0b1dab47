/*
 * Reads configuration lines through the fixture and checks the settings they leave, the callbacks
 * heard and the text printed. One table serves two tests: the first applies each line on top of a
 * prepared state, the second checks that an empty configuration takes the effect back. The rest
 * covers lines that are reported and passed over, cache sizes, lines that end the reading with a
 * code, and a host that answers for missing directories. The callbacks append to `heard`, which
 * `read` clears, so it has to be examined before the next read.
 */
#include "engine/framework/config/settings.h"
#include "tests/engine/framework/config_fixture.h"

#include <map>

namespace vesk::test {
namespace {

using directives = config_test;

// A row takes two reads, `before` from a fresh state and `line` with the settings kept. Only the
// listed items are compared, so a row says nothing about others that its line may change.
struct directive_case {
    const char* before; // lines that move the items away from what is expected
    // May hold several lines: where `QUIET` follows `END`, it must have no effect, so item 1 stays
    // 0.
    const char* line;
    std::map<int, std::string> items;
    // In the order heard, with blanks between: `MULTILOCK` must give 24 before 25. Empty where the
    // line announces nothing.
    const char* announced; // the items of VESK_CB_CFG_DIRECTIVE
};

// What item 53 holds while no directive has named a type. The remaining three, `.obj`, `.lib` and
// `.doc`, are then in item 61, which is why `EXPANDKEYWORDS .doc .x` leaves `.obj|.lib` there.
const std::string with_keywords = ".c|.h|.pas|.mak|.for|.bas|.prg|.asm|.bat|.?";
// What a directive without a type list reaches. Lists are compared as whole texts, so the order of
// the types counts as well.
const std::string every_type = ".c|.h|.pas|.mak|.for|.bas|.prg|.asm|.bat|.obj|.lib|.doc|.?";

// clang-format off
const directive_case directive_cases[] = {
    {"", "quiet", {{1, "1"}}, "1"},
    {"QUIET", "VERBOSE", {{1, "0"}}, "1"},
    {"", "CTRLZ ignored", {{17, "1"}}, "17"},
    {"CTRLZ", "NOCTRLZ", {{17, "0"}}, "17"},
    {"NODELETEWORK", "DELETEWORK", {{23, "1"}}, "23"},
    {"", "NODELETEWORK NOWRITEPROTECT", {{23, "0"}, {18, "1"}}, "23"},
    {"NODELETEWORK NOWRITEPROTECT", "NODELETEWORK = WRITEPROTECT", {{18, "0"}}, "23"},
    {"NOWRITEPROTECT", "WRITEPROTECT", {{2, "1"}}, "2"},
    {"", "NOWRITEPROTECT", {{2, "0"}}, "2"},
    {"NOCHECKLOCK", "CHECKLOCK", {{3, "1"}}, "3"},
    {"", "NOCHECKLOCK", {{3, "0"}}, "3"},
    {"NOSCREEN", "SCREEN HERCULES", {{62, "1"}, {63, "1"}}, "62"},
    {"", "NOSCREEN", {{62, "0"}}, "62"},
    {"", "BRANCHWARN", {{4, "1"}}, "4"},
    {"BRANCHWARN", "NOBRANCHWARN", {{4, "0"}}, "4"},
    {"", "IGNOREPATH", {{5, "1"}}, "5"},
    {"IGNOREPATH", "NOIGNOREPATH", {{5, "0"}}, "5"},
    {"", "FORCEUNLOCK", {{6, "1"}}, "6"},
    {"FORCEUNLOCK", "NOFORCEUNLOCK", {{6, "0"}}, "6"},
    {"EXCLUSIVELOCK", "MULTILOCK", {{24, "1"}, {25, "1"}, {26, "0"}}, "24 25"},
    {"EXCLUSIVELOCK", "MULTILOCK USER", {{24, "1"}, {25, "0"}, {26, "0"}}, "24"},
    {"MULTILOCK", "NOMULTILOCK REVISION", {{24, "1"}, {25, "0"}}, "25"},
    {"MULTILOCK", "EXCLUSIVELOCK", {{24, "0"}, {25, "0"}, {26, "1"}}, "26"},
    {"EXCLUSIVELOCK", "NOEXCLUSIVELOCK", {{26, "0"}}, "26"},
    {"NOAUTOCREATE", "AUTOCREATE", {{7, "1"}}, "7"},
    {"", "NOAUTOCREATE", {{7, "0"}}, "7"},
    {"", "FIRSTMATCH", {{8, "1"}}, "8"},
    {"", "DELETEMESSAGEFILE", {{9, "1"}}, "9"},
    {"DELETEMESSAGEFILE", "NODELETEMESSAGEFILE", {{9, "0"}}, "9"},
    {"", "EXPANDKEYWORDS .doc .x", {{61, ".obj|.lib"}}, "53"},
    {"", "EXPANDKEYWORDS", {{53, every_type}}, "53"},
    {"", "EXPANDKEYWORDS NOTOUCH", {{66, "0"}, {53, with_keywords}}, "66"},
    {"EXPANDKEYWORDS NOTOUCH", "EXPANDKEYWORDS TOUCH", {{66, "1"}}, "66"},
    {"", "NOEXPANDKEYWORDS .H", {{61, ".h|.obj|.lib|.doc"}}, "61"},
    {"", "TRANSLATE .txt .c", {{30, ".c|.txt"}, {58, ""}}, "30"},
    {"", "NOTRANSLATE .exe", {{58, ".exe"}}, "58"},
    {"", "ARCHIVESUFFIX .??a___", {{31, "??a___"}, {80, ".?|??a___"}}, "31"},
    {"", "LOGSUFFIX .h = ??x", {{31, "??v___"}, {80, ".h|??x|.?|??v___"}}, "31"},
    {"", "MESSAGESUFFIX ??m___extra", {{32, "??m___"}}, "32"},
    {"", "SEMSUFFIX ??s|__", {{33, "??s"}}, "33"},
    {"", "SEMAPHORE NETWORK NETWARE", {{10, "1"}, {11, "2"}}, "11"},
    {"", "SEMAPHORE LOCAL = os/2", {{10, "3"}, {11, "1"}}, "10"},
    {"NOSEMAPHORE", "SEMAPHORE", {{10, "1"}, {11, "1"}}, "10 11"},
    {"", "NOSEMAPHORE NETWARE", {{10, "0"}, {11, "0"}}, "10 11"},
    {"", "SEMAPHORERETRY -1", {{21, "-1"}}, "21"},
    {"", "SEMAPHORERETRY -32768", {{21, "-32768"}}, "21"},
    {"", "SEMAPHOREDELAY=25", {{22, "25"}}, "22"},
    {"", "SEMAPHOREDIR a/ rest", {{37, "a"}}, "37"},
    {"", "WORKDIR /", {{38, "/"}}, "38"},
    {"", "VCSDIR a/*; b(*ref\\*),a()", {{49, "a/*;b;a"}, {74, "a/*;b(*/ref/*);a()"}}, "49"},
    {"VCSDIR a", "VCSDIR ;b(a)", {{49, "a;b"}, {74, "a;b(a)"}}, "49"},
    {"VCSDIR a", "VCSDIR", {{49, ""}}, "49"},
    {"", "REFERENCEDIR ALL a/* WRITEPROTECT", {{71, "a/*"}, {72, "0"}, {73, "1"}}, "71"},
    {"REFERENCEDIR ALL WRITEPROTECT", "REFERENCEDIR *\\new,TRUNKONLY,NOWRITEPROTECT", {{71, "*/new"}, {72, "1"}, {73, "0"}}, "71"},
    {"NOARCHIVEWORK", "ARCHIVEWORK b", {{20, "0"}, {39, "b"}}, "39"},
    {"ARCHIVEWORK b", "LOGWORK", {{39, ""}}, "39"},
    {"ARCHIVEWORK b", "NOARCHIVEWORK", {{20, "1"}, {39, ""}}, "20"},
    {"", "NOLOGWORK", {{20, "1"}}, "20"},
    {"", "VCSEDIT edit -w", {{40, "edit -w"}}, "40"},
    {"", "VCSID bob \t", {{41, "bob"}}, "41"},
    {"", "OWNER = carl", {{42, "carl"}}, "42"},
    {"", "ACCESSLIST ann, bob  ", {{43, "ann, bob"}}, "43"},
    {"COMMENTPREFIX ''", "COMMENTPREFIX .c .cpp = \"//\\t\"", {{57, ".c|//\t|.cpp|//\t"}}, "57"},
    {"VCSDIR a*", "PATHSEPARATOR \\ ", {{29, "92"}, {49, "a\\*"}}, "29"},
    {"", "JOURNAL a/log", {{44, "a/log"}}, "44"},
    {"", "JOURNAL my dir/j.log \t", {{44, "my dir/j.log"}}, "44"},
    {"", "JOURNAL", {{44, " "}}, "44"},
    {"JOURNAL", "NOJOURNAL", {{44, ""}}, "44"},
    {"", "DIAGNOSTIC 10040", {{28, "65600"}}, "28"},
    {"", "VLOGIN 6a", {{27, "106"}}, "27"},
    {"", "DIAGNOSTIC -1", {{28, "-1"}}, "28"},
    {"", "VLOGIN FFFF", {{27, "-1"}}, "27"},
    {"ALIAS Top old\nALIAS b", "ALIAS top = two words", {{65, "Top=two words|b="}}, "65"},
    {"", "DEFAULTVERSION \"Release 1\"", {{34, "Release 1"}}, "34"},
    {"", "BASEVERSION one two", {{35, "one"}}, "35"},
    {"", "BRANCHVERSION='b'", {{36, "b"}}, "36"},
    {"", "ACCESSDB WRITEPROTECT a/db", {{19, "0"}, {46, "a/db"}}, "46"},
    {"ACCESSDB db WRITEPROTECT", "ACCESSDB NOWRITEPROTECT", {{19, "1"}, {46, "db"}}, "46"},
    {"", "NOCASE VCSID", {{13, "1"}}, "13"},
    {"NOCASE VCSID", "CASE vcsid", {{13, "0"}}, "13"},
    {"", "LOGIN vlogin, NOVELL VCSID", {{54, "VLOGIN,NETWARE,VCSID"}}, "54"},
    {"", "COMPRESS", {{50, every_type}, {51, every_type}}, "50 51"},
    {"", "NOCOMPRESS .zip", {{59, ".zip"}, {60, ".zip"}}, "50 51"},
    {"", "COMPRESSDELTA .c", {{50, ""}, {51, ".c"}}, "51"},
    {"", "NOCOMPRESSDELTA .c", {{59, ""}, {60, ".c"}}, "51"},
    {"", "COMPRESSWORKIMAGE .c", {{50, ".c"}, {51, ""}}, "50"},
    {"", "NOCOMPRESSWORKIMAGE .c", {{59, ".c"}, {60, ""}}, "50"},
    {"", "RECORDLENGTH .dat 80", {{52, ".dat|80"}}, "52"},
    {"", "COLUMNMASK .cbl 1-6(numeric), 73-80", {{47, ".cbl|1-6(numeric), 73-80"}}, "47"},
    {"", "RENUMBER .cbl=73-80 by 5", {{48, ".cbl|73-80 from 10 by 5"}}, "48"},
    {"", "GENERATEDELTA .c", {{75, ".c"}}, "75"},
    {"", "NOGENERATEDELTA .gif", {{76, ".gif"}}, "76"},
    {"PROMOTE DEV TEST", "PROMOTE TEST, PROD", {{55, "DEV|TEST|TEST|PROD"}}, "55"},
    {"NOSHARE", "SHARE LOCAL", {{14, "1"}, {15, "0"}}, "14"},
    {"", "NOSHARE NETWORK", {{14, "1"}, {15, "0"}}, "15"},
    {"", "NOSHARE", {{14, "0"}, {15, "0"}}, "14 15"},
    {"", "DELTA INSERT \"I %s+1\"", {{67, "\"I %s+1\""}, {68, ""}}, "67"},
    {"", "DELTA DELETE=D %s", {{68, "D %s"}}, "68"},
    {"", "DELTA replace R %c", {{69, "R %c"}}, "69"},
    {"", "DELTA SEQ 73-80", {{70, "73-80"}}, "70"},
    {"", "MEMSWAP", {{16, "1"}}, "16"},
    {"MEMSWAP", "NOMEMSWAP", {{16, "0"}}, "16"},
    {"", "INCLUDE owner.cfg", {{42, "dora"}}, "42"},
    {"", "END\nQUIET", {{1, "0"}}, ""},
    {"", "DISALLOW QUIET", {{56, ""}}, "56"},
    {"", "DATEFORMAT dd.mm.yy hh:mm:ss", {{79, "dd.mm.yy hh:mm:ss"}}, "79"},
    {"", "MONTHNAMES A B C D E F G H I J K L M N", {{78, "A B C D E F G H I J K L M N"}}, "78"},
    {"", "ENDMASTER\nLOCALE x\nNETWORK LANMAN\nECHO\nMAPDRIVE\nVMINBLOCKS 9\nVMAXBLOCKS 9\nVBLOCKSIZE 512", {}, ""},
};
// clang-format on

TEST_F(directives, each_line_sets_and_announces_its_items)
{
    // The table names `a` and `b` as directories, and a directive such as `VCSDIR` fails on one
    // that is missing. Writing a file into each brings them into being.
    write_file("a/x", "");
    write_file("b/x", "");
    write_file("owner.cfg", "OWNER dora");
    // Errors land in the same `heard` as the announcements, so a complaint about a line spoils the
    // comparison of `announced` even where the result is 0.
    listen_to_errors();
    const auto hear = [](int16_t number, const char*, const char*, int16_t) {
        return note(std::to_string(number));
    };
    // One registration serves every row: reading a configuration, even one that resets the
    // settings, must leave the callback in place.
    VeskRegisterCallback(VESK_CB_CFG_DIRECTIVE, VESK_PROCEDURE(+hear));

    for (const directive_case& each : directive_cases) {
        SCOPED_TRACE(each.line);
        // Without the keep flag this read starts again from the defaults, so nothing of the
        // previous row is left.
        ASSERT_EQ(read(each.before), 0);
        // This read clears `heard`, so what `before` announced doesn't count. After `QUIET`, the
        // line `VERBOSE` must be heard as a single 1.
        EXPECT_EQ(read(each.line, VESK_CONFIG_KEEP_SETTINGS), 0);
        for (const auto& [number, value] : each.items)
            EXPECT_EQ(item(number), value) << "item " << number;
        std::string announced;
        for (const std::string& text : heard)
            announced += (announced.empty() ? "" : " ") + text;
        EXPECT_EQ(announced, each.announced);
    }
}

TEST_F(directives, newlines_triggers_and_environment_values_arrive)
{
    // The doubled backslash puts a backslash and an `n` into the file as two characters; turning
    // them into a line end is left to the directive.
    ASSERT_EQ(read("NEWLINE .sh '\\n'\nEVENTTRIGGER postput = notify all\n"
                   "LANGUAGE de more\nMESSAGEPATH /m\nLOCALEPATH /l"),
              0);
    // The new type is added behind the default entry `.?`, whose line end is carriage return and
    // line feed. Only the end is compared, as other entries may come first.
    EXPECT_THAT(item(VESK_CFG_NEWLINE), testing::EndsWith("|.?|\r\n|.sh|\n"));
    // The event was written `postput` and comes back as `PostPut`: names are matched without
    // regard to case and answered in one spelling.
    EXPECT_THAT(item(VESK_CFG_EVENTTRIGGER), HasSubstr("|PostPut|notify all"));
    // These three settings are read back as aliases. The texts `de`, `/m` and `/l` run together,
    // and the second word after `LANGUAGE` is dropped.
    EXPECT_EQ(alias("LANG") + alias("NLSPATH") + alias("LOCPATH"), "de/m/l");
}

TEST_F(directives, the_reset_restores_every_item)
{
    // The rows that name a directory or an included file must succeed here too, so both have to be
    // there; the contents don't matter.
    write_file("a/x", "");
    write_file("b/x", "");
    write_file("owner.cfg", "");
    // Takes every item up to `VESK_CFG_ARCHIVESUFFIXES` except 12, the month names and the date
    // format, which this test therefore doesn't cover.
    const auto all_items = [] {
        std::map<int, std::string> values;
        for (int number = 1; number <= VESK_CFG_ARCHIVESUFFIXES; ++number)
            if (number != 12 && number != VESK_CFG_MONTHNAMES && number != VESK_CFG_DATEFORMAT)
                values[number] = item(number);
        return values;
    };
    // Taken before this test reads anything, so each later comparison is with the state that its
    // own lines haven't touched.
    const auto at_start = all_items();
    for (const directive_case& each : directive_cases) {
        ASSERT_EQ(read(each.line), 0) << each.line;
        // No row of the table sets a trigger, so one is added to the settings of the row and the
        // reset has to remove it as well.
        ASSERT_EQ(read("EVENTTRIGGER PreGet x", VESK_CONFIG_KEEP_SETTINGS), 0);
        ASSERT_EQ(read(""), 0);
        // Comparing inside the loop ties an item that stays behind to the row that set it.
        EXPECT_EQ(all_items(), at_start) << each.line;
    }
}

TEST_F(directives, a_bad_word_is_reported_and_reading_goes_on)
{
    // Several numbers would look valid if they were cut to a smaller width: 4294967297 is 2 to the
    // 32nd plus 1 and would become 1, 65616 would become 80 in 16 bits, and 1006a, read as
    // hexadecimal, would become 6a. They must be judged by their full value.
    const std::pair<std::string, const char*> cases[] = {
        {"QUIETLY", "unknown directive in file \"t.cfg\" - ignored.\n-->QUIETLY\n"},
        {"7up", "-->7up\n"},
        {"MULTILOCK ALL", "unknown MULTILOCK modifier in file \"t.cfg\""},
        {"SEMAPHORE DISK", "-->SEMAPHORE DISK\n"},
        {"SEMAPHORE LOCAL =", "-->SEMAPHORE LOCAL =\n"},
        {"PROMOTE DEV", "unknown PROMOTE modifier"},
        {"DELTA MOVE x", "unknown DELTA modifier"},
        {"NOCASE ALL", "unknown NOCASE parameter \"ALL\"."},
        {"LOGIN VLOGIN GUESS", "unknown LOGIN parameter \"GUESS\"."},
        {"DATEFORMAT soon", "unknown DATEFORMAT parameter \"soon\"."},
        {"SEMAPHORERETRY 32768", "unknown SEMAPHORERETRY parameter \"32768\"."},
        {"SEMAPHOREDELAY 4294967297", "unknown SEMAPHOREDELAY parameter \"4294967297\"."},
        {"VBLOCKSIZE 4294967297", "unknown VBLOCKSIZE parameter \"4294967297\"."},
        {"VBLOCKSIZE 65536", "unknown VBLOCKSIZE parameter \"65536\"."},
        {"VMINBLOCKS 70000", "unknown VMINBLOCKS parameter \"70000\"."},
        {"VMAXBLOCKS -1", "unknown VMAXBLOCKS parameter \"-1\"."},
        {"VMAXBLOCKS 0", "unknown VMAXBLOCKS parameter \"0\"."},
        {"VBLOCKSIZE 0", "unknown VBLOCKSIZE parameter \"0\"."},
        {"DIAGNOSTIC 100000001", "unknown DIAGNOSTIC parameter \"100000001\"."},
        {"VLOGIN 1006a", "unknown VLOGIN parameter \"1006a\"."},
        {"RECORDLENGTH .dat 65616", "unknown RECORDLENGTH parameter \"65616\"."},
        {"DELTA INSERT I %s+65537", "unknown DELTA parameter \"I %s+65537\"."},
        {"EVENTTRIGGER Never x", "unrecognized Event Name \"Never\" in EVENTTRIGGER directive"},
    };
    // A number too large for its setting leaves the setting as it was.
    const auto numbers = [] {
        std::string values;
        for (const int number :
             {VESK_CFG_SEMAPHORERETRY, VESK_CFG_SEMAPHOREDELAY, VESK_CFG_DIAGNOSTIC,
              VESK_CFG_VLOGIN, VESK_CFG_RECORDLENGTH, VESK_CFG_DELTA_INSERT})
            values += item(number) + '|';
        // The cache sizes are taken from `cache_settings` itself rather than asked for as items.
        for (const int number :
             {cache_settings.block_size, cache_settings.min_blocks, cache_settings.max_blocks})
            values += std::to_string(number) + '|';
        return values;
    };
    const std::string defaults = numbers();
    listen_to_errors();
    // The redirection stays on for all cases, and only a part of the text is looked for below.
    capture_output();
    for (const auto& [line, message] : cases) {
        EXPECT_EQ(read("\n" + line + "\nOWNER reached"), 0) << line;
        EXPECT_THAT(heard, ElementsAre("4 t.cfg:2 " + line));
        EXPECT_THAT(output(), HasSubstr(message));
        EXPECT_EQ(item(VESK_CFG_OWNER), "reached");
        // Two values in one text: the login list `VCSID,UNKNOWN` and a 1. The good word in `LOGIN
        // VLOGIN GUESS` must not get into the list when its neighbour is refused.
        EXPECT_EQ(item(VESK_CFG_LOGIN) + item(VESK_CFG_SEMAPHORE_LOCAL), "VCSID,UNKNOWN1");
        // `MULTILOCK ALL` must not pass for a bare `MULTILOCK`, which would set this to 1.
        EXPECT_EQ(item(VESK_CFG_MULTILOCK_USER), "0");
        EXPECT_EQ(numbers(), defaults);
    }
}

// A size is taken only when the block-file layer takes the cache that it makes with the others, so
// that no directive keeps the engine from starting. The cache is made as large as the work needs,
// so only blocks of no bytes and a cache of no blocks are refused; a minimum above the maximum is
// lowered with it.
TEST_F(directives, a_cache_size_is_taken_where_the_block_layer_takes_the_cache)
{
    const struct {
        const char* lines;
        // The error callbacks in the order of the lines; empty where all three sizes are taken.
        std::vector<std::string> refused;
        // The values as they stand in `cache_settings`. In the third row a minimum of 65535 stays
        // beside a maximum of 1, so the lowering isn't to be seen here.
        std::tuple<int, int, int> sizes; // block size, least and most blocks
    } cases[] = {
        {"VBLOCKSIZE 65535\nVMAXBLOCKS 65535\nVMINBLOCKS 65535", {}, {65535, 65535, 65535}},
        {"VMAXBLOCKS 8192\nVBLOCKSIZE 65535\nVMINBLOCKS 0", {}, {65535, 0, 8192}},
        {"VMINBLOCKS 65535\nVMAXBLOCKS 1\nVBLOCKSIZE 1", {}, {1, 65535, 1}},
        {"VBLOCKSIZE 0\nVMAXBLOCKS 0\nVMINBLOCKS 0",
         {"4 t.cfg:1 VBLOCKSIZE 0", "4 t.cfg:2 VMAXBLOCKS 0"},
         {4096, 0, 256}},
    };
    listen_to_errors();
    for (const auto& each : cases) {
        // Drops what the previous row left. The last row expects 4096 and 256 for the two sizes
        // refused, though the row before set both to 1.
        cache_settings = {};
        EXPECT_EQ(read(each.lines), 0) << each.lines;
        EXPECT_EQ(heard, each.refused) << each.lines;
        EXPECT_EQ(std::tuple(cache_settings.block_size, cache_settings.min_blocks,
                             cache_settings.max_blocks),
                  each.sizes)
            << each.lines;
    }
}

TEST_F(directives, a_fatal_line_gives_its_code_and_its_place)
{
    const std::string too_long(255, 'x');
    // The two `PROMOTE` rows rely on `PROMOTE A B` being read first: A to C would give A a second
    // target, and B to A would close a ring. `ABORT 65578` is 65536 plus 42; it must not end as 42
    // and gets the code of an `ABORT` without a number.
    const std::pair<std::string, int> cases[] = {
        {"WORKDIR nowhere", VESK_E_NOT_DIR},
        {"VCSDIR .;nowhere", VESK_E_NOT_DIR},
        {"REFERENCEDIR nowhere", VESK_E_NOT_DIR},
        {"ACCESSLIST " + too_long, VESK_E_INVALID_PARAMETER},
        {"COMMENTPREFIX " + too_long, VESK_E_INVALID_PARAMETER},
        {"NEWLINE .c " + too_long, VESK_E_INVALID_PARAMETER},
        {"COLUMNMASK " + too_long, VESK_E_INVALID_PARAMETER},
        {"COLUMNMASK 5-3", VESK_E_CFG_COLUMNMASK},
        {"COLUMNMASK 1-4294967297", VESK_E_CFG_COLUMNMASK},
        {"RENUMBER .c 9-1", VESK_E_CFG_RENUMBER},
        {"RENUMBER 1-12 from 2147483648", VESK_E_CFG_RENUMBER},
        {"PROMOTE A C", VESK_E_BAD_PROMO_TREE},
        {"PROMOTE B A", VESK_E_BAD_PROMO_TREE},
        {"ABORT 42", 42},
        {"ABORT", VESK_E_PROCESS_ABORTED},
        {"ABORT 65578", VESK_E_PROCESS_ABORTED},
        {"INCLUDE", VESK_E_CFG_INCLUDE},
        {"@ ", VESK_E_CFG_INCLUDE},
        {"@missing", VESK_E_CANT_OPEN_CONFIG_FILE},
        {"@.", VESK_E_CANT_OPEN_CONFIG_FILE},
        {"%else", VESK_E_CFG_BAD_CONDITIONAL},
        {"%endif", VESK_E_CFG_BAD_CONDITIONAL},
        {"%if (1", VESK_E_CFG_BAD_CONDITIONAL},
        {"%if %exists(a,b)", VESK_E_CFG_BAD_CONDITIONAL},
        {"%if %sure(a)", VESK_E_CFG_BAD_CONDITIONAL},
        {"%if %dir(a", VESK_E_CFG_BAD_CONDITIONAL},
    };
    listen_to_errors();
    for (const auto& [line, code] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(read("PROMOTE A B\n" + line + "\nOWNER reached"), code);
        // The callback gets the same code that `read` returns, unlike a line that is only
        // reported, where it hears 4 and the result is 0.
        EXPECT_THAT(heard, ElementsAre(std::to_string(code) + " t.cfg:2 " + line));
        // Nothing behind the fatal line is carried out.
        EXPECT_EQ(item(VESK_CFG_OWNER), "");

        // 300 bytes take the longest line, `COMMENTPREFIX` with its 255 characters, which makes
        // 269 and a closing zero.
        char file[16], text[300];
        int32_t number = 0;
        // The place of the error can still be asked for after the read has returned.
        EXPECT_EQ(VeskQueryConfigurationError(file, sizeof file, &number, text, sizeof text), 0);
        EXPECT_EQ(std::string(file) + std::to_string(number) + text, "t.cfg2" + line);
    }
}

TEST_F(directives, a_host_that_hears_of_a_missing_directory_accepts_it)
{
    // `note` returns 0, which lets the directory pass.
    const auto hear = [](int16_t number, const char* path) {
        return note(std::to_string(number) + ' ' + path);
    };
    // No directory is made in this test. Without this callback a missing one gives
    // `VESK_E_NOT_DIR`, as in the row `WORKDIR nowhere`.
    VeskRegisterCallback(VESK_CB_CFG_MISSING_DIR, VESK_PROCEDURE(+hear));
    EXPECT_EQ(read("WORKDIR new\\work\nVCSDIR v*(r*)"), 0);
    // Paths are announced with forward slashes and without their stars. The archive directory and
    // its reference directory both come under 49, in that order.
    EXPECT_THAT(heard, ElementsAre("38 new/work", "49 v", "49 r"));
    EXPECT_EQ(item(VESK_CFG_WORKDIR), "new/work");

    // The next lines follow this pointer, so the test has to stop if it is null.
    ASSERT_NE(logdir_list, nullptr);
    EXPECT_STREQ(logdir_list->directory, "v");
    EXPECT_STREQ(logdir_list->reference.directory, "r");
    // The star behind `v` becomes `recursive`, the one inside the parentheses `mirror`; a single
    // directory makes a list of one.
    EXPECT_TRUE(logdir_list->recursive && logdir_list->reference.mirror && !logdir_list->next);
}

} // namespace
} // namespace vesk::test
