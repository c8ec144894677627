#pragma once

struct ServiceAddresses;

// The whole program, talking to the catalogue at the given addresses: the
// shipped main() passes the built-in ones, wavecrate_local those of the
// local catalogue. Returns the exit code.
int RunProgram(int &argc, char **argv, const ServiceAddresses &addresses);
