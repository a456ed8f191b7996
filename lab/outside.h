// The lab's view from outside (lab/outside.cpp).
#pragma once

// The orbit runs, or has stopped: the view from outside is drawn at every
// second frame while it runs.
void outsideAsTheOrbitRuns(bool runs);
