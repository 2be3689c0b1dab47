// Redirection, the trace, prompting and the benchmark report.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/abort.h"
#include "engine/framework/benchmark.h"
#include "engine/framework/questions.h"
#include "engine/framework/streams.h"

#include <algorithm>

using namespace vesk;

int16_t VeskSetGlobalParameter(int16_t parameter)
{
    return entry_frame([&] {
        api_trace("VeskSetGlobalParameter", {traced::number(parameter)});
        if (parameter != VESK_PROMPTING_ON && parameter != VESK_PROMPTING_OFF)
            return VESK_E_INVALID_PARAMETER;
        set_prompting(parameter == VESK_PROMPTING_ON);
        return VESK_OK;
    });
}

int16_t VeskRedirectOutput(const char* file, VESK_FLAGS streams)
{
    return api_frame("VeskRedirectOutput", {traced::text(file), traced::flags(streams)}, [&] {
        if (text_or_empty(file).empty())
            return VESK_E_INVALID_PARAMETER;
        if (streams & VESK_REDIRECT_OUTPUT)
            redirect_stream(standard_stream::output, file);
        if (streams & VESK_REDIRECT_ERROR)
            redirect_stream(standard_stream::error, file);
        return VESK_OK;
    });
}

int16_t VeskDiagnosticEnable(const char* file, uint16_t mode, VESK_FLAGS topics)
{
    const auto trace = [&] {
        api_trace("VeskDiagnosticEnable",
                  {traced::text(file), traced::number(mode), traced::flags(topics)});
    };
    return entry_frame([&]() -> result {
        if (mode == VESK_TRACE_CLOSE) {
            trace();
            return trace_close() ? VESK_OK : VESK_E_DIAG_FILE;
        }
        if (text_or_empty(file).empty())
            return VESK_E_INVALID_PARAMETER;
        const result code = trace_open(file, mode == VESK_TRACE_APPEND, topics);
        if (code == VESK_OK)
            trace();
        return code;
    });
}

int16_t BenchInit(int16_t* count, char** vector)
{
    return entry_value<int16_t>(0, [&] {
        if (!count || !vector || *count < 1)
            return false;
        std::vector<char*> arguments(vector, vector + *count);
        const bool wants_report = bench_take_options(arguments);
        *std::copy(arguments.begin(), arguments.end(), vector) = nullptr;
        *count = static_cast<int16_t>(arguments.size());
        return wants_report;
    });
}

int16_t bnchinit(int16_t count, char** vector)
{
    return BenchInit(&count, vector);
}

void BenchReport()
{
    entry_frame([] { return attempt(bench_report); });
}

void bench_rpt()
{
    BenchReport();
}

void openDiagFile(void* /*unused*/) {}

void tmReport(void* /*unused*/) {}
