// Finding and reading configuration files, aliases and conditions, and the CONFIG record.
#include "engine/framework/abort.h"
#include "engine/framework/config/config_files.h"
#include "engine/services/reader/expression.h"
#include "tests/engine/framework/config_fixture.h"

#include <algorithm>

namespace vesk::test {
namespace {

using config_files = config_test;

TEST_F(config_files, without_a_name_the_current_directory_comes_before_vcscfg)
{
    set_environment("VCSCFG", "site");
    const auto owner_from = [](const char* file) {
        EXPECT_EQ(VeskQueryConfiguration(file, nullptr, 0, 0), 0);
        return item(VESK_CFG_OWNER);
    };
    // This creates the directory `site` without a `vcs.cfg` in it. That is no error when the
    // directory comes from `VCSCFG`, but it is one when the caller names it.
    write_file("site/other", "");
    EXPECT_EQ(owner_from(nullptr), "");
    EXPECT_EQ(VeskQueryConfiguration("site", nullptr, 0, 0), VESK_E_CANT_OPEN_CONFIG_FILE);

    write_file("site/vcs.cfg", "OWNER site");
    EXPECT_EQ(owner_from(nullptr), "site");
    write_file("vcs.cfg", "OWNER here");
    EXPECT_EQ(owner_from(nullptr), "here");
    EXPECT_EQ(owner_from("site"), "site");
    // An empty name, unlike a null one, reads no file: the owner is empty again although `vcs.cfg`
    // is there.
    EXPECT_EQ(owner_from(""), "");
}

TEST_F(config_files, comments_continuations_includes_and_end)
{
    listen_to_errors();
    listen_to_includes();
    // `END` stops this file alone, even inside an open `%if`, and reading goes on in the including
    // file. The `QUIET` after it has no effect.
    write_file("inner.cfg", "%if 1\nBRANCHWARN\nEND\n%endif\nQUIET\n");
    EXPECT_EQ(
        read("  # QUIET\r\n!QUIET\r\n\r\n@ inner.cfg \r\nOWNER a\\\r\nb\r\nOOPS\r\n\x1AQUIET"), 0);
    EXPECT_THAT(heard, ElementsAre("t.cfg>inner.cfg1", "4 t.cfg:7 OOPS"));
    EXPECT_EQ(item(VESK_CFG_QUIET) + item(VESK_CFG_BRANCHWARN) + item(VESK_CFG_OWNER), "01ab");

    // The buffers start with values that the call has to overwrite. A line that was merely
    // reported does not count as the error of a read that succeeded.
    char file[8] = "x", line[8] = "x";
    int32_t number = -1;
    EXPECT_EQ(VeskQueryConfigurationError(file, 8, &number, line, 8), 0);
    EXPECT_EQ(std::string(file) + std::to_string(number) + line, "0");
}

TEST_F(config_files, faults_of_a_whole_file)
{
    listen_to_errors();
    // The file includes itself until the nesting limit is reached. Only one report is made, not
    // one for each level.
    EXPECT_EQ(read("@t.cfg"), VESK_E_EXCESS_CFG_NESTING);
    EXPECT_THAT(heard, ElementsAre("21 t.cfg:1 @t.cfg"));
    // The missing `%endif` is noticed at the end of the file and reported with the last line read.
    EXPECT_EQ(read("%if 1\nQUIET"), VESK_E_CFG_BAD_CONDITIONAL);
    EXPECT_THAT(heard, ElementsAre("62 t.cfg:2 QUIET"));
    // The two promotions have no group in common and so do not form a single tree, which shows
    // only when all have been read.
    EXPECT_EQ(read("PROMOTE A B\nPROMOTE X Y\n"), VESK_E_BAD_PROMO_TREE);
    EXPECT_THAT(heard, ElementsAre("35 t.cfg:2 PROMOTE X Y"));

    // An included file may not close a condition that the including file opened, even if the total
    // would balance.
    write_file("closes.cfg", "%endif\nEND");
    EXPECT_EQ(read("%if 1\n@closes.cfg\n%endif"), VESK_E_CFG_BAD_CONDITIONAL);
}

TEST_F(config_files, conditions_choose_lines)
{
    write_file("folder/file", "");
    ASSERT_EQ(run_program({"mkfifo", "pipe"}).exit_code, 0);
    // Names of functions and aliases are matched without regard to case, and an unset alias leaves
    // `%dir` with an empty name, which is no directory. The numbers go beyond 16 bits.
    const std::pair<std::string, bool> cases[] = {
        {"%exists(folder) & %EXISTS ( folder/file )", true},
        {"%exists(nothing)", false},
        // A pipe or a device is neither a file nor a directory.
        {"%exists(pipe) | %file(pipe) | %dir(pipe)", false},
        {"%exists(/dev/null) | %file(/dev/null) | %dir(/dev/null)", false},
        {"%file(folder)", false},
        {"%file(folder/file) & %dir(folder)", true},
        {"%dir(folder/file) | %dir($(UNSET))", false},
        {"%defined(vcsid) & %defined(mine) & !%defined(UNSET)", true},
        {"$(SYSTEM) = MSDOS & '$(VCSID)' = ann", true},
        {"40000 = 40000 & 20261229 > 20260101", true},
        {"70000 < 69999", false},
    };
    for (const auto& [condition, holds] : cases) {
        // Just one of the two branches may set the owner, so its value tells how the condition
        // came out. `%end` closes the condition as `%endif` does.
        EXPECT_EQ(read("ALIAS Mine\n%if " + condition + "\nOWNER yes\n%else\nOWNER no\n%end"), 0);
        EXPECT_EQ(item(VESK_CFG_OWNER), holds ? "yes" : "no") << condition;
    }
}

TEST_F(config_files, alias_references_are_replaced_from_the_right)
{
    set_environment("PLACE", "env");
    VeskAddAlias("A", "$(B)");
    VeskAddAlias("b", "old");
    // This replaces the value of `b`, since the case of a name does not matter.
    VeskAddAlias("B", "x");
    VeskAddAlias("D", "(B)");
    VeskAddAlias("N", "B");
    VeskAddAlias("SYSTEM", "hidden");
    // Starting from the right, `$$(D)` first becomes `$(B)` and then, with the dollar sign on its
    // left, `x`. The value of `$(A)` is put in and not searched again, so it stays `$(B)`. An
    // unclosed reference is left as it stands, and the built-in `SYSTEM` wins over an alias of
    // that name.
    const std::pair<std::string, std::string> cases[] = {
        {"$(A)", "$(B)"},     {"$$(D)", "x"},
        {"$($(N))", "x"},     {"${place}-$(PLACE)", "env-env"},
        {"<$(UNSET)>", "<>"}, {"$(B ${B) $", " $"},
        {"${B $(", "${B $("}, {"$(SYSTEM) $(VESKVER) $(COMMAND)", "MSDOS 5.2.06 Vesk API"},
        {"$(CWD)", root},
    };
    for (const auto& [text, expanded] : cases) {
        // The bracket comes before the value so that a blank at its start, as in the sixth case,
        // can be seen in the item.
        EXPECT_EQ(read("OWNER =[" + text, VESK_CONFIG_KEEP_SETTINGS), 0);
        EXPECT_EQ(item(VESK_CFG_OWNER), '[' + expanded) << text;
    }

    char small[2] = "?";
    // The value `(B)` needs four bytes with its terminating null, and there are two.
    EXPECT_EQ(VeskQueryAlias("D", small, sizeof small), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(VeskQueryAlias("UNSET", small, sizeof small), VESK_E_NO_ALIAS);
    EXPECT_EQ(VeskAddAlias("A", nullptr), VESK_E_INVALID_PARAMETER);
}

TEST_F(config_files, boundless_alias_references_end_in_an_error)
{
    std::string text = "ALIAS A x\n";
    // Each line doubles the value, so after 64 lines it would have 2 to the power of 64
    // characters. Reading has to stop with an error long before that.
    for (int line = 0; line < 64; ++line)
        text += "ALIAS A $(A)$(A)\n";
    EXPECT_EQ(read(text), VESK_E_INVALID_PARAMETER);

    text = "OWNER ";
    // None of the 100,000 references is closed, so each could contain all those to its right.
    for (int reference = 0; reference < 100000; ++reference)
        text += "$(";
    EXPECT_EQ(read(text), VESK_E_INVALID_PARAMETER);
}

TEST_F(config_files, the_host_hears_of_aliases_conditionals_and_appended_directories)
{
    VeskRegisterCallback(VESK_CB_CFG_ALIAS,
                         VESK_PROCEDURE(+[](const char*) { return note("alias"); }));
    VeskRegisterCallback(VESK_CB_CFG_CONDITIONAL,
                         VESK_PROCEDURE(+[](const char*) { return note("if"); }));
    VeskRegisterCallback(VESK_CB_CFG_DIR_APPEND,
                         VESK_PROCEDURE(+[](const char* file) { return note(file); }));
    // The reference in the comment is not expanded and so not announced. The empty entry at the
    // start of `VCSDIR` makes it append to the list, which is announced with the name of the file.
    EXPECT_EQ(read("# $(A)\nQUIET\n%if 1\nOWNER $(A)\nVCSDIR ;.\n%endif"), 0);
    EXPECT_THAT(heard, ElementsAre("if", "alias", "t.cfg"));
}

TEST_F(config_files, lines_are_echoed_after_expansion)
{
    capture_output();
    // The line that turns the echo on is not echoed itself. `QUIET` suppresses the output of the
    // second `ECHO` but not the diagnostic echo of the line.
    EXPECT_EQ(read("DIAGNOSTIC 1\nECHO $(VCSID)\nQUIET\nECHO hush"), 0);
    EXPECT_EQ(output(), "( 1) t.cfg[  2]: ECHO ann\nann\n( 1) t.cfg[  3]: QUIET\n"
                        "( 1) t.cfg[  4]: ECHO hush\n");
}

TEST_F(config_files, the_master_binds_after_every_reset_and_may_forbid_directives)
{
    write_file("home/veskcfg.dll", read_file(built("lib/vesk/veskcfg.dll")));
    set_environment("VESK_HOME", path_of("home").c_str());
    // The prohibitions bind from `ENDMASTER` on, even for the rest of this file: `OWNER site` is
    // accepted and `OWNER late` is not. The second `DISALLOW` comes too late to forbid anything,
    // so `CTRLZ` still works below.
    write_file("master.cfg",
               "DISALLOW QUIET, OWNER\nOWNER site\nENDMASTER\nOWNER late\nDISALLOW CTRLZ");
    ASSERT_EQ(
        VeskVconfig(nullptr, nullptr, "master.cfg", nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
    listen_to_errors();
    listen_to_includes();

    EXPECT_EQ(read("QUIET\nVERBOSE\nCTRLZ"), 0);
    EXPECT_THAT(heard,
                ElementsAre(">master.cfg0", "109 master.cfg:4 OWNER late", "109 t.cfg:1 QUIET"));
    EXPECT_EQ(item(VESK_CFG_DISALLOW) + item(VESK_CFG_OWNER) + item(VESK_CFG_CTRLZ),
              "QUIET|OWNERsite1");

    // In this order. A reset drops the master's settings and marks, and reading it again brings
    // them back, unless the caller skips it; a file of the caller's read in master mode comes after
    // it and is bound by none of its marks.
    const std::tuple<VESK_FLAGS, const char*, bool> cases[] = {
        {0, "0site", true},
        {VESK_CONFIG_KEEP_SETTINGS, "0site", false},
        {VESK_CONFIG_SKIP_MASTER, "1", false},
        {VESK_CONFIG_REREAD_MASTER, "0site", true},
        {VESK_CONFIG_AS_MASTER, "1site", true},
        {VESK_CONFIG_AS_MASTER | VESK_CONFIG_SKIP_MASTER, "1", false},
        {0, "0site", true},
    };
    // The expected text joins both items: `0site` means that `QUIET` was refused and the master's
    // owner holds, and `1` that `QUIET` was accepted and there is no owner.
    for (const auto& [flags, quiet_and_owner, master_heard] : cases) {
        EXPECT_EQ(read("QUIET", flags), 0) << flags;
        EXPECT_EQ(item(VESK_CFG_QUIET) + item(VESK_CFG_OWNER), quiet_and_owner) << flags;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), ">master.cfg0"), master_heard ? 1 : 0)
            << flags;
    }

    // Master mode does not outlive the file that was read in it, even when that fails.
    EXPECT_EQ(read("DISALLOW CTRLZ\nABORT 9", VESK_CONFIG_AS_MASTER), 9);
    write_file("t.cfg", "CTRLZ");
    // It is called directly because `read()` would reset the marks first. If master mode were
    // still on, `CTRLZ` would be accepted and the item would be 1.
    EXPECT_EQ(::cfg_read("t.cfg"), 0);
    EXPECT_EQ(item(VESK_CFG_CTRLZ) + item(VESK_CFG_OWNER), "0site");
}

TEST_F(config_files, a_master_that_failed_is_not_passed_over_the_next_time)
{
    write_file("copy.dll", read_file(built("lib/vesk/veskcfg.dll")));
    // No `master.cfg` is ever written here, so reading it fails. The failed attempt must not count
    // as done, or the second read would succeed without the master's rules.
    ASSERT_EQ(
        VeskVconfig("copy.dll", nullptr, "master.cfg", nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(read(""), VESK_E_CANT_OPEN_CONFIG_FILE);
    EXPECT_EQ(read(""), VESK_E_CANT_OPEN_CONFIG_FILE);
    EXPECT_EQ(read("", VESK_CONFIG_SKIP_MASTER), 0);
}

TEST_F(config_files, each_state_in_which_the_reader_stops_has_its_code)
{
    using enum reader_status;
    struct fault_case {
        reader_status status;
        cond_error error;
        result expression_error;
        result code;
    };
    // The status decides first: in the last two rows the answer is an internal error, whatever the
    // condition error says. After a failed directive, the condition error picks the code.
    const fault_case cases[] = {
        {directive_failed, cond_error::misplaced_elseif, 0, VESK_E_CFG_BAD_CONDITIONAL},
        {directive_failed, cond_error::left_open, 0, VESK_E_CFG_BAD_CONDITIONAL},
        {directive_failed, cond_error::bad_condition, 0, VESK_E_CFG_BAD_CONDITIONAL},
        {directive_failed, cond_error::bad_condition, eval_error::unbalanced,
         VESK_E_CFG_BAD_CONDITIONAL},
        {directive_failed, cond_error::unknown_directive, 0, VESK_E_INTERNAL},
        {directive_failed, cond_error::none, eval_error::too_complex, VESK_E_INTERNAL},
        {no_file, cond_error::none, 0, VESK_E_INTERNAL},
        {already_reading, cond_error::left_open, 0, VESK_E_INTERNAL},
    };
    listen_to_errors();
    for (const auto& [status, error, expression_error, code] : cases) {
        // No file is read here, so nothing else empties the list between the cases.
        heard.clear();
        EXPECT_EQ(attempt([&] { cfg_reader_failed("t.cfg", status, error, expression_error); }),
                  code);
        EXPECT_THAT(heard, ElementsAre(testing::StartsWith(std::to_string(code) + ' ')));
    }
}

TEST_F(config_files, a_callback_may_read_another_configuration_meanwhile)
{
    write_file("other.cfg", "VCSDIR .\nOWNER other");
    // The inner call reads a whole other file while the outer one is in the middle of a line.
    const auto reenter = [](int16_t, const char*) {
        return VeskQueryConfiguration("other.cfg", nullptr, 0, 0);
    };
    VeskRegisterCallback(VESK_CB_CFG_MISSING_DIR, VESK_PROCEDURE(+reenter));
    listen_to_errors();
    EXPECT_EQ(read("VCSDIR a;b\nOOPS"), 0);
    EXPECT_THAT(heard, ElementsAre("4 t.cfg:2 OOPS"));
    // The outer `VCSDIR` is stored after the callback has returned and replaces the inner one,
    // while the owner set by the inner file remains.
    EXPECT_EQ(item(VESK_CFG_VCSDIR) + item(VESK_CFG_OWNER), "a;bother");
}

TEST_F(config_files, the_record_is_filled_and_taken_back)
{
    write_file("vcs.cfg",
               "NOARCHIVEWORK\nSEMAPHOREDELAY 7\nOWNER ann\nTRANSLATE .c .h\nDIAGNOSTIC 20000");
    // The filling makes a field that is not written stand out, such as `reserved`, which has to be
    // 0.
    std::vector<char> buffer(2048, '?');
    auto* config = reinterpret_cast<CONFIG*>(buffer.data());
    ASSERT_EQ(VeskQueryConfiguration(nullptr, config, buffer.size(), 0), 0);
    // The digits of `DIAGNOSTIC` are read as hexadecimal, so 20000 becomes 0x20000.
    EXPECT_TRUE(config->useArchiveWork == 0 && config->semDelay == 7 && config->reserved == 0 &&
                config->diag == 0x20000 && config->pathSep == '/' && config->vloginInt == 0x60);
    // Each suffix ends with a null and one more null ends the list, which makes seven bytes for
    // the two suffixes.
    EXPECT_EQ(std::string(config->translate, 7), std::string(".c\0.h\0\0", 7));
    EXPECT_STREQ(config->archsuf, "??v___");
    EXPECT_STREQ(config->owner, "ann");
    EXPECT_STREQ(config->journal, "");
    EXPECT_STREQ(config->loginSource, "VCSID,UNKNOWN");

    // The text of `loginSource` stands last in the buffer, so the end of its null is the exact
    // size needed. One byte less has to be refused.
    const auto needed = config->loginSource + sizeof "VCSID,UNKNOWN" - buffer.data();
    EXPECT_EQ(VeskQueryConfiguration(nullptr, config, needed - 1, 0), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(VeskQueryConfiguration(nullptr, config, sizeof(CONFIG) - 1, 0),
              VESK_E_BUFFER_OVERFLOW);
    ASSERT_EQ(VeskQueryConfiguration(nullptr, config, needed, 0), 0);

    // The fields stand in the order of their items, apart from one that is inverted.
    for (int16_t number = 1; number <= VESK_CFG_VLOGIN; ++number)
        std::memcpy(&buffer[2 * (number - 1)], &number, sizeof number);
    config->pathSep = '\\';
    ASSERT_EQ(VeskUpdateConfiguration(config, 0), 0);
    // Entry n-1 is the field behind item n: item 10 comes from field 19. Item 12 does not exist
    // and is marked with -1, and item 20 is the inverted one, so its nonzero field gives 0.
    const int field_of_item[] = {1,  2,  3,  4,  5,  6, 7,  8,  9,  19, 20, -1, 12, 13,
                                 14, 15, 16, 17, 18, 0, 21, 22, 23, 24, 25, 26, 27};
    for (int number = 1; number <= VESK_CFG_VLOGIN; ++number)
        if (const int field = field_of_item[number - 1]; field >= 0) {
            EXPECT_EQ(item(number), std::to_string(field)) << number;
        }
    EXPECT_EQ(item(VESK_CFG_PATHSEPARATOR), "92");
    EXPECT_EQ(VeskUpdateConfiguration(nullptr, 0), VESK_E_INVALID_PARAMETER);
}

TEST_F(config_files, an_item_needs_a_known_number_and_room)
{
    char buffer[8];
    // Numbers outside the range are refused, and so is 12, a gap within it.
    for (const int unknown : {0, 12, 81})
        EXPECT_EQ(VeskQueryConfigurationItem(unknown, buffer, 8), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskQueryConfigurationItem(VESK_CFG_QUIET, nullptr, 8), VESK_E_INVALID_PARAMETER);
    // Each size is the length of the text plus its null, so even the empty list of aliases needs
    // one byte and a size of 0 is an overflow.
    for (const auto& [number, size] : {std::pair{VESK_CFG_QUIET, 2},
                                       {VESK_CFG_DIAGNOSTIC, 4},
                                       {VESK_CFG_SEMSUFFIX, 7},
                                       {VESK_CFG_ALIAS, 1}}) {
        EXPECT_EQ(VeskQueryConfigurationItem(number, buffer, size), 0);
        EXPECT_EQ(VeskQueryConfigurationItem(number, buffer, size - 1), VESK_E_BUFFER_OVERFLOW);
    }
}

} // namespace
} // namespace vesk::test
