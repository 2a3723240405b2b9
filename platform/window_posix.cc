// POSIX stand-in for the hidden window: there is no message queue to own, so
// creating the window succeeds and a poll has nothing to let through.
#include "platform/platform.h"

bool CreateHiddenWindow() { return true; }

void LetOneMessageThrough() {}
