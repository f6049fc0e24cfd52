// Deleting files and folders: `xdel`, `del` and `erase`.
#pragma once

#include <string>

// Sends a file or folder to the recycle bin, so that it can be restored. With `ask` the system asks first.
// Tests replace it: the recycle bin is the host's.
extern bool (*gRecycleCall)(const std::wstring& fullPath, bool ask);
