#pragma once
// One Quorvel per user session: two would both poll the keys and both press W. The first start holds
// a named mutex for its whole run; a later start sets a named event, which carries nothing and asks for
// one thing only, that the running tool shows its panel, and then ends.

#include "framework/player_message.h"

// Taken at start before anything else (the skin library's write included). True: this process is the
// tool's one instance, and its message loop answers later starts. False: a running instance has been
// asked to show its panel, or was there and could not be asked (one started as administrator, whose
// objects refuse this start: the player is told), and this start ends with exit code 0; so does a
// start beside a copy that has not taken the request in time but holds it open (one still starting).
// A name held by an object of another kind, or by something that never takes the request and holds
// none, with no panel of Quorvel on the desktop, is told to the player as another program's and ends
// the start (exit 1).
bool BecomeSingleInstance();

// Shows MainWindow in front, put back on the screen first if it is docked and hidden. UI thread.
void ShowRunningPanel();

framework::PlayerMessage AlreadyRunsWithHigherRightsMessage();
framework::PlayerMessage NameHeldByAnotherProgramMessage(const wchar_t* name);
