#include "engine/framework/identity.h"
#include "platform/file_table.h"
#include "tests/engine/framework/config_fixture.h"
#include "vesk_build_settings.h"

namespace vesk::test {
namespace {

class user_identity : public config_test {
protected:
    static std::string identified_by(std::string_view lines)
    {
        EXPECT_EQ(read(lines), 0);
        const std::string user = uid;
        return user + " from " + alias("LOGINSOURCE");
    }
};

TEST_F(user_identity, the_first_source_that_answers_wins)
{
    set_environment("VCSID", "env \t");
    EXPECT_EQ(identified_by("LOGIN UNKNOWN VLOGIN VCSID"), "env from VCSID");
    EXPECT_EQ(identified_by("LOGIN VLOGIN UNKNOWN"), "unknown from UNKNOWN");
    EXPECT_EQ(identified_by("LOGIN VLOGIN"), " from ");
    EXPECT_EQ(identified_by("VCSID"), " from VCSID");
    EXPECT_EQ(identified_by("VCSID " + std::string(300, 'n')),
              std::string(255, 'n') + " from VCSID");
}

TEST_F(user_identity, the_network_that_answers_is_remembered)
{
    std::string account = run_program({"id", "-un"}).output;
    account.pop_back();
    EXPECT_EQ(alias("NETWORKSOURCE"), "");
    EXPECT_EQ(identified_by("LOGIN HOST VCSID"), account + " from LANMAN");
    EXPECT_EQ(alias("NETWORKSOURCE"), "LANMAN");
    EXPECT_EQ(read("NETWORK novell"), 0);
    EXPECT_EQ(alias("NETWORKSOURCE"), "NETWARE");
}

TEST_F(user_identity, the_filter_keeps_the_common_name)
{
    EXPECT_EQ(identified_by("VCSID CN=ann.OU=dev"), "CN=ann.OU=dev from VCSID");
    const std::string filter = "ALIAS VESK_NETWARE4_FILTER\nVCSID ";
    EXPECT_EQ(identified_by(filter + "CN=ann.OU=dev"), "ann from VCSID");
    EXPECT_EQ(identified_by(filter + "CN=ann.cn=bob.x"), "bob from VCSID");
    EXPECT_EQ(identified_by(filter + "carl.sales"), "carl from VCSID");
}

TEST_F(user_identity, an_earlier_name_stays_readable)
{
    ASSERT_EQ(read(""), 0);
    const char* earlier = uid;
    ASSERT_EQ(read("VCSID bob\nVCSID carl"), 0);
    EXPECT_STREQ(earlier, "ann");
    EXPECT_STREQ(uid, "carl");
}

TEST_F(user_identity, the_user_of_a_call_stays_until_the_call_ends)
{
    ASSERT_EQ(read(""), 0);
    {
        const acting_user acting("bob");
        ASSERT_EQ(read("VCSID carl"), 0);
        EXPECT_STREQ(uid, "bob");
    }
    EXPECT_STREQ(uid, "carl");
}

TEST_F(user_identity, a_resident_login_record_is_unscrambled)
{
    platform::file_table table = platform::system_file_table;
    table.read_real_mode = [](int interrupt, void* data, std::size_t size) -> std::int64_t {
        const std::string_view key = build_settings::login_signature;
        std::string record = std::string(interrupt == 0x61 ? key : "ELSE") + "dora";
        record.resize(size);
        for (std::size_t at = key.size(); at < size; ++at)
            record[at] ^= key[at % key.size()];
        record.copy(static_cast<char*>(data), size);
        return 0;
    };
    platform::file_calls = &table;
    EXPECT_EQ(identified_by("LOGIN VLOGIN"), " from ");
    EXPECT_EQ(identified_by("VLOGIN 61\nLOGIN VLOGIN"), "dora from VLOGIN");

    char data[3] = "--";
    EXPECT_EQ(::is_logged(0x61, "ELSE", 4, data, 2), 0);
    EXPECT_STREQ(data, "--");
    EXPECT_EQ(::is_logged(0x61, build_settings::login_signature.data(), 4, data, 2), 1);
    EXPECT_STREQ(data, "do");
    platform::file_calls = &platform::system_file_table;
}

} // namespace
} // namespace vesk::test
