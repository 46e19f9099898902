// Ending the process, replaceable in tests so that closing a window does not end the test program.
#pragma once

#include <functional>

// Ends the process through the normal exit (static objects destroyed, exit handlers run).
void ExitProcess(int status);
// Replaces what ExitProcess does; an empty function puts the real exit back.
void SetProcessExit(std::function<void(int)> exit);
