// Noticing that another program has written to the file of an open document.
#pragma once

// For the return from the background: offers to load each such file again, once for each change.
void check_files_changed();
