// Windows gives large pages only to a process holding the lock-pages
// privilege, which a worker started by a host does not: nothing to ask.
#include "platform/large_pages.h"

void AdviseLargePages(void*, size_t) {}
