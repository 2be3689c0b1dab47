// The settings that the library exports as data.
#include "veskapi.h"

const char* prog = nullptr;
const char* uid = nullptr;
int16_t quiet = 0;
uint32_t diag = 0;
int16_t affirmative = 0;
int16_t negative = 0;

uint16_t configuration = 0;
cfg_block cfg_area = {};
const char* access_db = nullptr;
logdir_entry* logdir_list = nullptr;
int16_t vlogin_int = 0x60;
char key_start_char = '$';
char key_val_char = ':';
char key_end_char = '$';
