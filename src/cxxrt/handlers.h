// The terminate and unexpected handlers (team-wide words, no lock).
#pragma once

using HandlerFunction = void (*)();

void terminate();
void unexpected();
HandlerFunction set_terminate(HandlerFunction handler);
HandlerFunction set_unexpected(HandlerFunction handler);
