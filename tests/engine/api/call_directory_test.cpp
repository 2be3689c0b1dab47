// A call works wholly in the directory that was current when it began: the host, in a callback, or
// another thread may change the process's directory meanwhile, and the change holds from the next
// call on.
#include "tests/support/engine.h"

#include <thread>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Where the host goes, and at which of its turns.
struct move_plan {
    fs::path to;
    int at_yield = 0;
    bool by_another_thread = false;
    bool when_describing = false;
};

move_plan plan;
int yields = 0;

void move_as_planned()
{
    if (plan.by_another_thread)
        std::thread([] { fs::current_path(plan.to); }).join();
    else
        fs::current_path(plan.to);
}

int16_t yield()
{
    if (++yields == plan.at_yield)
        move_as_planned();
    return 0;
}

int16_t describe(const char*, const char*, char** text, int32_t)
{
    if (plan.when_describing)
        move_as_planned();
    static char described[] = "Described.";
    *text = described;
    return 0;
}

class call_directory : public engine_test {
protected:
    call_directory()
    {
        configure("JOURNAL journal.log\n");
        VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(yield));
        VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(describe));
    }

    // A folder with w.txv, locked by ann where asked, and an edited w.txt.
    static void prepare(const fs::path& folder, const std::string& own, bool locked)
    {
        fs::create_directories(folder);
        fs::current_path(folder);
        EXPECT_EQ(put("w.txt", own + " one\n"), VESK_OK);
        if (locked) {
            EXPECT_EQ(lock("w.txt"), VESK_OK);
        }
        write_file("w.txt", own + " edited\n");
    }

    struct folders {
        fs::path a, b;
        std::map<std::string, std::string> b_before;
    };

    // A and B prepared alike, with triggers that leave "seen" where they run; the host is in A.
    folders two_folders(const std::string& name, bool locked = true)
    {
        const folders made{root / name / "A", root / name / "B"};
        prepare(made.b, "B", locked);
        prepare(made.a, "A", locked);
        VeskRegisterEvent(VESK_EVENT_PRE_PUT, 1, "cp __EventParmFile__ seen");
        VeskRegisterEvent(VESK_EVENT_PRE_GET, 1, "cp __EventParmFile__ seen");
        fs::current_path(made.b);
        const auto b_before = folder_state();
        fs::current_path(made.a);
        return {made.a, made.b, b_before};
    }

    struct operation_case {
        std::string name;
        int (*operation)();
        bool locked_before;
        std::string head, workfile; // in A afterwards; "" for none
        bool journals;
    };

    // Runs the operation in A, with the host moving to B as planned. It must have worked in A
    // alone, and left B as it was and the host in B.
    void run_moving(const std::string& name, move_plan moving, const operation_case& each)
    {
        const folders both = two_folders(name, each.locked_before);
        const auto journal_before = fs::file_size("journal.log");
        moving.to = both.b;
        plan = moving;
        yields = 0;
        EXPECT_EQ(each.operation(), VESK_OK);
        plan = {};
        EXPECT_EQ(fs::current_path(), both.b);
        EXPECT_EQ(folder_state(), both.b_before);

        fs::current_path(both.a);
        EXPECT_EQ(get("w.txt"), each.head);
        EXPECT_EQ(fs::exists("w.txt") ? read_file("w.txt") : "", each.workfile);
        EXPECT_TRUE(fs::exists("seen"));
        EXPECT_EQ(fs::file_size("journal.log") > journal_before, each.journals);
    }
};

int check_in_by_name()
{
    return VeskPutRevision(VESK_NO_HANDLE, nullptr, nullptr, "w.txt", nullptr, "A change.", nullptr,
                           nullptr, nullptr, nullptr, 0, 0);
}

int check_in_described_by_the_host()
{
    return VeskPutRevision(VESK_NO_HANDLE, nullptr, nullptr, "w.txt", nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, 0, 0);
}

// The drive's current directory is the call's too.
int check_in_on_a_drive()
{
    return VeskPutRevision(VESK_NO_HANDLE, nullptr, nullptr, "C:w.txt", nullptr, "A change.",
                           nullptr, nullptr, nullptr, nullptr, 0, 0);
}

int locked_check_out_over_the_workfile()
{
    return VeskGetRevision(VESK_NO_HANDLE, "w.txv", "w.txt", nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, VESK_GET_LOCK | VESK_GET_OVERWRITE);
}

int check_out_by_wildcard()
{
    return VeskGetRevision(VESK_NO_HANDLE, "*.txv", nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, VESK_GET_OVERWRITE);
}

TEST_F(call_directory, is_the_one_the_call_began_in_whatever_the_host_does_meanwhile)
{
    const operation_case operations[] = {
        {"check-in", check_in_by_name, true, "A edited\n", "", true},
        {"check-in on a drive", check_in_on_a_drive, true, "A edited\n", "", true},
        {"locked check-out", locked_check_out_over_the_workfile, false, "A one\n", "A one\n", true},
        {"wildcard check-out", check_out_by_wildcard, true, "A one\n", "A one\n", false},
    };
    const std::pair<std::string, move_plan> movers[] = {
        {"at the first yield", {.at_yield = 1}},
        {"at the second yield", {.at_yield = 2}},
        {"at the third yield", {.at_yield = 3}},
        {"by another thread", {.at_yield = 1, .by_another_thread = true}},
    };
    set_environment("VESK_DRIVES", ("C=" + root.string()).c_str());
    int number = 0;
    for (const auto& each : operations)
        for (const auto& [when, moving] : movers) {
            SCOPED_TRACE(each.name + " " + when);
            run_moving(std::to_string(++number), moving, each);
            if (each.operation == locked_check_out_over_the_workfile) {
                EXPECT_EQ(lock("w.txt"), VESK_E_LOCKED_REVISION);
            }
        }

    SCOPED_TRACE("described");
    run_moving("described", {.when_describing = true},
               {"", check_in_described_by_the_host, true, "A edited\n", "", true});
}

// The inner call works where the host has gone; the outer one goes on where it began.
TEST_F(call_directory, of_a_call_from_a_callback_is_the_one_current_then)
{
    const folders both = two_folders("nested");
    const std::string b_archive = read_file(both.b / "w.txv");
    static int inner_answer = -1;
    static fs::path inner_folder;
    inner_folder = both.b;
    const auto check_out_there = [](const char*, const char*, char** text, int32_t) -> int16_t {
        fs::current_path(inner_folder);
        inner_answer = check_out_by_wildcard();
        static char described[] = "Described.";
        *text = described;
        return 0;
    };
    VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(+check_out_there));
    const auto journal_before = fs::file_size("journal.log");
    EXPECT_EQ(check_in_described_by_the_host(), VESK_OK);
    EXPECT_EQ(inner_answer, VESK_OK);
    EXPECT_EQ(fs::current_path(), both.b);
    EXPECT_EQ(read_file(both.b / "w.txt"), "B one\n");
    EXPECT_EQ(read_file(both.b / "w.txv"), b_archive);
    EXPECT_TRUE(fs::exists(both.b / "seen"));

    fs::current_path(both.a);
    EXPECT_EQ(get("w.txt"), "A edited\n");
    EXPECT_FALSE(fs::exists("w.txt"));
    EXPECT_TRUE(fs::exists("seen"));
    EXPECT_GT(fs::file_size("journal.log"), journal_before);
}

} // namespace
} // namespace vesk::test
