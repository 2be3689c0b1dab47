#include "platform/testing/file_faults.h"
#include "tests/engine/framework/config_fixture.h"

#include <cerrno>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

class stamped_block : public config_test {
protected:
    stamped_block()
    {
        write_file(library, pristine);
        set_environment("VESK_HOME", path_of("home").c_str());
    }

    static std::string stamped(int number, const char* file = nullptr)
    {
        char buffer[8192];
        const int code = VeskQueryVconfigItem(file, number, buffer, sizeof buffer);
        return code == 0 ? buffer : "failed " + std::to_string(code);
    }

    static int stamp_language(const char* file, const char* language)
    {
        return VeskVconfig(file, nullptr, nullptr, nullptr, language, nullptr, nullptr, nullptr);
    }

    const char* const library = "home/veskcfg.dll";
    const std::string pristine = read_file(built("lib/vesk/veskcfg.dll"));
    const std::string marker = std::string("Error in configuration database CRC") + '\0';
};

TEST_F(stamped_block, stamped_values_are_read_back_and_reach_the_settings)
{
    const std::string database = '/' + std::string(300, 'd');
    fs::permissions(library, fs::perms(0440));
    const auto time = fs::last_write_time(library) - std::chrono::hours(50);
    fs::last_write_time(library, time);
    ASSERT_EQ(
        VeskVconfig(nullptr, database.c_str(), "m.cfg", "vlogin\tWNET,", "de", "/m", "/l", nullptr),
        0);

    EXPECT_EQ(fs::status(library).permissions(), fs::perms(0440));
    EXPECT_LT(std::chrono::abs(fs::last_write_time(library) - time), std::chrono::seconds(1));
    EXPECT_EQ(read_file(library).size(), pristine.size());
    EXPECT_EQ(read_file(library).find("m.cfg"), std::string::npos);
    const std::string expected[] = {database, "m.cfg", "VLOGIN, WNET", "de", "/m", "/l"};
    for (int number = 1; number <= VESK_VCONFIG_LOCALE_PATH; ++number)
        EXPECT_EQ(stamped(number), expected[number - 1]);
    EXPECT_EQ(item(VESK_CFG_MASTER_FILE) + item(VESK_CFG_LOGIN) + alias("LANG"),
              "m.cfgVLOGIN,WNET<none>");

    ASSERT_EQ(init_cfg(), 0);
    EXPECT_EQ(alias("LANG") + alias("NLSPATH") + alias("LOCPATH"), "de/m/l");
    EXPECT_EQ(access_db, database);
    EXPECT_EQ(cfg_area.access_db, database.substr(0, 81));
    EXPECT_TRUE(cfg_area.id_count == 5 && cfg_area.id_sources[1] == VESK_ID_WNET);

    write_file("m.cfg", "");
    ASSERT_EQ(read("ACCESSDB mine\nLOGIN VCSID", VESK_CONFIG_SKIP_MASTER), 0);
    ASSERT_EQ(read(""), 0);
    EXPECT_EQ(item(VESK_CFG_ACCESSDB) + item(VESK_CFG_LOGIN), database + "VLOGIN,WNET");
}

TEST_F(stamped_block, a_block_of_another_maker_keeps_its_shape)
{
    const std::string block = marker + hex("FEFF 0000 F8FF 0400 5A000000 F4FF 0100 77 FFFF");
    write_file("other.dll", "MZ" + block + "tail");
    ASSERT_EQ(stamp_language("other.dll", "deutsch"), 0);
    EXPECT_EQ(stamped(VESK_VCONFIG_LANGUAGE, "other.dll"), "deu");
    EXPECT_EQ(stamped(VESK_VCONFIG_ACCESSDB, "other.dll"), "");
    EXPECT_THAT(read_file("other.dll"), testing::EndsWith(hex("F4FF 0100 77 FFFF") + "tail"));
}

