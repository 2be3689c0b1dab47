/*
 * Connects the recording double to the test that is running. The double reports through a plain C
 * function, which has no object to go by, so the fixture's constructor leaves itself in `running`
 * and its destructor clears it. Each report is logged first, then offered to `change_record`, then
 * answered from the queue. Libraries are copied into the home folder under the names that the
 * links load, so a test must install them before it initializes a link.
 */
#include "tests/links/link_test.h"

#include "tests/links/double/double.h"

namespace vesk::test {
namespace {

link_test* running = nullptr;

void install(std::string_view built_file, const std::string& name)
{
    write_file("home/" + name, read_file(built(built_file)));
}

} // namespace

link_test::link_test()
{
    running = this;
    std::filesystem::create_directory("home");
    set_environment("VESK_HOME", path_of("home").c_str());
}

link_test::~link_test()
{
    running = nullptr;
}

void link_test::install_standins()
{
    for (const std::string name : {"REVISION", "VIM.DLL", "SMI.DLL", "MAPI.DLL"})
        install("lib/vesk/" + name, name);
}

void link_test::install_double(const std::string& name)
{
    install("tests/links/libwhole_double.so", name);
}

void link_test::install_double_without_last_entries(const std::string& name)
{
    install("tests/links/liblacking_double.so", name);
}

void link_test::fail_step(std::size_t step, std::uint32_t failure)
{
    // Replaces whatever was queued. A step of 2 gives two usual answers and then the failure.
    answers.assign(step, usual_answer);
    answers.push_back(failure);
}

std::uint32_t link_test::on_call(const std::string& entry, const std::string& arguments,
                                 void* record)
{
    calls_.push_back(arguments.empty() ? entry : entry + ' ' + arguments);
    if (record && change_record)
        change_record(entry, record);
    // Matches "load" and "unload", which must not use up an answer meant for an entry.
    if (answers.empty() || entry.ends_with("load"))
        return usual_answer;
    const std::uint32_t answer = answers.front();
    answers.pop_front();
    return answer;
}

texts first(std::size_t count, texts calls, const texts& then)
{
    // A count beyond the end would pad the list with empty texts.
    calls.resize(count);
    calls.insert(calls.end(), then.begin(), then.end());
    return calls;
}

} // namespace vesk::test

std::uint32_t double_called(const char* entry, const char* arguments, void* record)
{
    using vesk::test::running;
    // No fixture exists when a library is unloaded after its test, for instance at exit.
    return running ? running->on_call(entry, arguments, record) : 0;
}
