/*
 * Defines the leak checker's two init locks with their lock names.
 */
#include "memory/init_locks.h"

LightLock mallocInitLock("mallocLock");
LightLock newInitLock("newInitLock");
