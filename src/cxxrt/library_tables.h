// The library's own exception tables: registered first by its
// initialisation routine, withdrawn last by its termination routine.
#pragma once

void register_library_tables();
void withdraw_library_tables();
