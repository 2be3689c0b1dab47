// A configured access database, "site.db", and the ways in which tests fill and question it.
#pragma once

#include "tests/support/scratch.h"
#include "veskapi.h"

namespace vesk::test {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

class access_test : public scratch_test {
protected:
    static constexpr const char* database = "site.db";

    void SetUp() override { reconfigure(); }

    // Also makes the engine forget the rights that it has read.
    static void reconfigure(const std::string& more = "")
    {
        write_file("vcs.cfg", "ACCESSDB=site.db\n" + more);
        ASSERT_EQ(VeskQueryConfiguration(nullptr, nullptr, 0, 0), VESK_OK);
    }

    static int compile(std::string_view source)
    {
        write_file("site.txt", source);
        const int code = VeskMakeDB(database, "site.txt", nullptr);
        reconfigure();
        return code;
    }

    static std::string dump()
    {
        EXPECT_EQ(VeskReadDB(database, "dump.txt", nullptr, 0), VESK_OK);
        return read_file("dump.txt");
    }

    static bool holds(const char* user, const char* privilege)
    {
        int16_t allowed = -1;
        EXPECT_EQ(VeskQueryUserAccess(user, privilege, &allowed, nullptr), VESK_OK);
        return allowed;
    }

    static int16_t open_database(int16_t mode = VESK_DB_UPDATE)
    {
        int16_t handle = -1;
        EXPECT_EQ(VeskAccessOpenDB(database, mode, &handle), VESK_OK);
        return handle;
    }

    static void close_database(int16_t handle)
    {
        EXPECT_EQ(VeskAccessCloseDB(handle), VESK_OK);
        reconfigure();
    }
};

} // namespace vesk::test
