#include <gtest/gtest.h>

#include <QCoreApplication>

// The main of core tests whose code runs on the event loop: it takes the
// place of gtest_main's, which the linker then leaves out of the library.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
