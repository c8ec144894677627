/*
 * Runs the program against the built-in service addresses and returns its exit code.
 */
#include "app/Program.h"
#include "service/ServiceAddresses.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, ServiceAddresses::builtIn());
}