TEST_F(stamped_block, a_damaged_block_is_refused_and_left_alone)
{
    const std::pair<std::string, int> cases[] = {
        {"no marker", VESK_E_BAD_VCONFIG_FILE},
        {marker + hex("F8FF 0000 FFFF"), VESK_E_BAD_VCONFIG_FILE},
        {marker + hex("FEFF 0000 F8FF 0100 5A F1FF"), VESK_E_BAD_VCONFIG_FILE},
        {marker + hex("FEFF 0000"), VESK_E_CANT_READ_VCONFIG_FILE},
        {marker + hex("FEFF 0000 F8FF FFFF 00 FFFF"), VESK_E_CANT_READ_VCONFIG_FILE},
        {marker + hex("FEFF 0000 FBFF 0900 FFFF"), VESK_E_CANT_READ_VCONFIG_FILE},
    };
    for (const auto& [content, code] : cases) {
        write_file("bad.dll", content);
        EXPECT_EQ(stamp_language("bad.dll", "x"), code);
        EXPECT_EQ(stamped(VESK_VCONFIG_LANGUAGE, "bad.dll"), "failed " + std::to_string(code));
        EXPECT_EQ(read_file("bad.dll"), content);
    }
    EXPECT_EQ(stamp_language("missing.dll", "x"), VESK_E_CANT_OPEN_VCONFIG_FILE);
    EXPECT_EQ(stamp_language("", "x"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(stamped(7), "failed 7");
}

TEST_F(stamped_block, a_refused_or_failed_stamp_changes_nothing)
{
    EXPECT_EQ(
        VeskVconfig(nullptr, "db", nullptr, "VCSID GUESS", nullptr, nullptr, nullptr, nullptr),
        VESK_E_UNKNOWN_ID_SOURCE);
    {
        const platform::testing::intercepted_files full(
            platform::testing::failing("write", ENOSPC));
        EXPECT_EQ(VeskVconfig(nullptr, "db", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  VESK_E_CANT_WRITE_VCONFIG_FILE);
    }
    EXPECT_EQ(read_file(library), pristine);
    EXPECT_THAT(list_files(), ElementsAre(library));
    EXPECT_EQ(item(VESK_CFG_ACCESSDB), "");
}

TEST_F(stamped_block, the_library_is_never_taken_from_the_current_directory)
{
    fs::rename(library, "veskcfg.dll");
    EXPECT_EQ(VeskAddAlias("a", "b"), VESK_E_CANT_OPEN_VCONFIG_FILE);
    write_file(library, marker + hex("FEFF"));
    EXPECT_EQ(VeskAddAlias("a", "b"), VESK_E_BAD_VCONFIG_FILE);
    write_file(library, pristine);
    EXPECT_EQ(VeskAddAlias("a", "b"), 0);
}

TEST_F(stamped_block, secure_mode_is_printed_and_chooses_the_secure_sources)
{
    ASSERT_EQ(init_cfg(), 0);
    const cfg_bits bits{VESK_CODE_SECURE | 0x30, 0x10};
    const cfg_values values{.master_cfg = "m.cfg"};
    int16_t changed = 0;
    ASSERT_EQ(configure(library, &bits, &values, 0, 0, &changed), 0);
    EXPECT_EQ(changed, 1);

    capture_output();
    EXPECT_EQ(item(VESK_CFG_LOGIN), "VLOGIN");
    EXPECT_STREQ(uid, "");
    ASSERT_EQ(configure(library, nullptr, nullptr, 1, 0, nullptr), 0);
    EXPECT_EQ(output(), "home/veskcfg.dll:\n"
                        "  Secure mode enabled       : yes\n"
                        "  Access database           : <none>\n"
                        "  Master configuration file : m.cfg\n"
                        "  User ID sources           : <none>\n"
                        "  Default language          : <none>\n"
                        "  Default message file path : <none>\n"
                        "  Default locale file path  : <none>\n");
    ASSERT_EQ(configure(library, nullptr, nullptr, 1, 1, nullptr), 0);
    EXPECT_THAT(output(), HasSubstr("  configuration code        : 0024\n"));
}

TEST_F(stamped_block, an_archive_takes_only_the_secure_mark)
{
    const std::string rest = hex("0016 15") + "Quillbar VCS logfile" + '\0' + "more";
    write_file("a.c_v", '\xE1' + rest);
    fs::permissions("a.c_v", fs::perms(0444));
    capture_output();
    const auto mark = [](uint16_t set, uint16_t clear) {
        const cfg_bits bits{set, clear};
        int16_t changed = -1;
        EXPECT_EQ(configure("a.c_v", &bits, nullptr, 0, 0, &changed), 0);
        EXPECT_EQ(configure("a.c_v", nullptr, nullptr, 1, 0, nullptr), 0);
        return changed;
    };
    EXPECT_EQ(mark(VESK_CODE_SECURE, 0), 1);
    EXPECT_EQ(read_file("a.c_v"), '\xE2' + rest);
    EXPECT_EQ(mark(VESK_CODE_SECURE, 0), 0);
    EXPECT_EQ(mark(0, VESK_CODE_SECURE), 1);
    EXPECT_EQ(read_file("a.c_v"), '\xE1' + rest);
    EXPECT_EQ(fs::status("a.c_v").permissions(), fs::perms(0444));
    EXPECT_EQ(output(), "a.c_v: secure\na.c_v: secure\na.c_v: non-secure\n");
}

} // namespace
} // namespace vesk::test
