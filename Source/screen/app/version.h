// The release's numbers. They are macros because the resource compiler reads them too.
#pragma once

#define RELEASE_MAJOR 11
#define RELEASE_MINOR 9
#define RELEASE_PATCH 8
#define RELEASE_BUILD 1149
