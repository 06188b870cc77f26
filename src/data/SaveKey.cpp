// The save key is a build setting (CMake cache variable GLEAMDROP_SAVE_KEY),
// compiled into this one file only. It must never change for a shipped game:
// every record on players' devices is enciphered with it.
#include "data/SaveCipher.h"

// Written into the build folder by CMake; defines GLEAMDROP_SAVE_KEY.
#include "SaveKeyValue.h"

#ifndef GLEAMDROP_SAVE_KEY
#error "GLEAMDROP_SAVE_KEY must be defined by the build"
#endif

const char xxtee_key[] = GLEAMDROP_SAVE_KEY;
static_assert(sizeof(xxtee_key) == 17, "the save key has exactly 16 characters");
