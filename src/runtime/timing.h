#pragma once
// Fetches the time-stamp factor for system_time (the library's start-up).
void timing_setup();
