#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

#include "SoundServer.h"

SoundServer *TestSoundServer = nullptr;

// The sound server comes before the application, so that Qt Multimedia
// finds it (PULSE_SERVER) the first time it looks.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const auto server = std::make_unique<SoundServer>();
    if (!server->problem().isEmpty()) {
        std::fprintf(stderr, "No sound server for the listening tests: %s\n", qPrintable(server->problem()));
        return 1;
    }
    qputenv("PULSE_SERVER", server->address().toUtf8());
    TestSoundServer = server.get();
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
