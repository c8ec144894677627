#pragma once

class Following;
class Session;
class SingleInstance;
class TfrmMain;
struct ServiceAddresses;

// The whole program, talking to the catalogue at the given addresses: the
// shipped main() passes the built-in ones, wavecrate_local those of the
// local catalogue. Returns the exit status.
int RunProgram(int &argc, char **argv, const ServiceAddresses &addresses);

// What later starts hand the window: each brings it to the front, and the
// addresses it names are listed one after another (and, with --download,
// added to the download list), or followed (--follow); --check-followed
// checks what is followed.
void ServeLaterStarts(SingleInstance &instance, TfrmMain &window, Session &session, Following &following);
