// Clearing out the automatic copies that earlier runs have left.
#pragma once

// Deletes the files in and under the personal "LastAutoSave" folder that are at least [SET] LastAutoSave days old.
void purge_old_autosaves();
