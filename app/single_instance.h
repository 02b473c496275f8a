#pragma once
// One Quorvel per user session: two would both poll the keys and both press W. The first start holds
// a named mutex for its whole run and writes its integrity level beside it; a later start sets a named
// event, which carries nothing and asks for one thing only, that the running tool shows its panel, and
// then ends. A later start with higher rights (as administrator, beside a copy started normally, which
// Windows keeps from an elevated game) instead sets another, which asks the running copy to end as by
// its X, and runs in its place. The objects give the player's own user full access, so that a start at
// either level can ask a copy at the other.

#include "framework/player_message.h"

// Taken at start before anything else (the skin library's write included). True: this process is the
// tool's one instance, and its message loop answers later starts; so it is for a start with a higher
// integrity level than the running copy's, once that copy has ended on its asking. False: a running
// instance has been asked to show its panel, or was there and could not be asked (one whose objects
// refuse this start, made by a Quorvel that did not give the user access: the player is told), or did
// not end when asked (told too), and this start ends with exit code 0; so does a start beside a copy
// that has not taken the request in time but holds it open (one still starting). A name held by an
// object of another kind, or by something that never takes the request and holds none, with no panel
// of Quorvel on the desktop, is told to the player as another program's and ends the start (exit 1).
bool BecomeSingleInstance();

// Shows MainWindow in front, put back on the screen first if it is docked and hidden. UI thread.
void ShowRunningPanel();

framework::PlayerMessage AlreadyRunsWithHigherRightsMessage();
framework::PlayerMessage LowerCopyDidNotEndMessage();
framework::PlayerMessage NameHeldByAnotherProgramMessage(const wchar_t* name);
