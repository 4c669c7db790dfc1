// The stream layer's first-use set-up: registers the stream-closing exit
// handler once per team. atexit runs it before adding a handler, so that
// handler sits below every handler of the program.
#pragma once
void stdio_first_use();
