#pragma once

// The program's entry: sets the application up, creates the main window (whose
// start-up brings the signal to life), and runs the event loop until the
// window closes. Returns the process's exit code.
int runApplication(int &argc, char **argv);
