// The settings that the library exports as data.
#include "veskapi.h"

const char* prog = nullptr;
const char* uid = nullptr;
int16_t quiet = 0;
uint32_t diag = 0;
int16_t affirmative = 0;
int16_t negative = 0;
