// `repeat key`: running the next key several times.
#pragma once

constexpr int kRepeatEndlessly = -1;

// How many more times the key runs after the present one.
extern int gRepeatCount;

// The count was set by the running key, and is meant for the one after it.
extern bool gRepeatArmed;

// After a key's binding has run without an error: counts that run off. False when it was the last.
bool take_repetition();

// After a key that runs no binding, such as a character that has no key code: the count was for that key, and
// must not fall to a later one. A playback keeps it, as the number of its passes.
void forget_repetition();
