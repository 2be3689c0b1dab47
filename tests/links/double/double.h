#pragma once

#include <cstdint>

// The test program defines this. The double tells it of every call, as the entry's name and its
// arguments in words, and answers what it is told. `record` is one that the test may change.
extern "C" __attribute__((visibility("default"))) std::uint32_t
double_called(const char* entry, const char* arguments, void* record);
