// The program itself aimed at a local catalogue that a test started on a
// port of the system's choosing: WAVECRATE_TEST_CATALOGUE names its
// "127.0.0.1:<port>" for every host, WAVECRATE_TEST_CA the CA file to trust.
// The tests run it as a second start, without a window and with one.

#include "app/Program.h"
#include "service/ServiceAddresses.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv,
                      ServiceAddresses::singleHost(qEnvironmentVariable("WAVECRATE_TEST_CATALOGUE"),
                                                   qEnvironmentVariable("WAVECRATE_TEST_CA")));
}
