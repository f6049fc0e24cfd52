// Letting time pass inside a command, while the windows go on painting and the timers running.
#pragma once

// Waits for that many ticks of 1/18.2 s. A key or a mouse button ends the wait and stays queued; the result is then
// false. A negative count sleeps that long and looks at no message.
bool wait_pumping_messages(int ticks);
