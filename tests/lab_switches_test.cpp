// The lab's switches as its address holds them: read and written back the
// same, refused whole when any part names no switch, and the perspective
// framed at the camera's own start distance.

#include <gtest/gtest.h>

#include <string>

#include "camera.h"
#include "switches.h"

namespace {

TEST(LabSwitchesTest, AreReadAndWrittenBackTheSame)
{
  LabSwitches switches;
  ASSERT_EQ(parseSwitches("#depth=off&pushpop=14&projection=perspective&clear=off&outlines=off"
                          "&hide=1,9,14&order=3:srt&window=1200x600&pixel=0,599",
                          switches),
            "");
  EXPECT_FALSE(switches.depthTest);
  EXPECT_EQ(switches.rowWithoutPushPop, 14);
  EXPECT_TRUE(switches.perspective);
  EXPECT_FALSE(switches.clear);
  EXPECT_FALSE(switches.outlines);
  for (int row = 1; row <= LabSwitches::rowCount; ++row)
    EXPECT_EQ(switches.rowHidden[row], row == 1 || row == 9 || row == 14) << "row " << row;
  EXPECT_EQ(switches.reorderedRow, 3);
  EXPECT_EQ(switches.transformOrder, "srt");
  EXPECT_EQ(switches.windowWidth, 1200);
  EXPECT_EQ(switches.windowHeight, 600);
  EXPECT_EQ(switches.pixelColumn, 0);
  EXPECT_EQ(switches.pixelRow, 599);
  EXPECT_EQ(formatSwitches(switches), "depth=off&pushpop=14&projection=perspective&clear=off"
                                      "&outlines=off&hide=1,9,14&order=3:srt&window=1200x600"
                                      "&pixel=0,599");
}

TEST(LabSwitchesTest, AsTheProgramHasThemAreNoFragment)
{
  LabSwitches switches;
  for (const char* fragment : {"", "#", "&&", "projection=ortho", "order=5:trs"}) {
    EXPECT_EQ(parseSwitches(fragment, switches), "") << fragment;
    EXPECT_EQ(formatSwitches(switches), "") << fragment;
  }
}

TEST(LabSwitchesTest, AFragmentWithAnyPartThatIsNoSwitchIsRefusedWhole)
{
  for (const char* fragment :
       {"depth=of",     "depth=off&clear", "pushpop=0",        "pushpop=15",  "pushpop=4x",
        "hide=",        "hide=1,,2",       "hide=1,",          "hide=0",      "projection=fisheye",
        "outlines=on",  "order=1",         "order=1:",         "order=1:tr",  "order=1:trr",
        "order=15:srt", "order=:srt",      "window=600",       "window=600x", "window=x600",
        "window=0x600", "window=600x4097", "window=600x600x2", "pixel=1",     "pixel=-1,0",
        "pixel=1,2,3",  "pixel=4096,0"}) {
    LabSwitches switches;
    EXPECT_NE(parseSwitches(fragment, switches), "") << fragment;
    EXPECT_EQ(formatSwitches(switches), "") << fragment << " left a switch set";
  }
}

TEST(LabSwitchesTest, ThePerspectiveFramesTheBoxWhereTheCameraStarts)
{
  initCamera();
  // The start eye lies on the z axis at the radius, so both must equal the framed distance.
  EXPECT_EQ(framedDistance, eyeZ);
  EXPECT_EQ(framedDistance, radius);
}

}  // namespace
