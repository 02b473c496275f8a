#pragma once
// One Quorvel per user session: two would both poll the keys and both press W. The first start holds
// a named mutex for its whole run; a later start sets a named event, which carries nothing and asks for
// one thing only, that the running tool shows its panel, and then ends.

// Taken at start before anything else (the skin library's write included). True: this process is the
// tool's one instance, and its message loop answers later starts. False: a running instance has been
// asked to show its panel, and this start ends with exit code 0.
bool BecomeSingleInstance();

// Shows MainWindow in front, put back on the screen first if it is docked and hidden. UI thread.
void ShowRunningPanel();
