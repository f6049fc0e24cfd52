// The commands that act on files rather than on a document: `exist`, `copy`, `move`, `rename` and their like.
#pragma once

// %Exist: the file was found or passed the text test, or a file dialog chose one.
extern bool gExist;
