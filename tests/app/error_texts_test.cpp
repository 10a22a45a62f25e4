#include "app/ErrorTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace zep {
namespace {

TEST(ErrorTexts, PortBoxesSayWhichDeviceAndWhatToDo) {
    PortErrorContext context;
    context.devicePath = "/dev/ttyUSB1";
    context.bitRate = 38400;
    context.openFailure = "/dev/ttyUSB1: Permission denied";
    struct Case {
        int stringId;
        bool identityRefused;
        const char* text;
    };
    const Case cases[] = {
        {106, false,
         "Failed to open the port.\nPlease confirm the port connection.\n\n"
         "/dev/ttyUSB1: Permission denied"},
        {111, false,
         "Failed to connect the COM port.\n\nThe port /dev/ttyUSB1 opened, but the radio did not "
         "answer. Check that the radio is switched on and that its CAT bit rate is 38400 bit/s, "
         "the rate set here."},
        // The radio did answer, with an identity that is not supported: nothing to add.
        {111, true, "Failed to connect the COM port."},
        {108, false,
         "Failed to read the COM port configuration file.\nExecute the control program with the "
         "default settings."},
    };
    for (const Case& c : cases) {
        context.identityRefused = c.identityRefused;
        EXPECT_EQ(errorBoxText(c.stringId, context), c.text) << c.stringId;
    }
    // Without a reason (the open failure was cleared), the box keeps its own text alone.
    context.openFailure.clear();
    EXPECT_EQ(errorBoxText(106, context),
              "Failed to open the port.\nPlease confirm the port connection.");
}

}  // namespace
}  // namespace zep
