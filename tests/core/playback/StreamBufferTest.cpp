#include <gtest/gtest.h>

#include "playback/StreamBuffer.h"

// A transfer ended by the full buffer is held, not failed, even when the
// player has read in the meantime: the reply's end comes a turn of the event
// loop after the refusal, and the player reads on its own schedule.
TEST(StreamBufferTest, ARefusalOutlastsTheFullBuffer)
{
    StreamBuffer buffer;
    buffer.setLimit(4);
    EXPECT_EQ(buffer.write("abcd", 4), 4);
    EXPECT_FALSE(buffer.refusedWrite());
    EXPECT_EQ(buffer.write("ef", 2), -1);
    EXPECT_TRUE(buffer.isFull());

    char read[2];
    EXPECT_EQ(buffer.read(read, 2), 2);
    EXPECT_FALSE(buffer.isFull());
    EXPECT_TRUE(buffer.refusedWrite());

    // The next transfer's first bytes clear it.
    EXPECT_EQ(buffer.write("ef", 2), 2);
    EXPECT_FALSE(buffer.refusedWrite());
    EXPECT_EQ(buffer.buffered(), 4);
}
