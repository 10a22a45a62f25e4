/*
 * Builds an error box text from the string table and adds port advice for the open and connect
 * failures.
 */
#include "app/ErrorTexts.h"

#include "base/StringTable.h"

namespace zep {

namespace {
constexpr int kOpenFailed = 106;
constexpr int kConnectFailed = 111;
}  // namespace

std::string errorBoxText(int stringId, const PortErrorContext& context) {
    const char* base = loadString(stringId);
    std::string text = base ? base : "";
    if (stringId == kOpenFailed && !context.openFailure.empty()) {
        text += "\n\n" + context.openFailure;
    }
    // The no-answer advice appears only when the identity was not refused, since a refusal means
    // the radio did answer.
    if (stringId == kConnectFailed && !context.identityRefused) {
        text += "\n\nThe port " + context.devicePath +
                " opened, but the radio did not answer. Check that the radio is switched on and "
                "that its CAT bit rate is " +
                std::to_string(context.bitRate) + " bit/s, the rate set here.";
    }
    return text;
}

}  // namespace zep
