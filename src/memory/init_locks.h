// The leak checker's two init locks, library static objects: the library's
// constructor table builds them and its static-destructor list deletes their
// semaphores.
#pragma once
#include "support/locks.h"

extern LightLock mallocInitLock;
extern LightLock newInitLock;
